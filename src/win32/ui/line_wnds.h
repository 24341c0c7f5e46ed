#pragma once

#include "ui/wnd.h"

namespace kelvado::win32 {

// A one-pixel ruled line, horizontal or vertical by its size, in the window-frame colour.
class RuledLineWnd : public Wnd {
 public:
  explicit RuledLineWnd(HWND parent);
};

// A lowered line along the bottom edge of its area.
class BevelWnd : public Wnd {
 public:
  explicit BevelWnd(HWND parent);
  // Takes the bottom edge of `area`.
  void place(const RECT& area, int ppi) override;
};

}  // namespace kelvado::win32
