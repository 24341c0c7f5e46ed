/*
 * Keeps the program's icon in the taskbar's notification area through a hidden top-level window of
 * its own. show() adds the icon or changes its picture, and remove() takes it away. onMessage
 * turns the shell's mouse notices into clicks for the handler, and it adds the icon again when a
 * new taskbar starts. added_ records whether the shell last accepted the icon, so show, remove and
 * the taskbar restart all stay in step with it.
 */
#include "tray/tray_icon.h"

#include "shell/popup_menu.h"
#include "ui/artwork.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

TrayIcon::TrayIcon(const std::string& tool_tip, ClickHandler on_click)
    : on_click_(std::move(on_click)), tool_tip_(Widen(tool_tip)) {
  // A top-level window, never shown: a message-only window would not hear TaskbarCreated.
  create(RegisterOwnClass(L"KelvadoTray"), WS_POPUP, WS_EX_TOOLWINDOW, nullptr);
  // 0 when registration fails, which the taskbar test in onMessage checks.
  taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  const int size = GetSystemMetrics(SM_CXSMICON);
  const auto& names = TrayPictureNames();
  // Bounded by both counts: a picture with no name stays null.
  for (size_t i = 0; i < pictures_.size() && i < names.size(); ++i)
    pictures_[i] = LoadPicture(names[i], size);
}

TrayIcon::~TrayIcon() {
  remove();
  for (HICON picture : pictures_) {
    if (picture) DestroyIcon(picture);
  }
}

bool TrayIcon::notify(DWORD command) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = hwnd();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  // picture_ must already be in range, which show() ensures before calling.
  data.hIcon = pictures_[static_cast<size_t>(picture_)];
  // One character short of the field, so the zero from the cleared struct always ends the tip; a
  // longer tip is cut.
  wcsncpy(data.szTip, tool_tip_.c_str(), ARRAYSIZE(data.szTip) - 1);
  return Shell_NotifyIconW(command, &data) != FALSE;
}

void TrayIcon::show(int picture) {
  if (picture < 0 || picture >= static_cast<int>(pictures_.size())) return;
  // Asking again for the picture already shown makes no shell call.
  if (added_ && picture == picture_) return;
  picture_ = picture;
  // When a modify fails, an add is tried instead; for example, changing the picture to 1 while
  // added first sends NIM_MODIFY and, if that fails, NIM_ADD.
  added_ = added_ ? notify(NIM_MODIFY) || notify(NIM_ADD) : notify(NIM_ADD);
}

void TrayIcon::remove() {
  if (!added_) return;
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = hwnd();
  data.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

void TrayIcon::mouse(UINT event) {
  switch (event) {
    case WM_LBUTTONDOWN:
      pressed_ = Pressed::Left;
      return;
    case WM_RBUTTONDOWN:
      pressed_ = Pressed::Right;
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // The second press of a double click comes as a double-click message, not as a press,
      // so its release finds nothing pressed.
      const Pressed released = event == WM_LBUTTONUP ? Pressed::Left : Pressed::Right;
      // A click fires only on the release of the button that was pressed.
      if (pressed_ != released) return;
      pressed_ = Pressed::None;
      POINT pointer = {};
      // The position is where the cursor is at the release, not where the press happened.
      GetCursorPos(&pointer);
      on_click_(released == Pressed::Left ? MouseButton::Left : MouseButton::Right, pointer.x,
                pointer.y);
      return;
    }
    default:
      // Any other notice, such as a double click, clears the press, so the next release fires
      // nothing.
      pressed_ = Pressed::None;
      return;
  }
}

LRESULT TrayIcon::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCallbackMessage) {
    const auto event = static_cast<UINT>(lparam);
    // Mouse moves are skipped; otherwise they would reach the default case and clear a pending
    // press.
    if (event != WM_MOUSEMOVE) mouse(event);
    return 0;
  }
  if (message == taskbar_created_ && taskbar_created_ != 0) {
    // The new taskbar knows no icon of ours.
    if (picture_ >= 0) added_ = notify(NIM_ADD);
    return 0;
  }
  // All other messages go to the base window.
  return Wnd::onMessage(message, wparam, lparam);
}

}  // namespace kelvado::win32
