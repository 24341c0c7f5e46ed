#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devices/pulse_connection.h"
#include "devices/pulse_device_lookup.h"
#include "devices/pulse_playback.h"
#include "devices/pulse_recording.h"
#include "devices/wave_element.h"
#include "phrases/wave_device.h"

namespace kelvado {

// The wave-audio device as a client of the sound server (PulseAudio, or PipeWire through its
// pulse server), with files read by libsndfile. An open element is held in memory: a file
// plays at its own rate and channel count; a recording replaces the element's sound and is
// taken in the element's format; save writes the canonical 16-bit layout. Play and record
// run on in the server; mode() reads only what the sound library's thread publishes
// atomically. No command waits on the server longer than the start-up bound of an open or
// the stream bound of a play or record; stop, close and save never wait on it.
// Each play and record looks up its device anew: the one the route chose, else the server's
// default at that moment, named to the server so that the stream goes exactly there. A
// chosen device that is missing is an error naming it; nothing falls back to another one.
// Used from one thread.
class PulseWaveDevice : public WaveAudioDevice {
 public:
  struct Timeouts {
    std::chrono::milliseconds connect = std::chrono::seconds(5);  // an open's wait for the server
    std::chrono::milliseconds stream = std::chrono::seconds(1);   // a play's or record's
  };

  // The connection outlives the device.
  PulseWaveDevice(PulseConnection& connection, Timeouts timeouts);
  explicit PulseWaveDevice(PulseConnection& connection) : PulseWaveDevice(connection, Timeouts{}) {}
  PulseWaveDevice(const PulseWaveDevice&) = delete;
  PulseWaveDevice& operator=(const PulseWaveDevice&) = delete;

  // Runs on the sound library's thread whenever playing or recording ends by itself, once
  // mode() shows it: a poller of the mode can look at once. Set before the first play.
  void setEndedHandler(std::function<void()> ended) { ended_ = std::move(ended); }

  uint32_t open(const std::string& element) override;
  uint32_t close() override;
  // Plays the element from its start.
  uint32_t play() override;
  uint32_t record() override;
  uint32_t stop() override;
  // Stops first, so a recording is saved whole.
  uint32_t save(const std::string& file) override;
  uint32_t mode(uint8_t& mode) override;
  uint32_t length(uint32_t& ms) override;
  std::optional<std::string> errorText(uint32_t code) override;
  void setRoute(const SoundRoute& route) override { route_ = route; }

 private:
  void stopStreams();
  // The device a play or record goes to, found by `deadline`; 0 or the error code.
  uint32_t findDevice(DeviceKind kind, std::chrono::steady_clock::time_point deadline,
                      StreamDevice& device);

  Timeouts timeouts_;
  std::function<void()> ended_;
  PulseConnection& connection_;
  SoundRoute route_;
  // Destroyed in reverse order: the streams before the element they use.
  std::optional<WaveElement> element_;
  std::unique_ptr<PulsePlayback> playback_;
  std::unique_ptr<PulseRecording> recording_;
  // A playback shows as playing at least once, however short it is: whoever polls for its
  // end (to release a transmitter keyed for it) sees it begin.
  bool playing_reported_ = false;
  // The last recording was ended by the server (it went away), not by a stop: what it holds
  // is not what the operator recorded, and it is not saved over a phrase.
  bool recording_lost_ = false;
  std::string named_file_;    // the file the last failing command named, for its error text
  std::string named_device_;  // the device the last failing play or record looked for
};

}  // namespace kelvado
