#pragma once

#include "shell/main_form.h"
#include "shell/shell_ui.h"
#include "tray/tray_icon.h"
#include "tray/tray_menu.h"
#include "ui/settings_window.h"
#include "ui/station_window.h"

namespace kelvado::win32 {

// The user-interface services of the Windows desktop: global keys registered on the
// settings window, the tray icon and its menu, the settings window, the dialogs and the
// error box. Events go to the main form, attached once it exists (it calls these services
// while it is being built).
class WinShellUi : public ShellUi {
 public:
  explicit WinShellUi(SettingsWindow& window);

  void attach(MainForm& form);

  bool registerHotKey(int id, int virtual_key) override;
  void unregisterHotKey(int id) override;
  void showTrayIcon(int index) override;
  void removeTrayIcon() override;
  void popupMenu(int x, int y) override;
  void menuChanged() override {}  // the menu is drawn afresh each time it opens
  void showWindow() override;
  void hideWindow() override;
  bool windowVisible() override;
  void showStationWindow() override;
  void hideStationWindow() override;
  // The "Станция" window, once the main form that binds it exists.
  void attachStationWindow(StationWindow& window) { station_window_ = &window; }
  int showConfirmDialog() override;
  void showAboutDialog() override;
  void showError(const std::string& text) override;
  // The standard error stream, where a caller catches it, and the debugger's output.
  void logError(const std::string& text) override;
  void quit() override;

 private:
  SettingsWindow& window_;
  StationWindow* station_window_ = nullptr;
  MainForm* form_ = nullptr;
  TrayIcon tray_;
  TrayMenu menu_;
};

}  // namespace kelvado::win32
