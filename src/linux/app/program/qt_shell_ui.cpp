/*
 * Implements the shell services on Qt. Global keys, tray clicks and menu choices go to the main
 * form once it is attached and are dropped before that. The form's own calls show, hide or query
 * the settings and station windows, run the dialogs and log errors.
 */
#include "program/qt_shell_ui.h"

#include <QCoreApplication>
#include <cstdio>

#include "form_dialog.h"
#include "message_boxes.h"

namespace kelvado::qt {

QtShellUi::QtShellUi(QWidget& window)
    : window_(window),
      keys_(
          [this](int id) {
            if (form_) form_->hotKey(id);
          },
          ShowNotice),
      tray_(QString::fromStdString(TrayToolTip(kApplicationTitle)),
            [this](MouseButton button, int x, int y) {
              if (form_) form_->TrayIconClick(button, x, y);
            }),
      menu_([this](int entry) {
        // The menu reports a row index, which is turned into the entry's name through the form's
        // current list; at() throws if that list has shrunk since the popup.
        if (form_) form_->menuClick(form_->menu().entries().at(static_cast<size_t>(entry)).name);
      }) {}

bool QtShellUi::registerHotKey(int id, int virtual_key) {
  return keys_.registerKey(id, virtual_key);
}

void QtShellUi::unregisterHotKey(int id) {
  keys_.unregisterKey(id);
}

void QtShellUi::showTrayIcon(int index) {
  tray_.show(index);
}

void QtShellUi::removeTrayIcon() {
  tray_.remove();
}

void QtShellUi::popupMenu(int x, int y) {
  // Entries are refreshed before every popup, so the menu matches the form's state even without a
  // menuChanged call.
  menuChanged();
  menu_.popup(QPoint(x, y));
}

void QtShellUi::menuChanged() {
  if (form_) menu_.setEntries(form_->menu().entries());
}

namespace {

void BringToFront(QWidget& window) {
  // Clears only the minimized bit, keeping a maximized or full-screen state, before showing,
  // raising and activating.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

void QtShellUi::showWindow() {
  BringToFront(window_);
}

void QtShellUi::showStationWindow() {
  // Does nothing until attachStationWindow has been called.
  if (station_window_) BringToFront(*station_window_);
}

void QtShellUi::hideStationWindow() {
  if (station_window_) station_window_->hide();
}

void QtShellUi::hideWindow() {
  window_.hide();
}

bool QtShellUi::windowVisible() {
  return window_.isVisible();
}

int QtShellUi::showConfirmDialog() {
  return RunConfirmDialog(window_);
}

void QtShellUi::showAboutDialog() {
  RunAboutDialog(window_);
}

void QtShellUi::showError(const std::string& text) {
  ShowErrorBox(QString::fromStdString(text), window_);
}

// Standard error reaches the journal for a program started from the desktop's menu.
void QtShellUi::logError(const std::string& text) {
  std::fprintf(stderr, "kelvado: %s\n", text.c_str());
  std::fflush(stderr);
}

// Ends the event loop with status 0, so main goes on to form->destroy() and returns 0.
void QtShellUi::quit() {
  QCoreApplication::exit(0);
}

}  // namespace kelvado::qt
