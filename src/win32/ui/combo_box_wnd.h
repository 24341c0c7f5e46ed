#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/wnd.h"

namespace kelvado::win32 {

// An editable drop-down list: the operator types any text or picks an item; the items only
// offer values. onTextChanged runs with the new text on every keystroke and pick, never when
// the program sets the text.
class ComboBoxWnd : public Wnd {
 public:
  ComboBoxWnd(HWND parent, int id, bool tab_stop, const std::vector<std::string>& items,
              int visible_items);

  void setText(const std::string& text);
  // Offers these items instead; the same items leave the list as it is.
  void setItems(const std::vector<std::string>& items);
  // The field takes `bounds`; the window reaches below it to hold the open list.
  void place(const RECT& bounds, int ppi) override;

  std::function<void(const std::string& text)> onTextChanged;

 protected:
  bool onCommand(WORD code) override;

 private:
  int visible_items_;
  std::vector<std::string> items_;
};

}  // namespace kelvado::win32
