#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kelvado::test {

using Clock = std::chrono::steady_clock;

// How far a stamp may be from when its sample reached the source, either way, also on a busy
// machine: a sink hands its monitor a few milliseconds of sound at once, and the capture
// gets it in pieces.
inline constexpr std::chrono::milliseconds kStampPrecision(10);

// What reaches a PulseAudio source, recorded as 16-bit mono samples that come in pieces of
// 5 ms, on the steady clock.
class PulseCapture {
 public:
  explicit PulseCapture(const std::string& source, int rate = 22050);
  ~PulseCapture();
  PulseCapture(const PulseCapture&) = delete;
  PulseCapture& operator=(const PulseCapture&) = delete;

  // Waits until samples that reached the source after `time` have come in; false after
  // `timeout`. The keep-alive stream keeps a monitor source delivering silence, so this also
  // tells that capture runs.
  bool waitForSamplesAfter(Clock::time_point time, std::chrono::milliseconds timeout);
  // Ends the recording and keeps what came in.
  void stop();

  // Valid after stop().
  const std::vector<int16_t>& samples() const { return samples_; }
  // When the sample reached the source: when its piece came in, less the sound that had come
  // in after it by then. A late read does not move this later, but a sink that hands its
  // monitor a burst at once puts it a little early. time_point::max() past the end.
  Clock::time_point arrivalOf(size_t sample) const;
  // When the sample's piece came in: never before the sample reached the source, but later by
  // up to a piece, and by as long as this process was late to read.
  Clock::time_point pieceArrivalOf(size_t sample) const;

 private:
  struct Piece {
    size_t end;                 // index after the piece's last sample
    Clock::time_point first;    // when its first sample reached the source
    Clock::time_point arrived;  // when the piece came in
  };
  static void DataArrived(pa_stream* stream, size_t bytes, void* self);
  void read();

  int rate_;
  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  std::vector<Piece> pieces_;
};

}  // namespace kelvado::test
