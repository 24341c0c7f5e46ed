/*
 * Wraps a Win32 combo box with an editable field. setItems refills the list while keeping the
 * field's text, setText writes the field only when it differs, and place sizes the window to hold
 * the field and the open list together. onCommand turns typing and picking into onTextChanged
 * calls carrying the new text.
 */
#include "ui/combo_box_wnd.h"

#include <commctrl.h>

#include "winapi/wide_text.h"

namespace kelvado::win32 {

ComboBoxWnd::ComboBoxWnd(HWND parent, int id, bool tab_stop, const std::vector<std::string>& items,
                         int visible_items)
    : visible_items_(visible_items) {
  create(L"COMBOBOX",
         WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL |
             (tab_stop ? WS_TABSTOP : 0),
         0, parent, id);
  setItems(items);
  SendMessageW(hwnd(), CB_SETMINVISIBLE, static_cast<WPARAM>(visible_items), 0);
}

void ComboBoxWnd::setItems(const std::vector<std::string>& items) {
  // An unchanged, non-empty list returns early; an empty list is always reset and refilled.
  if (items == items_ && !items.empty()) return;
  items_ = items;
  // Emptying the list empties the field too: the text is put back.
  const std::string shown = text();
  SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  }
  // Wnd::setText is called directly so the saved text is written back even though text() would no
  // longer match it.
  Wnd::setText(shown);
}

void ComboBoxWnd::setText(const std::string& value) {
  // Equal text is not written again, so a model refresh that echoes the operator's own keystroke
  // leaves the field alone.
  if (text() != value) Wnd::setText(value);
}

void ComboBoxWnd::place(const RECT& bounds, int) {
  // The window's height is the field's and the open list's together.
  const auto item = static_cast<int>(SendMessageW(hwnd(), CB_GETITEMHEIGHT, 0, 0));
  RECT whole = bounds;
  // Example: 8 visible items of 16 pixels add (8 + 1) × 16 = 144 pixels below the field.
  whole.bottom += (visible_items_ + 1) * item;
  setBounds(whole);
  // Index -1 sets the height of the field itself: 6 pixels less than the bounds, so bounds 23
  // pixels high give 17.
  SendMessageW(hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), bounds.bottom - bounds.top - 6);
}

bool ComboBoxWnd::onCommand(WORD code) {
  if (code == CBN_EDITCHANGE) {
    if (onTextChanged) onTextChanged(text());
    return true;
  }
  if (code == CBN_SELCHANGE) {
    // The field takes the picked item's text only after this notice.
    const LRESULT picked = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    // No item is selected, so there is nothing to report.
    if (picked == CB_ERR) return true;
    const auto length = SendMessageW(hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(picked), 0);
    // One extra character holds the terminator that CB_GETLBTEXT writes; the resize below trims it
    // off.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(picked),
                 reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    if (onTextChanged) onTextChanged(Narrow(item));
    return true;
  }
  return false;
}

}  // namespace kelvado::win32
