#pragma once

#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "devices/pulse_connection.h"
#include "devices/pulse_stream.h"
#include "devices/wave_element.h"

namespace kelvado {

// Plays an element once on a sink. A file is not live sound, so it is
// written ahead into the server's buffer and the server's real-time thread plays it: a busy
// program cannot put a gap into it. It counts as playing until the server's own timing shows
// that the last sample has left the sink (played through, plus the sink's latency), so
// whoever keys a transmitter while this plays may release it as soon as playing() turns
// false. A server that stalls stops counting as playing some seconds after the sound should
// have ended.
class PulsePlayback {
 public:
  // Starts the stream and waits up to `start_timeout` for the server to take it. `ended`
  // runs on the sound library's thread when playback ends by itself (played out, failed or
  // given up), after playing() has turned false. The element must stay unchanged while the
  // playback exists.
  static StreamStart Start(PulseConnection& connection, const WaveElement& element,
                           const StreamDevice& sink, std::chrono::milliseconds start_timeout,
                           std::function<void()> ended, std::unique_ptr<PulsePlayback>& playback);
  // Stops at once, without waiting on the server.
  ~PulsePlayback();
  PulsePlayback(const PulsePlayback&) = delete;
  PulsePlayback& operator=(const PulsePlayback&) = delete;

  // Atomics only: never waits.
  bool playing() const;
  // The server ended the stream (it went away): the sound did not play out.
  bool lost() const { return lost_.load(std::memory_order_acquire); }

 private:
  PulsePlayback(PulseConnection& connection, const WaveElement& element,
                std::function<void()> ended);

  // On the sound library's thread, with its lock held.
  bool connect(const StreamDevice& sink, std::chrono::microseconds sound);
  static void WriteRequested(pa_stream* stream, size_t bytes, void* self);
  static void TimingUpdated(pa_stream* stream, int success, void* self);
  static void CheckDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                       void* self);
  static void GiveUp(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                     void* self);
  void write(size_t bytes);
  void requestTiming();
  void checkAgainIn(double microseconds);
  void stopWatching();
  void finish();

  PulseConnection& connection_;
  const WaveElement& element_;
  std::function<void()> ended_;
  // The sound library's thread only.
  size_t written_ = 0;  // bytes of the sound
  bool watching_end_ = false;
  pa_operation* timing_ = nullptr;  // the last request for the stream's timing
  pa_time_event* check_ = nullptr;
  pa_time_event* give_up_ = nullptr;
  std::atomic<bool> over_ = false;
  std::atomic<bool> lost_ = false;
  std::chrono::steady_clock::time_point give_up_time_;  // set before the stream starts
  std::unique_ptr<PulseStream> stream_;
};

}  // namespace kelvado
