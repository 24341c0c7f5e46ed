/*
 * Fakes for the devices the main form drives. Each logs its calls and fails on demand through
 * public flags. FakeWaveDevice keeps an open flag and a mode that play, record, stop and close
 * move between. Opening a named file needs it to exist on disk, and save writes the recorded
 * samples as a real wave file. FakeMixerDevice holds destinations of lines, each with controls and
 * values, and VirtualClock fires timers one millisecond at a time.
 */
#include "unit/fakes.h"

#include <filesystem>

#include "common/error.h"

#include "unit/wave_fixture.h"

namespace kelvado::test {

// A recording's own file has a unique name; the log calls it by the phrase it is for.
std::string SaveName(const std::string& file) {
  // The name between ~ and the last dot is kept, so "~F1.wav" logs as "<recording of F1>".
  if (!file.starts_with("~")) return file;
  return "<recording of " + file.substr(1, file.rfind('.') - 1) + ">";
}

uint32_t FakeWaveDevice::open(const std::string& name) {
  // An empty name opens a new recording, which fails only when failOpens is set.
  log_.add("open " + (name.empty() ? std::string("<new>") : SaveName(name)));
  // A named open fails when every open is set to fail, when it is the unopenable name, when it is
  // a ~ recording while recording opens fail, or when the file is absent from disk.
  if (failOpens || (!name.empty() && name == unopenable) ||
      (!name.empty() && name.starts_with("~") && failRecordingOpens) ||
      (!name.empty() && !std::filesystem::exists(name)))
    return kFileNotFound;
  isOpen = true;
  element = name;
  mode_ = kModeStopped;
  return 0;
}

uint32_t FakeWaveDevice::close() {
  log_.add("close");
  // A failing close leaves the device open and in its mode.
  if (failCloses) return 263;
  isOpen = false;
  mode_ = kModeNotReady;
  return 0;
}

uint32_t FakeWaveDevice::play() {
  log_.add("play");
  if (!isOpen) return 1;
  if (failPlays) return kPlayFailed;
  mode_ = kModePlaying;
  return 0;
}

uint32_t FakeWaveDevice::record() {
  log_.add("record");
  if (!isOpen) return 1;
  if (failRecords) return kPlayFailed;
  mode_ = kModeRecording;
  return 0;
}

uint32_t FakeWaveDevice::stop() {
  log_.add("stop");
  // Stop only leaves an active mode and always reports success.
  if (IsActiveMode(mode_)) mode_ = kModeStopped;
  return 0;
}

uint32_t FakeWaveDevice::save(const std::string& file) {
  log_.add("save " + SaveName(file));
  if (failSaves) return kSaveFailed;
  WriteWave(file, recordedSamples);
  return 0;
}

uint32_t FakeWaveDevice::mode(uint8_t& mode) {
  if (!isOpen) return 1;
  mode = mode_;
  return 0;
}

uint32_t FakeWaveDevice::length(uint32_t& ms) {
  if (!isOpen) return 1;
  ms = lengthMs;
  return 0;
}

std::optional<std::string> FakeWaveDevice::errorText(uint32_t code) {
  if (code == kFileNotFound) return "Файл не найден";
  if (code == kPlayFailed) return "Устройство занято";
  if (code == kSaveFailed) return "Диск переполнен";
  return std::nullopt;
}

bool FakeSerialPort::namesDevice(const std::string& text) const {
  // An empty prefix matches no text.
  return !devicePrefix.empty() && text.starts_with(devicePrefix);
}

bool FakeSerialPort::open(const SerialPortChoice& port) {
  // A port chosen by number is named from it, so 3 gives COM3.
  const std::string name = port.name.empty() ? "COM" + std::to_string(port.number) : port.name;
  log_.add("serial open " + name);
  if (failOpen || unplugged) return false;
  isOpen = true;
  device = name;
  dtr = rts = true;
  dropLinesOnClose = true;
  return true;
}

void FakeSerialPort::close() {
  log_.add("serial close");
  isOpen = false;
}

void FakeSerialPort::setDtr(bool asserted) {
  log_.add(std::string("DTR ") + (asserted ? "on" : "off"));
  dtr = asserted;
}

void FakeSerialPort::setRts(bool asserted) {
  log_.add(std::string("RTS ") + (asserted ? "on" : "off"));
  rts = asserted;
}

void FakeCommandPtt::open(const CommandPttSetup& wanted) {
  log_.add("command open " + std::to_string(static_cast<int>(wanted.kind)));
  if (failOpen) throw Error("Трансивер не отвечает");
  opened = true;
  setup = wanted;
}

void FakeCommandPtt::close() noexcept {
  if (opened) log_.add("command close");
  opened = false;
}

void FakeCommandPtt::setPtt(bool on) {
  log_.add(std::string("command PTT ") + (on ? "on" : "off"));
  if (failPtt) throw Error("Трансивер не отвечает");
  keyed = on;
}

void FakeIoPort::write(uint16_t port, uint8_t value) {
  char text[32];
  // The port is logged as four hex digits and the value as two, such as "io 0378=01".
  std::snprintf(text, sizeof text, "io %04X=%02X", port, value);
  log_.add(text);
  lastByte[port] = value;
}

FakeMixerDevice::Line& FakeMixerDevice::lineAt(const MixerLine& line) {
  Destination& d = destinations.at(static_cast<size_t>(line.destination));
  // A negative connection means the destination's own line; at() throws on any index out of range.
  return line.connection < 0 ? d.line : d.connections.at(static_cast<size_t>(line.connection));
}

size_t FakeMixerDevice::addControl(Line& line, MixerControlInfo info,
                                   std::vector<uint32_t> values) {
  line.controls.push_back(info);
  line.values.push_back(std::move(values));
  line.unreadable.push_back(false);
  return line.controls.size() - 1;
}

bool FakeMixerDevice::getValues(const MixerLine& line, size_t control, int channels,
                                std::vector<uint32_t>& values) {
  Line& l = lineAt(line);
  if (l.unreadable.at(control)) return false;
  const MixerControlInfo& info = l.controls.at(control);
  // A control gives one value per channel and item, or per channel when it has no items. Stored
  // values are padded with the last one, or 0 when none are stored, so two channels with {5}
  // stored read {5, 5}.
  const size_t count = static_cast<size_t>(channels) * (info.items ? info.items : 1);
  values = l.values.at(control);
  values.resize(count, values.empty() ? 0 : values.back());
  return true;
}

bool FakeMixerDevice::setValues(const MixerLine& line, size_t control, int,
                                const std::vector<uint32_t>& values) {
  // Logged as destination, connection, control and values, such as "mixer 0,-1#1=1".
  std::string call = "mixer " + std::to_string(line.destination) + "," +
                     std::to_string(line.connection) + "#" + std::to_string(control) + "=";
  for (size_t i = 0; i < values.size(); ++i) call += (i ? " " : "") + std::to_string(values[i]);
  log_.add(call);
  lineAt(line).values.at(control) = values;
  return true;
}

FakeMixerDevice::Line StandardLine(uint32_t left, uint32_t right, bool muted) {
  FakeMixerDevice::Line line;
  // A volume control holding left and right, and a uniform mute control holding one value.
  line.controls = {{kControlTypeVolume, 0, 0}, {kControlTypeMute, kControlFlagUniform, 0}};
  line.values = {{left, right}, {muted ? 1u : 0u}};
  line.unreadable = {false, false};
  return line;
}

int FakePhraseUi::confirmRecord() {
  log_.add("confirm dialog");
  ++dialogsShown;
  // With no queued answer, the dialog returns kModalYes; dialogsShown counts every call.
  if (answers.empty()) return kModalYes;
  Answer answer = answers.front();
  answers.erase(answers.begin());
  if (answer.whileOpen) answer.whileOpen();
  return answer.result;
}

}  // namespace kelvado::test

namespace kelvado::test {

// Each timer is first due one interval from now. onChange reschedules it by index, which stays
// valid because entries are only appended.
void VirtualClock::add(Timer& timer) {
  const size_t index = entries_.size();
  entries_.push_back({&timer, now_ + timer.interval()});
  timer.onChange = [this, index] {
    entries_[index].due = now_ + entries_[index].timer->interval();
  };
}

// Time moves one millisecond at a time, and each tick checks every running timer in the order
// added. The due time is set before fire, so a timer whose interval changes inside fire gets the
// new due time from onChange.
void VirtualClock::advance(int ms) {
  for (int i = 0; i < ms; ++i) {
    ++now_;
    for (size_t k = 0; k < entries_.size(); ++k) {
      Entry& e = entries_[k];
      if (!e.timer->running() || e.due > now_) continue;
      e.due = now_ + e.timer->interval();
      e.timer->fire();
    }
  }
}

}  // namespace kelvado::test
