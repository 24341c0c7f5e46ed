#pragma once

#include <functional>

#include "ui/wnd.h"

namespace kelvado::win32 {

// A push button; the default button of its window answers Enter.
class PushButtonWnd : public Wnd {
 public:
  PushButtonWnd(HWND parent, int id, bool is_default, bool tab_stop);

  std::function<void()> onClick;
  void click() {
    if (onClick) onClick();
  }

 protected:
  bool onCommand(WORD code) override;
};

}  // namespace kelvado::win32
