#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mixer/mixer_presets.h"
#include "ptt/command_ptt.h"
#include "ptt/line_guard.h"
#include "ptt/port_devices.h"
#include "settings/settings_record.h"
#include "station/station_settings.h"

namespace kelvado {

// Keys and releases the transmitter through the chosen serial line or parallel data lines,
// or by a command where the station says so, reading every setting afresh at each call, and
// keeps the ports open or closed. A port is never closed, nor left for another, with the
// transmitter keyed through it. A command that failed to release is tried again at every
// later release; the transmitter never counts as released before it is.
class PttControl {
 public:
  struct Ports {
    SerialPortDevice& serial;
    IoPortDevice& io;
    CommandPtt& command;
  };

  PttControl(SettingsRecord& settings, StationSettings& station, Ports ports, MixerPresets& mixer,
             LineGuard& guard)
      : settings_(settings),
        station_(station),
        serial_(ports.serial),
        io_(ports.io),
        command_(ports.command),
        mixer_(mixer),
        guard_(guard) {}

  void PttOn();
  // Releases the line, then applies the receive preset when chMixer is ticked.
  void PttOff();
  // Releases the line only, never raising: the way out after an error, before a recording
  // and before a port closes.
  void releaseLine() noexcept;
  // Closes the command connection, releasing first; at the end of the program.
  void closeCommand() noexcept;

  void SelectSerialPort();
  void OpenSerialPort();
  void CloseSerialPort();
  void OpenPortDriver();
  void ClosePortDriver();

  // Handlers of the PTT controls of the settings window.
  void cbSerialNumChange();
  void rgSerialClick();
  void rgParallelClick();
  void rgDTRClick() { PttOff(); }
  void rgRTSClick() { PttOff(); }
  void cbInvChange() { PttOff(); }

  const SerialPortChoice& serialPort() const { return port_; }
  bool serialPortOpen() const { return serial_open_; }
  KeyedLines keyedLines() const;
  // The keyed line is to be released within `ms` at the latest, or the guard releases it.
  void limitKeying(int64_t ms, uint64_t keying) { guard_.limit(ms, keying); }
  // Called whenever the transmitter goes from keyed to released.
  std::function<void()> onReleased;

 private:
  // A serial line keyed last time, with the level that releases it.
  struct SerialLine {
    void (SerialPortDevice::*set)(bool asserted);
    std::optional<bool> released_level;  // set while the line is keyed
  };

  // Lets the guard know of a change of the lines while it lives: nested changes count once.
  class LineChange {
   public:
    explicit LineChange(PttControl& ptt);
    ~LineChange();
    LineChange(const LineChange&) = delete;
    LineChange& operator=(const LineChange&) = delete;

   private:
    PttControl& ptt_;
  };

  void driveLine(bool keyed);
  void driveCommand(bool keyed);
  void releaseCommandLeftBehind();
  void driveSerial(bool keyed);
  // Raises the error that tells the operator; a keying first tries the port afresh.
  void reopenVanishedSerial(bool keyed);
  [[noreturn]] void dropVanishedSerial();
  void driveSerialLine(SerialLine& line, bool selected, bool keyed);
  void driveParallel(bool keyed);
  // Releases what was keyed before and is no longer the chosen line: another serial line,
  // another parallel address, or the other kind of port.
  void releaseSerialLeftBehind() noexcept;
  void releaseParallelLeftBehind(std::optional<uint16_t> current_address) noexcept;

  SettingsRecord& settings_;
  StationSettings& station_;
  SerialPortDevice& serial_;
  IoPortDevice& io_;
  CommandPtt& command_;
  MixerPresets& mixer_;
  LineGuard& guard_;
  SerialPortChoice port_;  // COM2 until a port is chosen
  bool serial_open_ = false;
  bool serial_vanished_ = false;  // closed after it went from under the program
  SerialLine dtr_{&SerialPortDevice::setDtr, std::nullopt};
  SerialLine rts_{&SerialPortDevice::setRts, std::nullopt};
  std::optional<KeyedLines::Parallel> keyed_parallel_;
  bool command_keyed_ = false;     // until a release by command succeeded
  CommandPttSetup command_setup_;  // what the command connection was opened with
  int changes_ = 0;                // LineChange nesting
  bool keyed_before_ = false;      // at the start of the outermost change
};

}  // namespace kelvado
