#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <vector>

#include "mixer/mixer_device.h"

namespace kelvado::win32 {

// Mixer device 0 (or the route's output device's) through the Windows waveform mixer API.
// Opening it lists its destination lines, each destination's source lines (connections) and
// every line's controls, once; lines the driver cannot describe are left out. Control values pass
// as the driver gives them (MIXERCONTROLDETAILS_UNSIGNED, items first and channels inner). Failures
// are silent.
class WaveMixerDevice : public MixerDevice {
 public:
  WaveMixerDevice() = default;
  ~WaveMixerDevice() override;
  WaveMixerDevice(const WaveMixerDevice&) = delete;
  WaveMixerDevice& operator=(const WaveMixerDevice&) = delete;

  int deviceCount() override;
  bool open() override;
  int destinationCount() override;
  int connectionCount(int destination) override;
  int channelCount(const MixerLine& line) override;
  std::vector<MixerControlInfo> controls(const MixerLine& line) override;
  bool getValues(const MixerLine& line, size_t control, int channels,
                 std::vector<uint32_t>& values) override;
  bool setValues(const MixerLine& line, size_t control, int channels,
                 const std::vector<uint32_t>& values) override;
  // The mixer of the route's output device; the system's default device keeps mixer 0. An
  // open mixer is opened again on the new one.
  void setRoute(const SoundRoute& route) override;

 private:
  struct Line {
    int channels = 1;
    std::vector<MIXERCONTROLW> controls;
  };
  struct Destination {
    Line line;
    std::vector<Line> connections;
  };

  void close();
  bool describe(MIXERLINEW& info, DWORD flags, Line& line) const;
  const Line* find(const MixerLine& line) const;
  // The line's control at `index`, or null when there is none.
  const MIXERCONTROLW* control(const MixerLine& line, size_t index) const;
  // A details request of `channels` for the control, `buffer` sized to hold its values.
  MIXERCONTROLDETAILS details(const MIXERCONTROLW& control, int channels,
                              std::vector<MIXERCONTROLDETAILS_UNSIGNED>& buffer) const;

  UINT mixer_id_ = 0;
  HMIXER mixer_ = nullptr;
  std::vector<Destination> destinations_;
};

}  // namespace kelvado::win32
