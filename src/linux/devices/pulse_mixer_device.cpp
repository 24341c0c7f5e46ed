/*
 * Presents each destination's chosen or default device as a mixer line with a fader and a mute
 * switch. refresh() looks up the sink and the source and keeps a copy of their state. getValues()
 * answers from that copy only. setValues() sends the change to the server and, once the request is
 * sent, writes it into the copy, so a later read agrees with what was set without a new refresh.
 * FaderValues and FaderVolume fold a device's channels into one or two fader values and spread
 * them back out.
 */
#include "devices/pulse_mixer_device.h"

#include <pulse/introspect.h>

#include <algorithm>

namespace kelvado {

namespace {

// Control indices, in the order controls() lists them.
constexpr size_t kFader = 0, kMute = 1;

enum class Side { Left, Right, Middle };

Side PositionSide(pa_channel_position_t position) {
  switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
      return Side::Left;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
      return Side::Right;
    default:
      return Side::Middle;
  }
}

// The side of the two-channel fader that each channel of a device of two or more channels
// follows: its position's side; for channels without one (aux channels), the first is left
// and the second right. Centre and LFE channels follow the louder side.
Side ChannelSide(const PulseDeviceState& device, unsigned channel) {
  // Only a map that has left and right positions uses them; any other map falls back to channel
  // order.
  if (pa_channel_map_can_balance(&device.map)) return PositionSide(device.map.map[channel]);
  return channel == 0 ? Side::Left : channel == 1 ? Side::Right : Side::Middle;
}

// A mono device gives its one volume. Any other device gives the loudest channel on each side, and
// skips centre, LFE and other middle channels. For example, on 5.1 with FL 30000, RL 40000, FR
// 50000, RR 50000 and C 60000, the result is {40000, 50000}.
std::vector<uint32_t> FaderValues(const PulseDeviceState& device) {
  const pa_cvolume& volume = device.volume;
  if (volume.channels == 1) return {volume.values[0]};
  // Starts at the server's silent volume, so each std::max below takes the first real channel of
  // the side.
  std::vector<uint32_t> sides(2, PA_VOLUME_MUTED);
  for (unsigned i = 0; i < volume.channels; ++i) {
    const Side side = ChannelSide(device, i);
    if (side == Side::Middle) continue;
    uint32_t& value = sides[side == Side::Left ? 0 : 1];
    value = std::max(value, volume.values[i]);
  }
  return sides;
}

// False for a value the server does not take.
bool FaderVolume(const PulseDeviceState& device, const std::vector<uint32_t>& values,
                 pa_cvolume& volume) {
  // A single value sets both sides alike, so a caller may pass one value for a stereo device.
  if (values.empty()) return false;
  const uint32_t left = values[0], right = values.size() > 1 ? values[1] : values[0];
  // Copies the device's volume so the channel count and layout stay as the server knows them.
  volume = device.volume;
  for (unsigned i = 0; i < volume.channels; ++i) {
    // A mono channel takes the left value. A middle channel takes the louder side, so {30000,
    // 50000} puts the centre of a 5.1 device at 50000.
    const Side side = volume.channels == 1 ? Side::Left : ChannelSide(device, i);
    volume.values[i] = side == Side::Left    ? left
                       : side == Side::Right ? right
                                             : std::max(left, right);
  }
  // The server rejects a volume above its maximum, so it is never sent.
  return pa_cvolume_valid(&volume) != 0;
}

}  // namespace

void PulseMixerDevice::refresh() {
  // One deadline covers both lookups, so a refresh waits at most one timeout in all.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (DeviceKind kind : {DeviceKind::Sink, DeviceKind::Source}) {
    // DeviceKind's order matches the destinations: sink at 0, source at 1.
    std::optional<PulseDeviceState>& device = devices_[static_cast<size_t>(kind)];
    // Gives the lookup somewhere to write. A lookup that is not Found leaves the slot empty, so
    // the line disappears until the next refresh.
    device.emplace();
    const std::string& chosen = kind == DeviceKind::Sink ? route_.output : route_.input;
    if (LookUpDevice(connection_, kind, chosen, deadline, *device) != DeviceLookup::Found)
      device.reset();
  }
}

PulseDeviceState* PulseMixerDevice::device(const MixerLine& line) {
  // Only destinations 0 and 1 exist, and each has just connection 0.
  if (line.destination < 0 || line.destination > 1 || line.connection != 0) return nullptr;
  std::optional<PulseDeviceState>& device = devices_[static_cast<size_t>(line.destination)];
  return device ? &*device : nullptr;
}

int PulseMixerDevice::connectionCount(int destination) {
  return device({destination, 0}) ? 1 : 0;
}

int PulseMixerDevice::channelCount(const MixerLine& line) {
  const PulseDeviceState* found = device(line);
  if (!found) return 0;
  // Matches FaderValues: one value for mono, two for any other layout.
  return found->volume.channels == 1 ? 1 : 2;
}

std::vector<MixerControlInfo> PulseMixerDevice::controls(const MixerLine& line) {
  if (!device(line)) return {};
  // Volume first and mute second, so the indices match kFader and kMute.
  return {{kControlTypeVolume, 0, 0}, {kControlTypeMute, kControlFlagUniform, 0}};
}

bool PulseMixerDevice::getValues(const MixerLine& line, size_t control, int,
                                 std::vector<uint32_t>& values) {
  const PulseDeviceState* found = device(line);
  if (!found || control > kMute) return false;
  // Mute is reported as 1 or 0.
  values = control == kFader ? FaderValues(*found) : std::vector<uint32_t>{found->muted ? 1u : 0u};
  return true;
}

bool PulseMixerDevice::setValues(const MixerLine& line, size_t control, int,
                                 const std::vector<uint32_t>& values) {
  PulseDeviceState* found = device(line);
  if (!found || control > kMute || values.empty()) return false;
  const bool sink = line.destination == 0;
  const char* name = found->name.c_str();
  // The lock is held until return, across the use of the context and the requests sent on it.
  auto guard = connection_.lock();
  pa_context* context = connection_.context();
  if (!context) return false;
  pa_operation* sent = nullptr;
  if (control == kFader) {
    pa_cvolume volume;
    if (!FaderVolume(*found, values, volume)) return false;
    sent = sink ? pa_context_set_sink_volume_by_name(context, name, &volume, nullptr, nullptr)
                : pa_context_set_source_volume_by_name(context, name, &volume, nullptr, nullptr);
    // Written as soon as the request is out, without waiting for the server's reply.
    if (sent) found->volume = volume;
  } else {
    // Any non-zero value mutes.
    const int mute = values[0] != 0;
    sent = sink ? pa_context_set_sink_mute_by_name(context, name, mute, nullptr, nullptr)
                : pa_context_set_source_mute_by_name(context, name, mute, nullptr, nullptr);
    if (sent) found->muted = mute;
  }
  if (!sent) return false;
  // Drops only this side's reference; the request goes on in the server.
  pa_operation_unref(sent);
  return true;
}

}  // namespace kelvado
