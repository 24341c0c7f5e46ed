#pragma once

#include <QWidget>
#include <functional>

#include "settings/settings_record.h"
#include "shell/settings_handlers.h"
#include "widget_form_window.h"

namespace kelvado::qt {

// The settings window "Настройки", built from SettingsForm(): fixed size, hidden, at its
// design position. It is the main form's FormWindow (formWindow()), so it exists before the
// main form; bind() then ties its widgets to the main form's settings record:
//
//   SettingsWindow window;
//   MainForm form(devices, ui, window.formWindow(), profile);
//   window.bind(form.settings(), MainFormHandlers(form));
//
// The record must outlive the window's event handling; the window may be destroyed before or
// after the record.
class SettingsWindow : public QWidget {
 public:
  SettingsWindow();
  ~SettingsWindow() override;
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  FormWindow& formWindow() { return formWindow_; }

  // Shows the record in the widgets and binds them to it both ways; each operator action runs
  // its handler. Called once.
  void bind(SettingsRecord& record, SettingsHandlers handlers);

 protected:
  // A close from the window system is a close request; the program's own close (as at quit)
  // closes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void runHandler(SettingsHandler handler) const;

  SettingsHandlers handlers_;
  QObject* bindings_ = nullptr;  // the context of every binding's connections
  WidgetFormWindow formWindow_;
};

}  // namespace kelvado::qt
