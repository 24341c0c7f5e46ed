/*
 * Wraps a Win32 three-state button that reports clicks through onClick and shows whatever state it
 * is given; as a non-automatic BS_3STATE button it never toggles itself, so only setState changes
 * it.
 */
#include "ui/check_box_wnd.h"

namespace kelvado::win32 {

CheckBoxWnd::CheckBoxWnd(HWND parent, int id, bool flat) {
  create(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_3STATE | (flat ? BS_FLAT : 0), 0, parent, id);
}

void CheckBoxWnd::setState(CheckState state) {
  WPARAM check = BST_UNCHECKED;
  if (state == CheckState::Checked) check = BST_CHECKED;
  if (state == CheckState::Grayed) check = BST_INDETERMINATE;
  SendMessageW(hwnd(), BM_SETCHECK, check, 0);
}

bool CheckBoxWnd::onCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (onClick) onClick();
  return true;
}

}  // namespace kelvado::win32
