#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <chrono>
#include <optional>
#include <string>

#include "devices/driver_copies.h"
#include "phrases/wave_device.h"

namespace kelvado::win32 {

// The Windows MCI wave-audio device, one command per call with exactly the player's flags:
// open (type "WaveAudio", the element also when empty), close, play and record with
// MCI_NOTIFY only, stop and save with MCI_WAIT, and the status mode. Completion notices go to
// a message-only window of the device and are not used: the mode tells when a sound ends.
// The driver is given a private copy of each file it opens (DriverCopies); a save writes the
// named file itself.
class MciWaveDevice : public WaveAudioDevice {
 public:
  MciWaveDevice();
  ~MciWaveDevice() override;
  MciWaveDevice(const MciWaveDevice&) = delete;
  MciWaveDevice& operator=(const MciWaveDevice&) = delete;

  uint32_t open(const std::string& element) override;
  uint32_t close() override;
  uint32_t play() override;
  uint32_t record() override;
  uint32_t stop() override;
  uint32_t save(const std::string& file) override;
  uint32_t mode(uint8_t& mode) override;
  // MCI_STATUS_LENGTH in the device's own time format, milliseconds.
  uint32_t length(uint32_t& ms) override;
  // mciGetErrorString's text for the code.
  std::optional<std::string> errorText(uint32_t code) override;
  // The devices the next opens play on and record from. A device other than the system's
  // default is set on the open device with MCI_SET (MCI_WAVE_OUTPUT, MCI_WAVE_INPUT); the
  // default needs no command.
  void setRoute(const SoundRoute& route) override { route_ = route; }

 private:
  // Wine's wave driver can crash a later play or record when a save or close follows the
  // stop of a recording at once; a short wait after that stop avoids it and does no harm.
  void settleAfterRecording();

  HWND callback_window_ = nullptr;
  MCIDEVICEID device_ = 0;
  // Sets the route's devices on the device just opened.
  void applyRoute();

  SoundRoute route_;
  DriverCopies copies_;
  std::wstring held_copy_;  // what the driver holds for the open element
  bool recording_ = false;  // a record command runs, as far as this device knows
  std::optional<std::chrono::steady_clock::time_point> recording_stopped_;
};

}  // namespace kelvado::win32
