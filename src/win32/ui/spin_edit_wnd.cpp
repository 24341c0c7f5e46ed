/*
 * Pairs an EDIT field with an up-down control used only as arrow buttons. The arrows live in the
 * field's parent and are made the field's buddy on each place. Every press becomes an onStep call
 * instead of moving the arrows' own position. Typed characters are filtered by
 * SpinEdit::AcceptsKey, and the Up and Down keys also step. Text changes go to onTextChanged,
 * except those made by setText.
 */
#include "ui/spin_edit_wnd.h"

#include <commctrl.h>

#include "settings/controls.h"

namespace kelvado::win32 {

// The arrow buttons: an up-down control whose own position never moves; each press is
// handed to the field as a step.
class SpinEditWnd::Arrows : public Wnd {
 public:
  Arrows(HWND parent, SpinEditWnd& field) : field_(field) {
    create(UPDOWN_CLASSW, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, 0, parent);
    SendMessageW(hwnd(), UDM_SETRANGE32, 0, 100);
    SendMessageW(hwnd(), UDM_SETPOS32, 0, 50);
  }

 protected:
  bool onNotify(NMHDR& header, LRESULT& result) override {
    if (header.code != UDN_DELTAPOS) return false;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    // Only the direction counts: any positive delta is one step up, anything else one step down.
    if (field_.onStep) field_.onStep(change.iDelta > 0 ? 1 : -1);
    result = TRUE;  // the control's position stays where it is
    return true;
  }

 private:
  SpinEditWnd& field_;
};

SpinEditWnd::SpinEditWnd(HWND parent, int id, bool tab_stop) {
  create(L"EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (tab_stop ? WS_TABSTOP : 0),
         WS_EX_CLIENTEDGE, parent, id);
  // The arrows are created after the field, so the UDM_SETBUDDY sent in place has a field to
  // attach to. They are owned here and destroyed with this object.
  arrows_ = std::make_unique<Arrows>(parent, *this);
}

SpinEditWnd::~SpinEditWnd() = default;

HWND SpinEditWnd::arrows() const {
  return arrows_->hwnd();
}

void SpinEditWnd::place(const RECT& bounds, int) {
  setBounds(bounds);
  // The arrows take their width from the field's right end.
  SendMessageW(arrows_->hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd()), 0);
}

void SpinEditWnd::setText(const std::string& value) {
  if (text() == value) return;
  // The flag mutes the EN_CHANGE that the edit sends while its text is set, so a value from the
  // model is not echoed back as typing.
  setting_text_ = true;
  Wnd::setText(value);
  setting_text_ = false;
}

LRESULT SpinEditWnd::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CHAR && !SpinEdit::AcceptsKey(static_cast<char32_t>(wparam))) {
    // A refused character is swallowed with a beep and never reaches the edit.
    MessageBeep(MB_OK);
    return 0;
  }
  if (message == WM_KEYDOWN && (wparam == VK_UP || wparam == VK_DOWN)) {
    // Up and Down step the value instead of reaching the edit.
    if (onStep) onStep(wparam == VK_UP ? 1 : -1);
    return 0;
  }
  return Wnd::onMessage(message, wparam, lparam);
}

bool SpinEditWnd::onCommand(WORD code) {
  if (code == EN_CHANGE) {
    if (!setting_text_ && onTextChanged) onTextChanged(text());
    // EN_CHANGE is reported as handled even when it is muted or no callback is set.
    return true;
  }
  if (code == EN_KILLFOCUS) {
    if (onFocusLost) onFocusLost();
    return true;
  }
  return false;
}

}  // namespace kelvado::win32
