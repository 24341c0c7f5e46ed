#pragma once

#include <QWidget>

#include "global_keys.h"
#include "popup_menu.h"
#include "shell/main_form.h"
#include "shell/shell_ui.h"
#include "system_tray.h"

namespace kelvado::qt {

// The user-interface services of the Linux desktop: the global keys, the tray icon and its
// menu, the settings window, the dialogs and the error box. Events go to the main form,
// attached once it exists (it calls these services while it is being built).
class QtShellUi : public ShellUi {
 public:
  explicit QtShellUi(QWidget& window);

  void attach(MainForm& form) { form_ = &form; }
  void attachStationWindow(QWidget& window) { station_window_ = &window; }

  bool registerHotKey(int id, int virtual_key) override;
  void unregisterHotKey(int id) override;
  void showTrayIcon(int index) override;
  void removeTrayIcon() override;
  void popupMenu(int x, int y) override;
  void menuChanged() override;
  void showWindow() override;
  void showStationWindow() override;
  void hideStationWindow() override;
  void hideWindow() override;
  bool windowVisible() override;
  int showConfirmDialog() override;
  void showAboutDialog() override;
  void showError(const std::string& text) override;
  void logError(const std::string& text) override;
  void quit() override;

 private:
  QWidget& window_;
  QWidget* station_window_ = nullptr;
  MainForm* form_ = nullptr;
  GlobalKeys keys_;
  SystemTray tray_;
  PopupMenu menu_;
};

}  // namespace kelvado::qt
