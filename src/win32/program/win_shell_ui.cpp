/*
 * Serves the main form's requests to the Windows desktop. It registers global keys on the settings
 * window, shows and hides that window and the station window, runs the dialogs and the error box,
 * and drives the tray icon and its menu. Tray clicks, hot keys and menu choices go back to the
 * main form only after attach() has given its address.
 */
#include "program/win_shell_ui.h"

#include <cstdio>

#include "dialogs/dialog_descriptions.h"
#include "ui/modal.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

WinShellUi::WinShellUi(SettingsWindow& window)
    : window_(window),
      tray_(TrayToolTip(kApplicationTitle), [this](MouseButton button, int x, int y) {
        if (form_) form_->TrayIconClick(button, x, y);
      }) {}

void WinShellUi::attach(MainForm& form) {
  form_ = &form;
  // Hot keys are routed only from here on; the handler relies on form_ being set just before.
  window_.onHotKey = [this](int id) { form_->hotKey(id); };
}

bool WinShellUi::registerHotKey(int id, int virtual_key) {
  // With no modifiers the key alone triggers; the call fails when another program holds that key.
  return RegisterHotKey(window_.hwnd(), id, 0, static_cast<UINT>(virtual_key)) != FALSE;
}

void WinShellUi::unregisterHotKey(int id) {
  UnregisterHotKey(window_.hwnd(), id);
}

void WinShellUi::showTrayIcon(int index) {
  tray_.show(index);
}

void WinShellUi::removeTrayIcon() {
  tray_.remove();
}

void WinShellUi::popupMenu(int x, int y) {
  if (!form_) return;
  // The entries are kept so that the chosen index is read from the same list that was shown; a
  // negative index means nothing was chosen.
  const std::vector<MenuEntry> entries = form_->menu().entries();
  const int chosen = menu_.choose(entries, x, y);
  if (chosen >= 0) form_->menuClick(entries[static_cast<size_t>(chosen)].name);
}

namespace {

// Shows a window, or brings it to the front, also out of a minimised state.
void BringToFront(HWND window) {
  // A minimised window needs SW_RESTORE, because SW_SHOW leaves it minimised.
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
}

}  // namespace

void WinShellUi::showWindow() {
  BringToFront(window_.hwnd());
}

void WinShellUi::showStationWindow() {
  // Before attachStationWindow these calls do nothing.
  if (station_window_) BringToFront(station_window_->hwnd());
}

void WinShellUi::hideStationWindow() {
  if (station_window_) ShowWindow(station_window_->hwnd(), SW_HIDE);
}

void WinShellUi::hideWindow() {
  ShowWindow(window_.hwnd(), SW_HIDE);
}

bool WinShellUi::windowVisible() {
  return IsWindowVisible(window_.hwnd()) != FALSE;
}

int WinShellUi::showConfirmDialog() {
  return RunFormDialog(ConfirmDialog());
}

void WinShellUi::showAboutDialog() {
  RunFormDialog(AboutDialog());
}

void WinShellUi::showError(const std::string& text) {
  ShowErrorBox(text);
}

void WinShellUi::logError(const std::string& text) {
  std::fprintf(stderr, "kelvado: %s\n", text.c_str());
  // Flushed so that the line is out even if the process ends right after.
  std::fflush(stderr);
  OutputDebugStringW(Widen("kelvado: " + text).c_str());
}

void WinShellUi::quit() {
  // Posts WM_QUIT to this thread's queue; it is reached after the messages already queued.
  PostQuitMessage(0);
}

}  // namespace kelvado::win32
