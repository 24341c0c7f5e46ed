#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/timer.h"
#include "mixer/mixer_device.h"
#include "phrases/phrase_controller.h"
#include "phrases/wave_device.h"
#include "ptt/command_ptt.h"
#include "ptt/line_guard.h"
#include "ptt/port_devices.h"
#include "station/sound_route.h"

namespace kelvado::test {

// Every device call in order, across all fakes that share it.
struct CallLog {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

inline constexpr uint32_t kFileNotFound = 275;
inline constexpr uint32_t kPlayFailed = 6;
inline constexpr uint32_t kSaveFailed = 7;

// How the device log names a file: a recording's own file as "<recording of F1.wav>".
std::string SaveName(const std::string& file);

// A wave-audio device whose playback ends when the test says so, and whose save writes a
// real wave file of `recordedSamples`.
class FakeWaveDevice : public WaveAudioDevice {
 public:
  explicit FakeWaveDevice(CallLog& log) : log_(log) {}

  uint32_t open(const std::string& element) override;
  uint32_t close() override;
  uint32_t play() override;
  uint32_t record() override;
  uint32_t stop() override;
  uint32_t save(const std::string& file) override;
  uint32_t mode(uint8_t& mode) override;
  uint32_t length(uint32_t& ms) override;
  void setRoute(const SoundRoute& chosen) override { route = chosen; }
  SoundRoute route;
  std::optional<std::string> errorText(uint32_t code) override;

  // Playback ends by itself, leaving the device in `mode` (stopped, or not ready when the
  // device went away).
  void finishPlayback(uint8_t mode = kModeStopped) { mode_ = mode; }

  std::vector<int16_t> recordedSamples = std::vector<int16_t>(100, 0);
  uint32_t lengthMs = 1000;  // of any element
  bool failOpens = false;
  bool failRecordingOpens = false;  // a recording's own file fails to open
  std::string unopenable;           // an element that fails to open
  bool failCloses = false;
  bool failPlays = false;
  bool failRecords = false;
  bool failSaves = false;
  bool isOpen = false;
  std::string element;
  uint8_t currentMode() const { return mode_; }

 private:
  CallLog& log_;
  uint8_t mode_ = kModeNotReady;
};

class FakeSerialPort : public SerialPortDevice {
 public:
  explicit FakeSerialPort(CallLog& log) : log_(log) {}
  bool namesDevice(const std::string& text) const override;
  bool open(const SerialPortChoice& port) override;
  void close() override;
  void setDtr(bool asserted) override;
  void setRts(bool asserted) override;
  void setDropLinesOnClose(bool drop) override { dropLinesOnClose = drop; }
  bool vanished() const override { return isOpen && unplugged; }

  std::string devicePrefix;  // typed names with it name a device ("/dev/" on Linux)
  bool failOpen = false;
  bool unplugged = false;  // the device is gone: it does not open, and an open one is dead
  bool isOpen = false;
  bool dtr = false, rts = false;
  bool dropLinesOnClose = false;
  std::string device;  // "COM1" for a port number

 private:
  CallLog& log_;
};

// Keeps what it was told is keyed, and the limit of the keying on the test's clock.
class FakeLineGuard : public LineGuard {
 public:
  void changing() override { ++changes; }
  void changed(const KeyedLines& lines) override {
    --changes;
    keyed = lines;
    if (!lines.any()) deadline.reset();
  }
  void limit(int64_t ms, uint64_t limited) override {
    deadline = now() + ms;
    keying = limited;
  }

  std::function<int64_t()> now = [] { return int64_t{0}; };
  KeyedLines keyed;
  std::optional<int64_t> deadline;  // when the watchdog would release, on `now`'s clock
  uint64_t keying = 0;
  int changes = 0;  // open changes: 0 between them
};

// PTT by command as a rig would take it: every call logged, failures on demand.
class FakeCommandPtt : public CommandPtt {
 public:
  explicit FakeCommandPtt(CallLog& log) : log_(log) {}
  void open(const CommandPttSetup& setup) override;
  void close() noexcept override;
  bool isOpen() const override { return opened; }
  void setPtt(bool keyed) override;
  std::vector<std::string> rigModels() override { return {"1  Hamlib Dummy"}; }

  bool failOpen = false;
  bool failPtt = false;
  bool opened = false;
  bool keyed = false;
  CommandPttSetup setup;

 private:
  CallLog& log_;
};

// The system's sound devices, as the test lists them.
class FakeSoundCatalog : public SoundDeviceCatalog {
 public:
  std::vector<SoundDevice> outputs() override { return outputList; }
  std::vector<SoundDevice> inputs() override { return inputList; }
  std::vector<SoundDevice> outputList, inputList;
};

class FakeIoPort : public IoPortDevice {
 public:
  explicit FakeIoPort(CallLog& log) : log_(log) {}
  void open() override { log_.add("io open"); }
  void close() override { log_.add("io close"); }
  void write(uint16_t port, uint8_t value) override;

  std::map<uint16_t, uint8_t> lastByte;

 private:
  CallLog& log_;
};

// A mixer built by the test: destinations with their own controls, and connections.
class FakeMixerDevice : public MixerDevice {
 public:
  struct Line {
    int channels = 2;
    std::vector<MixerControlInfo> controls;
    std::vector<std::vector<uint32_t>> values;  // per control
    std::vector<bool> unreadable;               // per control
  };
  struct Destination {
    Line line;
    std::vector<Line> connections;
  };

  explicit FakeMixerDevice(CallLog& log) : log_(log) {}

  int deviceCount() override { return devices; }
  bool open() override { return !failOpen; }
  int destinationCount() override { return static_cast<int>(destinations.size()); }
  int connectionCount(int d) override {
    return static_cast<int>(destinations.at(static_cast<size_t>(d)).connections.size());
  }
  int channelCount(const MixerLine& line) override { return lineAt(line).channels; }
  std::vector<MixerControlInfo> controls(const MixerLine& line) override {
    return lineAt(line).controls;
  }
  bool getValues(const MixerLine& line, size_t control, int channels,
                 std::vector<uint32_t>& values) override;
  bool setValues(const MixerLine& line, size_t control, int channels,
                 const std::vector<uint32_t>& values) override;
  void refresh() override {
    ++refreshes;
    if (onRefresh) onRefresh();
  }

  Line& lineAt(const MixerLine& line);
  // Adds a control with its initial values; returns its index.
  size_t addControl(Line& line, MixerControlInfo info, std::vector<uint32_t> values);

  int devices = 1;
  bool failOpen = false;
  std::vector<Destination> destinations;
  int refreshes = 0;
  std::function<void()> onRefresh;  // the system changes what the mixer acts on

 private:
  CallLog& log_;
};

// A standard line: volume fader (two channels) and mute switch, both uniform where asked.
FakeMixerDevice::Line StandardLine(uint32_t left, uint32_t right, bool muted);

class FakePhraseUi : public PhraseUi {
 public:
  explicit FakePhraseUi(CallLog& log) : log_(log) {}
  int confirmRecord() override;
  void showTrayIcon(int index) override { icon = index; }

  // Answers for the next dialogs, first first; each may run an action while "open".
  struct Answer {
    int result = kModalYes;
    std::function<void()> whileOpen;
  };
  std::vector<Answer> answers;
  int icon = -1;
  int dialogsShown = 0;

 private:
  CallLog& log_;
};

}  // namespace kelvado::test

namespace kelvado::test {

// Runs core timers on virtual time: enabling a timer or changing its interval restarts its
// period, as a real timer does.
class VirtualClock {
 public:
  void add(Timer& timer);
  void advance(int ms);
  int64_t now() const { return now_; }

 private:
  struct Entry {
    Timer* timer;
    int64_t due;
  };
  std::vector<Entry> entries_;
  int64_t now_ = 0;
};

}  // namespace kelvado::test
