/*
 * Provides modal behaviour with a plain message loop. ModalScope disables each visible, enabled
 * non-child window of the thread except the modal one, and on destruction re-enables only those.
 * RunMessagesUntil pumps messages, with the forms' keyboard handling, until a condition holds.
 * RunFormDialog joins the two: buttons with a modal result store it, the close box stores
 * kModalCancel, and the loop runs until the result is non-zero.
 */
#include "ui/modal.h"

#include "dialogs/dialog_descriptions.h"
#include "shell/error_text.h"
#include "shell/popup_menu.h"
#include "ui/form_wnd.h"
#include "ui/push_button_wnd.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

struct DisableScan {
  HWND modal;
  // The scan collects what it disabled, so the destructor re-enables just those and leaves windows
  // that were already disabled alone.
  std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableShownWindow(HWND window, LPARAM data) {
  auto& scan = *reinterpret_cast<DisableScan*>(data);
  if (window != scan.modal && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    scan.disabled->push_back(window);
  }
  return TRUE;
}

void ShowBox(const std::string& text, UINT icon) {
  // The scope has no modal window, because the message box's own window is created after the scan
  // and so is never disabled.
  const ModalScope scope;
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(kApplicationTitle).c_str(),
              MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

std::optional<int> RunMessagesUntil(const std::function<bool()>& finished) {
  MSG message;
  while (!finished()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error, which
    // becomes code 1.
    if (got == 0 || got == -1) {
      const int code = got == 0 ? static_cast<int>(message.wParam) : 1;
      PostQuitMessage(code);
      return code;
    }
    // A message that the forms' keyboard navigation consumes is neither translated nor dispatched.
    if (FormWnd::TranslateKeyboard(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return std::nullopt;
}

ModalScope::ModalScope(HWND modal) {
  DisableScan scan{modal, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), DisableShownWindow, reinterpret_cast<LPARAM>(&scan));
}

ModalScope::~ModalScope() {
  for (HWND window : disabled_) {
    // Windows destroyed while the scope lived are skipped.
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
}

void ShowErrorBox(const std::string& text) {
  ShowBox(text, MB_ICONSTOP);
}

void ShowAlreadyRunningBox() {
  ShowBox(kAlreadyRunningText, MB_ICONINFORMATION);
}

int RunFormDialog(const FormDescription& form) {
  FormWnd dialog(form);
  int result = 0;
  for (const WidgetDescription& widget : form.widgets) {
    if (widget.modalResult == 0) continue;
    // A widget that has a modal result but is not a push button in the dialog gets no handler.
    if (auto* button = dialog.control<PushButtonWnd>(widget.name))
      button->onClick = [&result, modal = widget.modalResult] { result = modal; };
  }
  // kModalCancel must be non-zero, or closing the dialog would not end the loop.
  dialog.onClose = [&result] { result = kModalCancel; };
  // The scope is created after the dialog, so the dialog stays enabled. It is destroyed before the
  // dialog, so the other windows are enabled again first.
  const ModalScope scope(dialog.hwnd());
  ShowWindow(dialog.hwnd(), SW_SHOW);
  SetForegroundWindow(dialog.hwnd());
  // A quit arriving during the dialog ends it as cancelled.
  if (RunMessagesUntil([&result] { return result != 0; })) return kModalCancel;
  return result;
}

}  // namespace kelvado::win32
