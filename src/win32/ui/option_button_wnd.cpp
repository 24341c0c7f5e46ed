/*
 * A radio-style BUTTON that never checks itself. BS_RADIOBUTTON is not automatic, so only
 * setSelected changes the check, and a click is merely reported through onClick. setSelected also
 * gives WS_TABSTOP to the selected button and removes it from an unselected one.
 */
#include "ui/option_button_wnd.h"

namespace kelvado::win32 {

OptionButtonWnd::OptionButtonWnd(HWND parent, int id) {
  create(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, parent, id);
}

void OptionButtonWnd::setSelected(bool selected) {
  SendMessageW(hwnd(), BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
  const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  SetWindowLongPtrW(hwnd(), GWL_STYLE, selected ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

bool OptionButtonWnd::onCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (onClick) onClick();
  return true;
}

}  // namespace kelvado::win32
