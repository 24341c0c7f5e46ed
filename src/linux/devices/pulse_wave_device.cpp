/*
 * Implements the wave-audio commands on a sound-server connection. Open loads a file, or starts an
 * empty element, and makes sure the server is up. Play and record each stop any running stream,
 * look up their device and start a playback or recording stream on the element, all by one
 * deadline. Results from loading, look-up and stream start are mapped to wave error codes. The
 * file and device each command named are kept so that errorText can name them, and mode() is
 * derived from the streams' state and the playing_reported_ flag.
 */
#include "devices/pulse_wave_device.h"

#include "devices/pulse_query.h"
#include "devices/wave_errors.h"

namespace kelvado {

namespace {

// Loaded maps to 0 so callers can test the code as a condition; NotDecodable, and any value
// outside the listed cases, ends at kWaveFileNotDecodable.
uint32_t LoadErrorCode(WaveLoadResult result) {
  switch (result) {
    case WaveLoadResult::Loaded:
      return 0;
    case WaveLoadResult::NotFound:
      return kWaveFileNotFound;
    case WaveLoadResult::AccessDenied:
      return kWaveFileAccessDenied;
    case WaveLoadResult::NotRegularFile:
      return kWaveFileNotRegular;
    case WaveLoadResult::NotDecodable:
      break;
  }
  return kWaveFileNotDecodable;
}

uint32_t MissingCode(DeviceKind kind) {
  return kind == DeviceKind::Sink ? kWaveOutputMissing : kWaveInputMissing;
}

// Refused, like any unlisted value, becomes kWaveStreamFailed; DeviceMissing is reported as a
// missing output or input by kind.
uint32_t StartErrorCode(StreamStart start, DeviceKind kind) {
  switch (start) {
    case StreamStart::Started:
      return 0;
    case StreamStart::NotResponding:
      return kWaveSoundSystemNotResponding;
    case StreamStart::DeviceMissing:
      return MissingCode(kind);
    case StreamStart::Refused:
      break;
  }
  return kWaveStreamFailed;
}

}  // namespace

PulseWaveDevice::PulseWaveDevice(PulseConnection& connection, Timeouts timeouts)
    : timeouts_(timeouts), connection_(connection) {}

uint32_t PulseWaveDevice::findDevice(DeviceKind kind,
                                     std::chrono::steady_clock::time_point deadline,
                                     StreamDevice& device) {
  // An empty name means the server's default. It is stored in named_device_ before the look-up, so
  // a missing-device text names what was asked for.
  const std::string& chosen = kind == DeviceKind::Sink ? route_.output : route_.input;
  named_device_ = chosen;
  PulseDeviceState found;
  switch (LookUpDevice(connection_, kind, chosen, deadline, found)) {
    case DeviceLookup::Found:
      // The stream is marked chosen, and so pinned to the device, only when the route named one:
      // an empty route.output finds the default with chosen false.
      device = {found.name, !chosen.empty()};
      return 0;
    case DeviceLookup::Missing:
      return MissingCode(kind);
    case DeviceLookup::NotResponding:
      break;
  }
  return kWaveSoundSystemNotResponding;
}

void PulseWaveDevice::stopStreams() {
  // Read before the reset: a recording that has stopped recording by the time it is stopped was
  // ended by the server, and save refuses it.
  if (recording_) recording_lost_ = !recording_->recording();
  playback_.reset();
  recording_.reset();
}

uint32_t PulseWaveDevice::open(const std::string& element) {
  // The old streams and element go first, so a failed load or server check leaves nothing open and
  // later commands return kWaveNoDeviceOpen.
  stopStreams();
  element_.reset();
  recording_lost_ = false;
  named_file_ = element;
  WaveElement opened;
  // An empty name keeps the default element: mono, 22050 Hz, no samples.
  if (!element.empty()) {
    if (const uint32_t code = LoadErrorCode(LoadWaveFile(element, opened))) return code;
  }
  switch (connection_.ensureReady(timeouts_.connect)) {
    case PulseConnection::Status::Ready:
      break;
    case PulseConnection::Status::NoServer:
      return kWaveNoSoundServer;
    case PulseConnection::Status::NotResponding:
      return kWaveSoundSystemNotResponding;
  }
  element_ = std::move(opened);
  return 0;
}

uint32_t PulseWaveDevice::close() {
  if (!element_) return kWaveNoDeviceOpen;
  stopStreams();
  element_.reset();
  return 0;
}

uint32_t PulseWaveDevice::play() {
  if (!element_) return kWaveNoDeviceOpen;
  stopStreams();
  playing_reported_ = false;
  // One deadline covers both the look-up and the stream start; the start gets only what TimeLeft
  // leaves of it.
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.stream;
  StreamDevice sink;
  if (const uint32_t code = findDevice(DeviceKind::Sink, deadline, sink)) return code;
  return StartErrorCode(
      PulsePlayback::Start(connection_, *element_, sink, TimeLeft(deadline), ended_, playback_),
      DeviceKind::Sink);
}

uint32_t PulseWaveDevice::record() {
  if (!element_) return kWaveNoDeviceOpen;
  stopStreams();
  recording_lost_ = false;
  // Only the samples are cleared, so the recording is taken at the element's rate and channel
  // count.
  element_->samples.clear();
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.stream;
  StreamDevice source;
  if (const uint32_t code = findDevice(DeviceKind::Source, deadline, source)) return code;
  return StartErrorCode(
      PulseRecording::Start(connection_, *element_, source, TimeLeft(deadline), ended_, recording_),
      DeviceKind::Source);
}

uint32_t PulseWaveDevice::stop() {
  if (!element_) return kWaveNoDeviceOpen;
  stopStreams();
  return 0;
}

uint32_t PulseWaveDevice::save(const std::string& file) {
  if (!element_) return kWaveNoDeviceOpen;
  stopStreams();
  named_file_ = file;
  // named_file_ is set first so that a kWaveFileNotSaved text names this file; a lost recording is
  // not written at all.
  if (recording_lost_) return kWaveStreamFailed;
  return SaveCanonicalWave(file, *element_) ? 0 : kWaveFileNotSaved;
}

uint32_t PulseWaveDevice::mode(uint8_t& mode) {
  if (!element_) return kWaveNoDeviceOpen;
  // Checked in order. For example, a phrase that ends before the first poll still reads as playing
  // once, then as stopped on the next poll.
  if (recording_ && recording_->recording()) {
    mode = kModeRecording;
  } else if (playback_ && playback_->lost()) {
    mode = kModeNotReady;  // the server went away under it: no end of the phrase
  } else if (playback_ && (playback_->playing() || !playing_reported_)) {
    mode = kModePlaying;
    playing_reported_ = true;
  } else {
    mode = kModeStopped;
  }
  return 0;
}

uint32_t PulseWaveDevice::length(uint32_t& ms) {
  if (!element_) return kWaveNoDeviceOpen;
  // Truncates toward zero: 33075 frames at 22050 Hz gives 33075000 / 22050 = 1500 ms.
  ms = static_cast<uint32_t>(element_->frames() * 1000 / static_cast<size_t>(element_->sampleRate));
  return 0;
}

std::optional<std::string> PulseWaveDevice::errorText(uint32_t code) {
  return WaveErrorText(code, named_file_, named_device_);
}

}  // namespace kelvado
