/*
 * Runs the keyer's main window. It owns the device wrappers, the settings and station records and
 * the controllers built on them, and routes timer ticks, menu clicks, hot keys and button clicks
 * to them. Most actions go through guarded, which turns an exception into an error box, or into a
 * log entry once the session is ending. The window moves between the states ShownAtStart, Shown,
 * Hidden and Ending. start must run after construction, closing ends in endProgram or endSession,
 * and destroy releases the devices at most once.
 */
#include "shell/main_form.h"

#include <array>
#include <exception>

#include "common/error.h"
#include "shell/error_text.h"

namespace kelvado {

// ptt_, controller_ and storage_ keep references to sibling members; members are built in
// declaration order, whatever the order of this list.
MainForm::MainForm(Devices devices, ShellUi& ui, FormWindow& window, ProfileStore& profile)
    : ui_(ui),
      wave_(devices.wave),
      mixer_device_(devices.mixer),
      sound_(devices.sound),
      command_(devices.command),
      profile_(profile),
      player_(devices.wave),
      mixer_(devices.mixer),
      presets_(mixer_, devices.files),
      ptt_(settings_, station_, {devices.serial, devices.io, devices.command}, presets_,
           devices.guard),
      controller_(settings_, player_, ptt_, presets_, {TimerAuto, TimerLead, TimerTail}, *this,
                  devices.files, {station_, devices.sound}),
      hot_keys_(ui),
      storage_(settings_, window, profile) {
  // The player opens the device before anything else can run; without it the program
  // cannot start, and the error leaves the constructor.
  player_.open();
  // Hot keys and the tray icon are set up only after the device opened; destroy releases both.
  hot_keys_.registerAll();
  ui_.showTrayIcon(0);
  // Controller ticks run guarded, so a failing tick shows an error instead of propagating out of
  // the handler. TimerHide's handler is not guarded.
  Timer.onTimer = [this] { guarded([this] { controller_.TimerTimer(); }); };
  TimerAuto.onTimer = [this] { guarded([this] { controller_.TimerAutoTimer(); }); };
  TimerLead.onTimer = [this] { guarded([this] { controller_.TimerLeadTimer(); }); };
  TimerTail.onTimer = [this] { guarded([this] { controller_.TimerTailTimer(); }); };
  TimerHide.onTimer = [this] { TimerHideTimer(); };
}

MainForm::~MainForm() {
  destroy();
}

// Returns whether the operation completed. Only std::exception is caught; anything else propagates
// to the caller.
bool MainForm::guarded(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& error) {
    report(error.what());
    return false;
  }
}

void MainForm::report(const std::string& error) {
  // No box is shown once the session is ending; the error goes to the log instead.
  if (session_ending_) {
    ui_.logError(error);
  } else {
    ui_.showError(ErrorBoxText(error));
  }
}

void MainForm::start() {
  // showWindow sets the state to Shown, so ShownAtStart is set after it. The first TimerHide tick
  // then hides the window only if nothing changed the state in the meantime.
  FormCreate();
  showWindow();
  state_ = WindowState::ShownAtStart;
  TimerHide.setEnabled(true);
}

// A step that fails is reported and the next one still runs: a bad colour in the settings
// file or an unreadable preset must not leave the ports closed and the transmitter unkeyed.
void MainForm::FormCreate() {
  guarded([this] { storage_.RestoreSettings(); });
  // Loaded before sound is routed and onStationChanged runs, so both see the file's values. This
  // step is not guarded, so its exceptions leave FormCreate.
  station_.load(profile_);
  routeSound();
  if (onStationChanged) onStationChanged();
  if (presets_.deviceCount() >= 1) guarded([this] { presets_.loadPresets(); });
  guarded([this] {
    ptt_.OpenPortDriver();
    // In serial mode the port is closed, reselected and reopened to match the restored settings;
    // PttOff runs afterwards in either mode.
    if (settings_.serialMode()) {
      ptt_.CloseSerialPort();
      ptt_.SelectSerialPort();
      ptt_.OpenSerialPort();
    }
    ptt_.PttOff();
  });
}

void MainForm::TimerHideTimer() {
  TimerHide.setEnabled(false);
  // A window that the user opened or closed since start is left as it is.
  if (state_ != WindowState::ShownAtStart) return;
  ui_.hideWindow();
  state_ = WindowState::Hidden;
}

void MainForm::showWindow() {
  // The window opens with what the settings file holds; a failed restore still shows it.
  // One already shown is only brought to the front.
  if (!ui_.windowVisible()) guarded([this] { storage_.onShowing(); });
  ui_.showWindow();
  state_ = WindowState::Shown;
}

bool MainForm::closeRequest() {
  const bool saved = guarded([this] { storage_.onCloseQuery(); });
  // A failed save cancels closing while the window is visible; with the window hidden, the program
  // ends anyway.
  if (!saved && ui_.windowVisible()) return false;
  return FormClose();
}

bool MainForm::FormClose() {
  // Closing a visible window only hides it and returns false; closing while hidden ends the
  // program and returns true.
  if (ui_.windowVisible()) {
    ui_.hideWindow();
    state_ = WindowState::Hidden;
    return false;
  }
  endProgram();
  return true;
}

void MainForm::endSession() {
  // Runs at most once, and not at all after endProgram has set Ending.
  if (state_ == WindowState::Ending) return;
  // Set first, so errors from every following step are logged rather than shown.
  session_ending_ = true;
  state_ = WindowState::Ending;
  finishWork();
  guarded([this] { storage_.onCloseQuery(); });
  if (ui_.windowVisible()) ui_.hideWindow();
  guarded([this] { ptt_.ClosePortDriver(); });
  ui_.quit();
}

// Each step runs even when one before it failed: the program always ends, and the
// transmitter is never left keyed.
void MainForm::finishWork() {
  guarded([this] { controller_.StopAll(); });
  ptt_.releaseLine();
  if (presets_.deviceCount() >= 1) guarded([this] { presets_.savePresets(); });
}

void MainForm::endProgram() {
  // Set first, so a later endSession returns at once.
  state_ = WindowState::Ending;
  finishWork();
  guarded([this] { ptt_.ClosePortDriver(); });
  ui_.quit();
}

void MainForm::destroy() {
  // The destructor also calls destroy, so a second call does nothing.
  if (destroyed_) return;
  destroyed_ = true;
  guarded([this] { storage_.onDestroy(); });
  player_.close();
  hot_keys_.releaseAll();
  ui_.removeTrayIcon();
  ptt_.releaseLine();
  ptt_.CloseSerialPort();
  ptt_.closeCommand();
}

void MainForm::watchdogReleased(uint64_t keying) {
  guarded([this, keying] { controller_.watchdogReleased(keying); });
}

void MainForm::TrayIconClick(MouseButton button, int x, int y) {
  switch (button) {
    case MouseButton::Left:
      mnOnOffClick();
      break;
    case MouseButton::Right:
      // The menu opens 10 pixels up and to the left of the click point.
      ui_.popupMenu(x - 10, y - 10);
      break;
    case MouseButton::Middle:
      break;
  }
}

void MainForm::menuClick(const std::string& name) {
  static const std::pair<const char*, void (MainForm::*)()> kHandlers[] = {
      {"mnOnOff", &MainForm::mnOnOffClick}, {"mnF1", &MainForm::mnF1Click},
      {"mnF2", &MainForm::mnF2Click},       {"mnF3", &MainForm::mnF3Click},
      {"mnF4", &MainForm::mnF4Click},       {"mnF5", &MainForm::mnF5Click},
      {"mnF6", &MainForm::mnF6Click},       {"mnF7", &MainForm::mnF7Click},
      {"mnF8", &MainForm::mnF8Click},       {"mnF9", &MainForm::mnF9Click},
      {"mnSetup", &MainForm::mnSetupClick}, {"mnStation", &MainForm::mnStationClick},
      {"mnAbout", &MainForm::mnAboutClick}, {"mnExit", &MainForm::mnExitClick},
  };
  for (auto [entry, handler] : kHandlers) {
    // A handler runs only while its menu entry is enabled. The entry is looked up only for a known
    // name, and an unknown name does nothing.
    if (name == entry && menu_.entry(name).enabled) (this->*handler)();
  }
}

void MainForm::hotKey(int id) {
  static constexpr std::array<void (MainForm::*)(), kHotKeyCount> kHandlers = {
      &MainForm::AMHotKeys1HotKeys0HotKey, &MainForm::AMHotKeys1HotKeys1HotKey,
      &MainForm::AMHotKeys1HotKeys2HotKey, &MainForm::AMHotKeys1HotKeys3HotKey,
      &MainForm::AMHotKeys1HotKeys4HotKey, &MainForm::AMHotKeys1HotKeys5HotKey,
      &MainForm::AMHotKeys1HotKeys6HotKey, &MainForm::AMHotKeys1HotKeys7HotKey,
      &MainForm::AMHotKeys1HotKeys8HotKey, &MainForm::HotKeysHotKeys9HotKey,
      &MainForm::HotKeysHotKeys10HotKey,
  };
  // Ids out of range, or not registered, are ignored before the table is indexed.
  if (id < 0 || id >= kHotKeyCount || !hot_keys_.registered(id)) return;
  (this->*kHandlers[static_cast<size_t>(id)])();
}

void MainForm::play(int slot) {
  guarded([this, slot] { controller_.PlayPhrase(slot); });
}

void MainForm::record(int slot) {
  guarded([this, slot] { controller_.RecordPhrase(slot); });
}

void MainForm::stop() {
  guarded([this] { controller_.StopAll(); });
}

void MainForm::mnOnOffClick() {
  guarded([this] {
    // The check mark follows whether the recorder is on. When enabling or disabling throws, the
    // mark stays unchanged, but menuChanged still runs.
    MenuEntry& on_off = menu_.entry("mnOnOff");
    if (on_off.checked) {
      DisableRecorder();
      on_off.checked = false;
    } else {
      EnableRecorder();
      on_off.checked = true;
    }
  });
  ui_.menuChanged();
}

void MainForm::setRecorderEntries(bool enabled) {
  // Sets the enabled flag of entries mnF1 to mnF9.
  for (int n = 1; n <= 9; ++n) menu_.entry("mnF" + std::to_string(n)).enabled = enabled;
}

void MainForm::DisableRecorder() {
  controller_.StopAll();
  // Only ids 0 to 9 are switched off; higher ids keep their state.
  for (int id = 0; id <= 9; ++id) hot_keys_.setEnabled(id, false);
  setRecorderEntries(false);
  controller_.IconState = kIconSwitchedOff;
  // The serial port closes while the recorder is off; EnableRecorder reopens it only in serial
  // mode.
  ptt_.CloseSerialPort();
}

void MainForm::EnableRecorder() {
  for (int id = 0; id <= 9; ++id) hot_keys_.setEnabled(id, true);
  setRecorderEntries(true);
  controller_.IconState = 0;
  ptt_.SelectSerialPort();
  if (settings_.serialMode()) ptt_.OpenSerialPort();
  ptt_.PttOff();
}

void MainForm::mnSetupClick() {
  showWindow();
}

void MainForm::mnStationClick() {
  station_.listDevices(sound_.outputs(), sound_.inputs());
  station_.cbRigModel.setItems(command_.rigModels());
  ui_.showStationWindow();
}

void MainForm::btStationSaveClick() {
  try {
    // When saving throws, the station window stays open and onStationChanged is not called.
    station_.save(profile_, FormStorageSetup().iniFileName);
  } catch (const std::exception& error) {
    report(error.what());
    return;
  }
  ui_.hideStationWindow();
  if (onStationChanged) onStationChanged();
}

void MainForm::routeSound() {
  // The wave device and the mixer follow the same route; each sound-device change calls this
  // again.
  wave_.setRoute(station_.route());
  mixer_device_.setRoute(station_.route());
}

void MainForm::cbSoundOutChange() {
  station_.cbSoundOutChange();
  routeSound();
}

void MainForm::cbSoundInChange() {
  station_.cbSoundInChange();
  routeSound();
}

void MainForm::rgPttKindClick() {
  guarded([this] { ptt_.PttOff(); });
}

void MainForm::mnAboutClick() {
  ui_.showAboutDialog();
}

void MainForm::mnExitClick() {
  closeRequest();
}

void MainForm::btSaveClick() {
  try {
    // Unlike report, this always shows the box, even while the session is ending, and on failure
    // the window stays open.
    storage_.SaveSettings();
  } catch (const std::exception& error) {
    ui_.showError(ErrorBoxText(error.what()));
    return;
  }
  ui_.hideWindow();
  state_ = WindowState::Hidden;
}

void MainForm::cbSerialNumChange() {
  guarded([this] { ptt_.cbSerialNumChange(); });
}
void MainForm::cbInvChange() {
  guarded([this] { ptt_.cbInvChange(); });
}
void MainForm::rgSerialClick() {
  guarded([this] { ptt_.rgSerialClick(); });
}
void MainForm::rgParallelClick() {
  guarded([this] { ptt_.rgParallelClick(); });
}
void MainForm::rgDTRClick() {
  guarded([this] { ptt_.rgDTRClick(); });
}
void MainForm::rgRTSClick() {
  guarded([this] { ptt_.rgRTSClick(); });
}
void MainForm::sbMixerReciveClick() {
  presets_.sbMixerReciveClick();
}
void MainForm::sbMixerPlayClick() {
  presets_.sbMixerPlayClick();
}
void MainForm::sbMixerRecClick() {
  presets_.sbMixerRecClick();
}

}  // namespace kelvado
