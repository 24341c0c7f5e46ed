#pragma once

#include <functional>

#include "ui/wnd.h"

namespace kelvado::win32 {

// A flat button that never takes the keyboard focus, so a click leaves the field being
// edited as it is; it draws its caption in its own colour.
class SpeedButtonWnd : public Wnd {
 public:
  SpeedButtonWnd(HWND parent, int id, COLORREF text_color);

  std::function<void()> onClick;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  bool onDrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  bool pointerInside(LPARAM lparam) const;
  void setPressed(bool pressed);

  COLORREF text_color_;
  bool tracking_ = false;  // the button went down over the control, and the mouse is held
  bool pressed_ = false;
};

}  // namespace kelvado::win32
