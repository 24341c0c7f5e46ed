/*
 * Lists wave output and input devices by their driver names and maps a name back to its current
 * device number. Each lookup enumerates the devices afresh, so a number reflects the devices
 * present at that call.
 */
#include "devices/wave_sound_catalog.h"

#include <windows.h>

#include <mmsystem.h>

#include <utility>

#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// Each device the driver describes, with its number.
using Numbered = std::vector<std::pair<unsigned, std::string>>;

Numbered Outputs() {
  Numbered devices;
  // Devices whose capabilities cannot be read are left out, so the list can skip numbers.
  for (UINT id = 0; id < waveOutGetNumDevs(); ++id) {
    WAVEOUTCAPSW caps = {};
    if (waveOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
      devices.emplace_back(id, Narrow(caps.szPname));
  }
  return devices;
}

Numbered Inputs() {
  Numbered devices;
  for (UINT id = 0; id < waveInGetNumDevs(); ++id) {
    WAVEINCAPSW caps = {};
    if (waveInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
      devices.emplace_back(id, Narrow(caps.szPname));
  }
  return devices;
}

std::vector<SoundDevice> Described(const Numbered& devices) {
  std::vector<SoundDevice> described;
  // The driver name fills both fields of each SoundDevice.
  for (const auto& [id, name] : devices) described.push_back({name, name});
  return described;
}

std::optional<unsigned> NumberOf(const Numbered& devices, const std::string& name) {
  // An empty name, the system default, gives no number without enumerating.
  if (name.empty()) return std::nullopt;
  for (const auto& [id, device] : devices) {
    // When two devices share a name, the lowest number wins.
    if (device == name) return id;
  }
  return std::nullopt;
}

}  // namespace

std::vector<SoundDevice> WaveSoundCatalog::outputs() {
  return Described(Outputs());
}

std::vector<SoundDevice> WaveSoundCatalog::inputs() {
  return Described(Inputs());
}

std::optional<unsigned> WaveOutputNumber(const std::string& name) {
  return NumberOf(Outputs(), name);
}

std::optional<unsigned> WaveInputNumber(const std::string& name) {
  return NumberOf(Inputs(), name);
}

}  // namespace kelvado::win32
