/*
 * Wraps one waveform-audio mixer. open closes any previous handle, opens the mixer numbered
 * mixer_id_, and caches every destination line, each destination's source lines and each line's
 * control descriptions. Queries and value calls then work on that cache through MixerLine indexes,
 * where a negative connection means the destination line itself. Getting and setting build a
 * MIXERCONTROLDETAILS request whose buffer holds one unsigned value per channel and item, and send
 * it to the open handle. setRoute picks the mixer tied to the route's output device.
 */
#include "devices/wave_mixer_device.h"

#include <algorithm>

#include "devices/wave_sound_catalog.h"

namespace kelvado::win32 {

namespace {

// The mixer functions take a generic object handle; the MIXER_OBJECTF_HMIXER flag passed with it
// says what it holds.
HMIXEROBJ Object(HMIXER mixer) {
  return reinterpret_cast<HMIXEROBJ>(mixer);
}

size_t ItemsOf(const MIXERCONTROLW& control) {
  // Only a control flagged MIXERCONTROL_CONTROLF_MULTIPLE has items; for any other control
  // cMultipleItems is not counted, and 0 is used.
  return (control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) ? control.cMultipleItems : 0;
}

}  // namespace

WaveMixerDevice::~WaveMixerDevice() {
  close();
}

void WaveMixerDevice::close() {
  if (mixer_) mixerClose(mixer_);
  mixer_ = nullptr;
  destinations_.clear();
}

void WaveMixerDevice::setRoute(const SoundRoute& route) {
  UINT id = 0;
  // A named output that is present maps to its mixer; the default route, an absent device or a
  // failed lookup falls back to mixer 0.
  if (const auto output = WaveOutputNumber(route.output)) {
    // With MIXER_OBJECTF_WAVEOUT the handle argument carries the wave-out device number itself.
    if (mixerGetID(reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(*output)), &id,
                   MIXER_OBJECTF_WAVEOUT) != MMSYSERR_NOERROR)
      id = 0;
  }
  // An unchanged mixer keeps its handle and cached lines; when no mixer is open, the new number is
  // only remembered for the next open.
  if (id == mixer_id_) return;
  mixer_id_ = id;
  if (mixer_) open();
}

int WaveMixerDevice::deviceCount() {
  return static_cast<int>(mixerGetNumDevs());
}

bool WaveMixerDevice::describe(MIXERLINEW& info, DWORD flags, Line& line) const {
  info.cbStruct = sizeof info;
  if (mixerGetLineInfoW(Object(mixer_), &info, MIXER_OBJECTF_HMIXER | flags) != MMSYSERR_NOERROR)
    return false;
  // A line reporting zero channels is treated as one, so value buffers are never empty.
  line.channels = static_cast<int>(std::max<DWORD>(info.cChannels, 1));
  line.controls.assign(info.cControls, MIXERCONTROLW{});
  // A line without controls needs no second query and counts as described.
  if (info.cControls == 0) return true;
  for (MIXERCONTROLW& control : line.controls) control.cbStruct = sizeof control;
  MIXERLINECONTROLSW list = {};
  list.cbStruct = sizeof list;
  list.dwLineID = info.dwLineID;
  list.cControls = info.cControls;
  // cbmxctrl gives the driver the size of each array entry; the array is line.controls itself,
  // sized to cControls.
  list.cbmxctrl = sizeof(MIXERCONTROLW);
  list.pamxctrl = line.controls.data();
  return mixerGetLineControlsW(Object(mixer_), &list,
                               MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) ==
         MMSYSERR_NOERROR;
}

bool WaveMixerDevice::open() {
  close();
  if (mixerOpen(&mixer_, mixer_id_, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
    mixer_ = nullptr;
    return false;
  }
  MIXERCAPSW caps = {};
  // Without the caps the destination count is unknown, so the mixer stays open with no lines
  // listed, and open still reports success.
  if (mixerGetDevCapsW(mixer_id_, &caps, sizeof caps) != MMSYSERR_NOERROR) return true;
  for (DWORD d = 0; d < caps.cDestinations; ++d) {
    MIXERLINEW info = {};
    info.dwDestination = d;
    Destination destination;
    // A destination the driver cannot describe is skipped, so destination indexes count only the
    // described ones. Sources below are handled the same way.
    if (!describe(info, MIXER_GETLINEINFOF_DESTINATION, destination.line)) continue;
    const DWORD sources = info.cConnections;
    for (DWORD s = 0; s < sources; ++s) {
      MIXERLINEW source = {};
      source.dwDestination = d;
      source.dwSource = s;
      Line connection;
      if (describe(source, MIXER_GETLINEINFOF_SOURCE, connection))
        destination.connections.push_back(std::move(connection));
    }
    destinations_.push_back(std::move(destination));
  }
  return true;
}

int WaveMixerDevice::destinationCount() {
  return static_cast<int>(destinations_.size());
}

int WaveMixerDevice::connectionCount(int destination) {
  // Out-of-range indexes give 0 rather than an error.
  if (destination < 0 || destination >= destinationCount()) return 0;
  return static_cast<int>(destinations_[static_cast<size_t>(destination)].connections.size());
}

const WaveMixerDevice::Line* WaveMixerDevice::find(const MixerLine& line) const {
  if (line.destination < 0 || static_cast<size_t>(line.destination) >= destinations_.size())
    return nullptr;
  const Destination& destination = destinations_[static_cast<size_t>(line.destination)];
  // A negative connection selects the destination line itself; 0 and up select its sources.
  if (line.connection < 0) return &destination.line;
  if (static_cast<size_t>(line.connection) >= destination.connections.size()) return nullptr;
  return &destination.connections[static_cast<size_t>(line.connection)];
}

int WaveMixerDevice::channelCount(const MixerLine& line) {
  const Line* found = find(line);
  // An unknown line reports one channel.
  return found ? found->channels : 1;
}

std::vector<MixerControlInfo> WaveMixerDevice::controls(const MixerLine& line) {
  std::vector<MixerControlInfo> infos;
  if (const Line* found = find(line)) {
    for (const MIXERCONTROLW& control : found->controls) {
      infos.push_back({control.dwControlType, control.fdwControl, control.cMultipleItems});
    }
  }
  return infos;
}

const MIXERCONTROLW* WaveMixerDevice::control(const MixerLine& line, size_t index) const {
  const Line* found = find(line);
  if (!found || index >= found->controls.size()) return nullptr;
  return &found->controls[index];
}

MIXERCONTROLDETAILS WaveMixerDevice::details(
    const MIXERCONTROLW& control, int channels,
    std::vector<MIXERCONTROLDETAILS_UNSIGNED>& buffer) const {
  const size_t items = ItemsOf(control);
  // The buffer holds channels times items values, with at least one item. A 2-channel control with
  // 0 items gets 2 slots; a 2-channel control with 3 items gets 6.
  buffer.assign(static_cast<size_t>(channels) * std::max<size_t>(items, 1), {});
  MIXERCONTROLDETAILS details = {};
  details.cbStruct = sizeof details;
  details.dwControlID = control.dwControlID;
  details.cChannels = static_cast<DWORD>(channels);
  details.cMultipleItems = static_cast<DWORD>(items);
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = buffer.data();
  return details;
}

bool WaveMixerDevice::getValues(const MixerLine& line, size_t index, int channels,
                                std::vector<uint32_t>& values) {
  const MIXERCONTROLW* found = control(line, index);
  // Fails without an open mixer, for an unknown control, or for a channel count below 1.
  if (!mixer_ || !found || channels < 1) return false;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> buffer;
  MIXERCONTROLDETAILS request = details(*found, channels, buffer);
  if (mixerGetControlDetailsW(Object(mixer_), &request,
                              MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
      MMSYSERR_NOERROR)
    return false;
  values.clear();
  for (const MIXERCONTROLDETAILS_UNSIGNED& value : buffer) values.push_back(value.dwValue);
  return true;
}

bool WaveMixerDevice::setValues(const MixerLine& line, size_t index, int channels,
                                const std::vector<uint32_t>& values) {
  const MIXERCONTROLW* found = control(line, index);
  if (!mixer_ || !found || channels < 1) return false;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> buffer;
  MIXERCONTROLDETAILS request = details(*found, channels, buffer);
  // The caller must pass exactly as many values as the buffer holds; any other count is refused
  // before the driver is called.
  if (values.size() != buffer.size()) return false;
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i].dwValue = values[i];
  return mixerSetControlDetails(Object(mixer_), &request,
                                MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
         MMSYSERR_NOERROR;
}

}  // namespace kelvado::win32
