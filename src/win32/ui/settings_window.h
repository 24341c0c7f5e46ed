#pragma once

#include <functional>
#include <memory>

#include "settings/settings_record.h"
#include "shell/settings_handlers.h"
#include "ui/form_wnd.h"
#include "ui/win_form_window.h"

namespace kelvado::win32 {

// The settings window "Настройки", built from SettingsForm(): the program's main window. It
// is the main form's FormWindow (formWindow()), so it exists before the main form; bind()
// then ties its controls to the main form's settings record both ways: every keystroke and
// click reaches the record at once, and a change of the record (a restore) shows in the
// controls without running a handler. The global keys and the end of the Windows session
// arrive here too.
class SettingsWindow : public FormWnd {
 public:
  SettingsWindow();
  ~SettingsWindow() override;

  FormWindow& formWindow() { return form_window_; }
  void bind(SettingsRecord& record, SettingsHandlers handlers);

  std::function<void(int id)> onHotKey;
  // Posted here from the line guard's thread: the watchdog released keying `keying`.
  static constexpr UINT kWatchdogReleased = WM_APP + 10;
  std::function<void(uint64_t keying)> onWatchdogReleased;
  // Posted here from the control pipe's thread: requests of kelvado-ctl.exe wait.
  static constexpr UINT kControlRequests = WM_APP + 11;
  std::function<void()> onControlRequests;
  // The session ends (log-off, shut-down): the program must be done when this returns.
  std::function<void()> onEndSession;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  WinFormWindow form_window_;
  SettingsHandlers handlers_;
  // Tells the record's callbacks whether the window still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvado::win32
