/*
 * Builds the tray's Win32 pop-up menu from core's entries each time it opens, tracks it until the
 * operator chooses or dismisses it, and returns the chosen index. The constructor creates a hidden
 * owner window and loads one small icon per core menu image name. build turns the entries into
 * menu items whose ids are their index plus one, and choose shows, tracks and destroys that menu.
 * onMessage answers the measure and draw requests that items with images send to the owner, using
 * the loaded icons.
 */
#include "tray/tray_menu.h"

#include <string>

#include "ui/artwork.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

// image_size_ is the system's small-icon width, used both to load the icons and to measure and
// draw the image cells.
TrayMenu::TrayMenu() : image_size_(GetSystemMetrics(SM_CXSMICON)) {
  // A top-level window: a menu closes when its owner, made the foreground window, loses
  // the activation to a click elsewhere.
  create(RegisterOwnClass(L"KelvadoTrayMenu"), WS_POPUP, WS_EX_TOOLWINDOW, nullptr);
  // images_ keeps the order of MenuImageNames, so an entry's image index selects its icon
  // directly; a picture that fails to load still takes its slot as a null handle, so later indices
  // do not shift.
  for (const std::string& name : MenuImageNames())
    images_.push_back(LoadPicture(name, image_size_));
}

TrayMenu::~TrayMenu() {
  for (HICON image : images_) {
    if (image) DestroyIcon(image);
  }
}

HMENU TrayMenu::build(const std::vector<MenuEntry>& entries) const {
  const HMENU menu = CreatePopupMenu();
  // The check mark and the images share one column.
  MENUINFO style = {};
  style.cbSize = sizeof style;
  style.fMask = MIM_STYLE;
  style.dwStyle = MNS_CHECKORBMP;
  SetMenuInfo(menu, &style);
  for (size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& entry = entries[i];
    std::wstring text = Widen(MenuEntryText(entry));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    if (entry.separator()) {
      item.fMask = MIIM_FTYPE;
      item.fType = MFT_SEPARATOR;
    } else {
      item.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_BITMAP | MIIM_DATA;
      // Ids start at 1 because TrackPopupMenuEx with TPM_RETURNCMD returns 0 when nothing is
      // chosen; entry 0 gets id 1, and choose subtracts the one again.
      item.wID = static_cast<UINT>(i + 1);
      item.dwTypeData = text.data();
      item.fState = (entry.enabled ? MFS_ENABLED : MFS_DISABLED) |
                    (entry.checked ? MFS_CHECKED : MFS_UNCHECKED);
      // An image index outside images_ leaves the item without an image instead of asking the
      // owner to draw an icon it does not have.
      const bool has_image = entry.image >= 0 && static_cast<size_t>(entry.image) < images_.size();
      // The owner draws the image when the menu asks for it.
      item.hbmpItem = has_image ? HBMMENU_CALLBACK : nullptr;
      // The image index rides in the item data, and WM_DRAWITEM reads it back to pick the icon.
      item.dwItemData = has_image ? static_cast<ULONG_PTR>(entry.image) : 0;
    }
    // TRUE makes i a position, so the items appear in entry order, separators included.
    InsertMenuItemW(menu, static_cast<UINT>(i), TRUE, &item);
  }
  return menu;
}

int TrayMenu::choose(const std::vector<MenuEntry>& entries, int x, int y) {
  const HMENU menu = build(entries);
  SetForegroundWindow(hwnd());
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y,
      hwnd(), nullptr));
  // Posting to the owner after the menu returns is the usual companion to SetForegroundWindow for
  // tray menus, so that the next opening closes normally on an outside click.
  PostMessageW(hwnd(), WM_NULL, 0, 0);
  DestroyMenu(menu);
  // Example: choosing the third entry returns id 3 and gives 2; dismissing the menu returns 0 and
  // gives -1.
  return chosen == 0 ? -1 : static_cast<int>(chosen) - 1;
}

LRESULT TrayMenu::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MEASUREITEM) {
    auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    if (item.CtlType != ODT_MENU) return FALSE;
    // A little room between the image and the caption.
    item.itemWidth = static_cast<UINT>(image_size_ + image_size_ / 4);
    item.itemHeight = static_cast<UINT>(image_size_);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    // Item data at or past the end of images_ is not drawn and falls through as unhandled.
    if (item.CtlType != ODT_MENU || item.itemData >= images_.size()) return FALSE;
    const RECT& area = item.rcItem;
    // The icon is centred in the item's image cell on both axes.
    const int left = area.left + (area.right - area.left - image_size_) / 2;
    const int top = area.top + (area.bottom - area.top - image_size_) / 2;
    DrawIconEx(item.hDC, left, top, images_[item.itemData], image_size_, image_size_, 0, nullptr,
               DI_NORMAL);
    return TRUE;
  }
  return Wnd::onMessage(message, wparam, lparam);
}

}  // namespace kelvado::win32
