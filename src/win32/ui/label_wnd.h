#pragma once

#include <optional>

#include "ui/wnd.h"

namespace kelvado::win32 {

struct LabelStyle {
  bool centred = false;
  bool wordWrap = false;
  bool shadow = false;  // a one-pixel highlight shadow towards the upper left
  std::optional<COLORREF> textColor;
};

// Static text. A label without a described size is sized to its text (fitToText).
class LabelWnd : public Wnd {
 public:
  LabelWnd(HWND parent, LabelStyle style);

  // A place without a size gives the label the size of its text in its font.
  void place(const RECT& bounds, int ppi) override;

 protected:
  HBRUSH onControlColor(HDC dc) override;
  bool onDrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  void fitToText();
  UINT drawFormat() const;

  LabelStyle style_;
};

}  // namespace kelvado::win32
