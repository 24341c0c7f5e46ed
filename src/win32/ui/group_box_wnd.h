#pragma once

#include "ui/wnd.h"

namespace kelvado::win32 {

// A frame with rounded corners and its caption centred in the top edge, on a grey face that
// its controls share. It contains its controls: Tab walks into them in their order.
class GroupBoxWnd : public Wnd {
 public:
  GroupBoxWnd(HWND parent, COLORREF face);
  ~GroupBoxWnd() override;

  // The corners' radius scales with the rest.
  void place(const RECT& bounds, int ppi) override;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  HBRUSH childBackground(HDC dc) override;

 private:
  void paint(HDC dc);

  COLORREF face_color_;
  HBRUSH face_;
  HFONT font_ = nullptr;
  int corner_radius_ = 0;
};

}  // namespace kelvado::win32
