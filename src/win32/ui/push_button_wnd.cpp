/*
 * A standard BUTTON whose clicks, by mouse or keyboard, arrive as BN_CLICKED and are forwarded to
 * onClick through click(). Other code can also call click() directly.
 */
#include "ui/push_button_wnd.h"

namespace kelvado::win32 {

PushButtonWnd::PushButtonWnd(HWND parent, int id, bool is_default, bool tab_stop) {
  create(L"BUTTON",
         WS_CHILD | WS_VISIBLE | (tab_stop ? WS_TABSTOP : 0) |
             (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
         0, parent, id);
}

bool PushButtonWnd::onCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  click();
  return true;
}

}  // namespace kelvado::win32
