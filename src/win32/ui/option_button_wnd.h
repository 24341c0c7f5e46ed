#pragma once

#include <functional>

#include "ui/wnd.h"

namespace kelvado::win32 {

// An option button whose selection belongs to a model: a click asks for it (onClick, on
// every click, also of the button already selected). The selected button of a pair is a
// tab stop; the other takes the focus only by a click.
class OptionButtonWnd : public Wnd {
 public:
  OptionButtonWnd(HWND parent, int id);

  void setSelected(bool selected);
  std::function<void()> onClick;

 protected:
  bool onCommand(WORD code) override;
};

}  // namespace kelvado::win32
