#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "devices/pulse_connection.h"
#include "devices/pulse_device_lookup.h"
#include "mixer/mixer_device.h"

namespace kelvado {

// The sound server's own mixer of the devices that carry the phrases, seen as mixer device
// 0. Destination 0 is playback, with one connection: the sink that phrases play on.
// Destination 1 is capture, with one connection: the source they are recorded from. Each has
// a volume fader (one channel for a mono device, else its left and right sides) and a mute
// switch: the device's own volume and mute on the server. Values are the server's raw
// volumes (65536 is 100 %), read and written unchanged.
//
// Which sink and source: the route's chosen ones, else the server's defaults, looked up anew
// at each refresh (each capture and apply), so that a device that became the default since
// the keyer started is the one set. A device that is missing, or a server that does not
// answer within the bound, leaves its connection out until the next refresh. Changes are sent
// without waiting: the server carries them out in order, before any stream the keyer starts
// after them.
class PulseMixerDevice : public MixerDevice {
 public:
  // The connection outlives the device. `timeout` bounds each refresh.
  explicit PulseMixerDevice(PulseConnection& connection,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(500))
      : connection_(connection), timeout_(timeout) {}

  int deviceCount() override { return 1; }
  bool open() override { return true; }
  int destinationCount() override { return 2; }
  int connectionCount(int destination) override;
  int channelCount(const MixerLine& line) override;
  std::vector<MixerControlInfo> controls(const MixerLine& line) override;
  bool getValues(const MixerLine& line, size_t control, int channels,
                 std::vector<uint32_t>& values) override;
  bool setValues(const MixerLine& line, size_t control, int channels,
                 const std::vector<uint32_t>& values) override;
  void setRoute(const SoundRoute& route) override { route_ = route; }
  void refresh() override;

 private:
  // The device of a connection line, when it was found at the last refresh.
  PulseDeviceState* device(const MixerLine& line);

  PulseConnection& connection_;
  std::chrono::milliseconds timeout_;
  SoundRoute route_;
  std::array<std::optional<PulseDeviceState>, 2> devices_;  // by destination: sink, source
};

}  // namespace kelvado
