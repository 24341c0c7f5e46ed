// Кельвадо: the voice keyer's Linux program.
#include <QApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <memory>

#include "artwork.h"
#include "common/error.h"
#include "desktop_session.h"
#include "devices/alsa_mixer_device.h"
#include "devices/hamlib_command_ptt.h"
#include "devices/linux_io_port.h"
#include "devices/linux_line_guard.h"
#include "devices/pulse_sound_catalog.h"
#include "devices/pulse_wave_device.h"
#include "devices/termios_serial_port.h"
#include "files/posix_file_system.h"
#include "message_boxes.h"
#include "program/logger_links.h"
#include "program/paths.h"
#include "program/qt_shell_ui.h"
#include "program/test_hooks.h"
#include "program/timer_driver.h"
#include "program/unix_signals.h"
#include "program/working_folder.h"
#include "settings/ini_profile.h"
#include "settings_window.h"
#include "shell/error_text.h"
#include "shell/main_form.h"
#include "shell/settings_handlers.h"
#include "shell/station_handlers.h"
#include "single_instance.h"
#include "station_window.h"

namespace {

// True when any variable Qt could use to find a display is set; it does not check that the display
// answers.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The report goes both to stderr and to a modal box; the box runs its own loop because the
// application loop has not started yet.
void ReportStartupFailure(const kelvado::Error& error) {
  static const char kModule[] = "kelvado";
  const std::string report =
      kelvado::StartupFailureReport(kelvado::kStartupErrorClass, kModule, &error, error.what());
  std::fprintf(stderr, "%s\n", report.c_str());
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kelvado::kStartupFailureTitle),
                  QString::fromStdString(report), QMessageBox::Ok);
  box.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before QApplication is made, so a session without a display gets this message and exit
  // status 1.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "kelvado: no graphical desktop here (DISPLAY is not set). The keyer is a tray "
                 "program and needs an X11 desktop session.\n");
    return 1;
  }
  kelvado::qt::PreferXWayland();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kelvado::kApplicationTitle));
  QApplication::setDesktopFileName(QStringLiteral(KELVADO_APP_ID));
  // The program lives in the tray, so closing the settings window must not end the event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(kelvado::qt::ApplicationIcon());

  // Held for the whole run; a second copy shows a box and exits with 1 before any device is
  // opened.
  kelvado::qt::SingleInstance instance;
  if (!instance.claimed()) {
    kelvado::qt::ShowAlreadyRunningBox();
    return 1;
  }

  kelvado::PulseWaveDevice wave;
  kelvado::TermiosSerialPort serial;
  kelvado::LinuxIoPort io;
  kelvado::AlsaMixerDevice mixer;
  kelvado::PosixFileSystem files;
  // Done before the main form is built, since the phrases and the recording template are looked up
  // in the current folder.
  kelvado::qt::EnterWorkingFolder(files);
  kelvado::HamlibCommandPtt command;
  kelvado::PulseSoundCatalog sound;
  // Empty until the form is built; the callbacks below capture the pointer by reference, so they
  // see the form once it is set.
  std::unique_ptr<kelvado::MainForm> form;
  // The watchdog's report reaches the main form on the event loop, whenever that runs.
  kelvado::LinuxLineGuard guard(serial, io, [&app, &form](uint64_t keying) {
    // Queued on app, so the form is called on the GUI thread whatever thread the guard reports
    // from.
    QMetaObject::invokeMethod(
        &app, [&form, keying] { form->watchdogReleased(keying); }, Qt::QueuedConnection);
  });
  kelvado::LinuxLineGuard::InstallEmergencyRelease();
  kelvado::IniProfile profile(files, kelvado::qt::SettingsFile().toStdString());

  kelvado::qt::SettingsWindow window;
  kelvado::qt::QtShellUi ui(window);
  // Only a kelvado::Error from construction is caught here: it is reported and the program exits
  // with 1.
  try {
    form = std::make_unique<kelvado::MainForm>(
        kelvado::Devices{wave, serial, io, mixer, files, guard, command, sound}, ui,
        window.formWindow(), profile);
  } catch (const kelvado::Error& error) {
    ReportStartupFailure(error);
    return 1;
  }
  // Attached only after construction: until then the shell UI drops key, tray and menu events.
  ui.attach(*form);
  // When a phrase has left the sink, the poll runs at once rather than at its next tick, so
  // that the transmitter is released promptly.
  wave.setEndedHandler([&app, &form] {
    QMetaObject::invokeMethod(
        &app, [&form] { form->Timer.fire(); }, Qt::QueuedConnection);
  });
  window.bind(form->settings(), kelvado::MainFormHandlers(*form));
  kelvado::qt::StationWindow station_window(form->station(), kelvado::StationHandlers(*form));
  ui.attachStationWindow(station_window);

  // Each driver mirrors one of the form's timers; form is declared earlier, so these are destroyed
  // while the form still exists.
  kelvado::qt::TimerDriver poll(form->Timer);
  kelvado::qt::TimerDriver repeat(form->TimerAuto);
  kelvado::qt::TimerDriver hide(form->TimerHide);
  kelvado::qt::TimerDriver lead(form->TimerLead);
  kelvado::qt::TimerDriver tail(form->TimerTail);
  // Logout, SIGTERM and SIGINT end the session in order.
  const auto end_session = [&form] { form->endSession(); };
  kelvado::qt::UnixSignals unix_signals({
      {SIGTERM, end_session},
      {SIGINT, end_session},
      {SIGHUP, end_session},
#ifdef KELVADO_TEST_HOOKS
      // Tests block the event loop as a hung call would.
      {SIGUSR1, kelvado::qt::BlockEventLoopForTests},
#endif
  });
  // The session manager's save request at logout takes the same path as the signals.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&form] { form->endSession(); });

  // Declared after the drivers and signals, so it is destroyed first and clears its station
  // callback while the form is still alive.
  kelvado::qt::LoggerLinks loggers(*form, ui);
  form->start();
  const int status = QApplication::exec();
  // Runs after the loop has returned, while the drivers, the signals and the logger links still
  // exist.
  form->destroy();
  return status;
}
