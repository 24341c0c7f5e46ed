#include "ptt/ptt_control.h"

#include "common/error.h"

namespace kelvado {

namespace {

std::string SerialPortName(const SerialPortChoice& port) {
  return port.name.empty() ? "COM" + std::to_string(port.number) : port.name;
}

}  // namespace

PttControl::LineChange::LineChange(PttControl& ptt) : ptt_(ptt) {
  if (ptt_.changes_++ != 0) return;
  ptt_.guard_.changing();
  ptt_.keyed_before_ = ptt_.keyedLines().any();
}

PttControl::LineChange::~LineChange() {
  if (--ptt_.changes_ != 0) return;
  const KeyedLines now = ptt_.keyedLines();
  ptt_.guard_.changed(now);
  if (ptt_.keyed_before_ && !now.any() && ptt_.onReleased) ptt_.onReleased();
}

void PttControl::driveLine(bool keyed) {
  const LineChange change(*this);
  if (station_.pttKind() != PttKind::Ports) {
    releaseSerialLeftBehind();
    releaseParallelLeftBehind(std::nullopt);
    driveCommand(keyed);
    return;
  }
  releaseCommandLeftBehind();
  if (settings_.serialMode()) {
    releaseParallelLeftBehind(std::nullopt);
    driveSerial(keyed);
  } else {
    releaseSerialLeftBehind();
    driveParallel(keyed);
  }
}

KeyedLines PttControl::keyedLines() const {
  return KeyedLines{dtr_.released_level, rts_.released_level, keyed_parallel_, command_keyed_};
}

// The connection follows the station's settings: opened at the first use, again after a
// change of them.
void PttControl::driveCommand(bool keyed) {
  const CommandPttSetup setup = station_.commandPtt();
  if (!command_.isOpen() || setup != command_setup_) {
    releaseCommandLeftBehind();
    command_.close();
    command_setup_ = setup;
    command_.open(setup);
  }
  if (keyed) command_keyed_ = true;  // counts as keyed from the attempt on
  command_.setPtt(keyed);
  command_keyed_ = keyed;
}

void PttControl::releaseCommandLeftBehind() {
  if (!command_keyed_ || !command_.isOpen()) return;
  command_.setPtt(false);
  command_keyed_ = false;
}

void PttControl::closeCommand() noexcept {
  const LineChange change(*this);
  try {
    releaseCommandLeftBehind();
  } catch (...) {
    // Released or not, the connection goes; the rig library releases on closing where it can.
  }
  command_.close();
  command_keyed_ = false;
}

void PttControl::driveSerial(bool keyed) {
  if (serial_vanished_) reopenVanishedSerial(keyed);
  if (!serial_open_) return;
  driveSerialLine(dtr_, settings_.rgDTR.selected(), keyed);
  driveSerialLine(rts_, settings_.rgRTS.selected(), keyed);
  serial_.setDropLinesOnClose(!settings_.inverted());
  if (serial_.vanished()) dropVanishedSerial();
}

// The adapter plugged in again comes back under its name; until then a phrase is not sent
// with nothing keyed for it.
void PttControl::reopenVanishedSerial(bool keyed) {
  serial_open_ = serial_.open(port_);
  serial_vanished_ = !serial_open_;
  if (serial_vanished_ && keyed)
    throw Error("Последовательный порт " + SerialPortName(port_) +
                " недоступен: передатчик не включён. Подключите порт и повторите.");
}

// Its lines went with it: nothing is keyed any more, and the descriptor is let go.
void PttControl::dropVanishedSerial() {
  dtr_.released_level.reset();
  rts_.released_level.reset();
  serial_.close();
  serial_open_ = false;
  serial_vanished_ = true;
  throw Error("Последовательный порт " + SerialPortName(port_) +
              " пропал: передатчик им больше не управляется. Подключите порт снова.");
}

// A line that is not selected keeps its level, unless it was left keyed.
void PttControl::driveSerialLine(SerialLine& line, bool selected, bool keyed) {
  if (!selected) {
    if (line.released_level) (serial_.*line.set)(*line.released_level);
    line.released_level.reset();
    return;
  }
  // Each line reads the inversion on its own, as the operator may have just changed it.
  const bool inverted = settings_.inverted();
  (serial_.*line.set)(keyed != inverted);
  line.released_level = keyed ? std::optional<bool>(inverted) : std::nullopt;
}

void PttControl::releaseSerialLeftBehind() noexcept {
  const LineChange change(*this);
  for (SerialLine* line : {&dtr_, &rts_}) {
    if (line->released_level && serial_open_) (serial_.*line->set)(*line->released_level);
    line->released_level.reset();
  }
}

void PttControl::driveParallel(bool keyed) {
  uint16_t address;
  try {
    address = static_cast<uint16_t>(settings_.parallelAddress() & 0xFFFF);
  } catch (const ConversionError&) {
    // An address being retyped keys nothing new, but what was keyed is released at once.
    releaseParallelLeftBehind(std::nullopt);
    throw;
  }
  releaseParallelLeftBehind(address);
  const uint8_t mask = settings_.dataBitMask();
  const bool inverted = settings_.inverted();
  const uint8_t released = inverted ? mask : 0;
  io_.write(address, keyed != inverted ? mask : 0);
  if (keyed) {
    keyed_parallel_ = KeyedLines::Parallel{address, released};
  } else {
    keyed_parallel_.reset();
  }
}

void PttControl::releaseParallelLeftBehind(std::optional<uint16_t> current_address) noexcept {
  if (!keyed_parallel_ || keyed_parallel_->address == current_address) return;
  const LineChange change(*this);
  io_.write(keyed_parallel_->address, keyed_parallel_->released);
  keyed_parallel_.reset();
}

void PttControl::PttOn() {
  driveLine(true);
}

void PttControl::PttOff() {
  driveLine(false);
  if (settings_.chMixer.ticked()) mixer_.applyPreset(mixer_.MixerReceive);
}

void PttControl::releaseLine() noexcept {
  try {
    driveLine(false);
  } catch (...) {
    // An address that does not convert keyed nothing new; a command that failed stays
    // marked keyed and is tried again at the next release.
  }
}

void PttControl::SelectSerialPort() {
  if (serial_open_) return;
  const std::string& text = settings_.cbSerialNum.text();
  if (serial_.namesDevice(text)) {
    port_.name = text;
  } else if (const auto number = settings_.serialPortNumber()) {
    port_ = SerialPortChoice{*number, ""};
  }
}

void PttControl::OpenSerialPort() {
  if (serial_open_) return;
  serial_open_ = serial_.open(port_);
  if (serial_open_) serial_vanished_ = false;
}

void PttControl::CloseSerialPort() {
  if (!serial_open_) return;
  releaseSerialLeftBehind();
  serial_.close();
  serial_open_ = false;
}

void PttControl::OpenPortDriver() {
  io_.open();
}

void PttControl::ClosePortDriver() {
  releaseParallelLeftBehind(std::nullopt);
  io_.close();
}

void PttControl::cbSerialNumChange() {
  if (!settings_.serialMode()) return;
  CloseSerialPort();
  SelectSerialPort();
  OpenSerialPort();
  PttOff();
}

void PttControl::rgSerialClick() {
  SelectSerialPort();
  OpenSerialPort();
  PttOff();
}

void PttControl::rgParallelClick() {
  CloseSerialPort();
}

}  // namespace kelvado
