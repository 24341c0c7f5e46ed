#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/wnd.h"

namespace kelvado::win32 {

// A spin edit whose value is the text of its field, as its model keeps it: an edit field
// with arrow buttons at its right. Typed characters pass the model's key filter (a refused
// one beeps); pasting is not filtered. The arrow keys and arrow buttons only ask for a step
// (onStep, +1 up, -1 down); the model's answer comes back through setText.
class SpinEditWnd : public Wnd {
 public:
  SpinEditWnd(HWND parent, int id, bool tab_stop);
  ~SpinEditWnd() override;

  // Sets the field's text; the same text leaves the caret and selection alone.
  void setText(const std::string& text);
  // The field and its arrows together take `bounds`.
  void place(const RECT& bounds, int ppi) override;
  HWND arrows() const;

  std::function<void(const std::string& text)> onTextChanged;
  std::function<void(int steps)> onStep;
  std::function<void()> onFocusLost;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  bool onCommand(WORD code) override;

 private:
  class Arrows;
  std::unique_ptr<Arrows> arrows_;
  bool setting_text_ = false;
};

}  // namespace kelvado::win32
