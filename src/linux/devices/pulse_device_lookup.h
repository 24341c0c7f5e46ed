#pragma once

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <chrono>
#include <string>

#include "devices/pulse_connection.h"

namespace kelvado {

enum class DeviceKind { Sink, Source };

// A sink or source of the sound server as it is at one moment: its stable name, and its own
// volume and mute, per channel of its channel map.
struct PulseDeviceState {
  std::string name;
  pa_channel_map map{};
  pa_cvolume volume{};
  bool muted = false;
};

enum class DeviceLookup { Found, Missing, NotResponding };

// The device a choice names: the chosen one by its stable name, or, when none is chosen, the
// server's default at this moment. Missing when the chosen device is not there (or the server
// has no default device); NotResponding when the server does not answer by `deadline`.
DeviceLookup LookUpDevice(PulseConnection& connection, DeviceKind kind, const std::string& chosen,
                          std::chrono::steady_clock::time_point deadline, PulseDeviceState& found);

}  // namespace kelvado
