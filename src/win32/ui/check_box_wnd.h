#pragma once

#include <functional>

#include "settings/controls.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// A three-state check box whose state belongs to a model: a click or the space bar only
// asks for the change (onClick), and the model's answer sets the state.
class CheckBoxWnd : public Wnd {
 public:
  CheckBoxWnd(HWND parent, int id, bool flat);

  void setState(CheckState state);
  std::function<void()> onClick;

 protected:
  bool onCommand(WORD code) override;
};

}  // namespace kelvado::win32
