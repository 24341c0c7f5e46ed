// Кельвадо: the voice keyer's Windows program.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "common/error.h"
#include "control/control_service.h"
#include "devices/comm_serial_port.h"
#include "devices/inpout_io_port.h"
#include "devices/mci_wave_device.h"
#include "devices/profile_api_store.h"
#include "devices/settings_location.h"
#include "devices/wave_mixer_device.h"
#include "devices/wave_sound_catalog.h"
#include "devices/win_command_ptt.h"
#include "devices/win_line_guard.h"
#include "files/win_file_system.h"
#include "program/control_channel.h"
#include "program/single_instance.h"
#include "program/win_shell_ui.h"
#include "shell/error_text.h"
#include "shell/main_form.h"
#include "shell/settings_handlers.h"
#include "shell/station_handlers.h"
#include "ui/modal.h"
#include "ui/settings_window.h"
#include "ui/station_window.h"
#include "ui/timer_driver.h"
#include "winapi/wide_text.h"

namespace {

using namespace kelvado;
using namespace kelvado::win32;

std::string ModuleName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring full(path, length);
  // With no separator in the path, npos + 1 wraps to 0 and the whole text is kept.
  return Narrow(full.substr(full.find_last_of(L"\\/") + 1));
}

void ReportStartupFailure(const Error& error) {
  const std::string report =
      StartupFailureReport(kStartupErrorClass, ModuleName(), &error, error.what());
  MessageBoxW(nullptr, Widen(report).c_str(), Widen(kStartupFailureTitle).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls = {sizeof controls,
                                   ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  // Registered before any window is made, so the classes exist when the windows create their
  // controls.
  InitCommonControlsEx(&controls);

  SingleInstance instance;
  // Checked before any device is opened, so a second copy touches no port or sound card before
  // quitting.
  if (!instance.claimed()) {
    ShowAlreadyRunningBox();
    return 1;
  }

  MciWaveDevice wave;
  CommSerialPort serial;
  InpOutIoPort io;
  WaveMixerDevice mixer;
  WinFileSystem files;
  WinCommandPtt command;
  WaveSoundCatalog sound;
  // The settings file is prepared through the file system before the store reads it.
  ProfileApiStore profile(files, PrepareSettingsFile(files, SystemSettingsFolders()));

  // The window comes first because the guard's callback captures its handle.
  SettingsWindow window;
  // The watchdog's report reaches the main form on the event loop, whenever that runs.
  WinLineGuard guard(serial, io, [hwnd = window.hwnd()](uint64_t keying) {
    PostMessageW(hwnd, SettingsWindow::kWatchdogReleased, static_cast<WPARAM>(keying), 0);
  });
  WinLineGuard::InstallEmergencyRelease();
  WinShellUi ui(window);
  std::unique_ptr<MainForm> form;
  // Only construction errors of type Error are caught; they end the program with status 1 after a
  // box naming the module.
  try {
    form =
        std::make_unique<MainForm>(Devices{wave, serial, io, mixer, files, guard, command, sound},
                                   ui, window.formWindow(), profile);
  } catch (const Error& error) {
    ReportStartupFailure(error);
    return 1;
  }
  // Attached only once the form exists; until then, tray clicks find no form and are dropped.
  ui.attach(*form);
  window.bind(form->settings(), MainFormHandlers(*form));
  window.onWatchdogReleased = [&form](uint64_t keying) { form->watchdogReleased(keying); };
  StationWindow station_window(form->station(), StationHandlers(*form));
  ui.attachStationWindow(station_window);
  // Windows may end the process once this returns: everything is released inside it.
  window.onEndSession = [&form] {
    form->endSession();
    form->destroy();
  };

  // kelvado-ctl.exe's requests, answered also while a box of the start waits for the operator.
  kelvado::ControlService control(*form);
  // Made after the form, because the control service answers through it.
  ControlChannel channel(control, window.hwnd(), SettingsWindow::kControlRequests);
  window.onControlRequests = [&channel] { channel.serve(); };
  // A channel that cannot open does not stop the keyer; the operator is only shown the reason.
  if (!channel.error().empty())
    ui.showError(ErrorBoxText(kelvado::ControlService::channelFailure(channel.error())));

  // The drivers live until wWinMain returns, so the form's timers tick only while the message loop
  // runs.
  TimerDriver poll(form->Timer);
  TimerDriver repeat(form->TimerAuto);
  TimerDriver hide(form->TimerHide);
  TimerDriver lead(form->TimerLead);
  TimerDriver tail(form->TimerTail);

  form->start();
  // The predicate never asks to stop, so the loop decides the end; an empty result gives status 0.
  const int status = RunMessagesUntil([] { return false; }).value_or(0);
  // Destroyed here, before the locals above are destructed in reverse order of their creation.
  form->destroy();
  return status;
}
