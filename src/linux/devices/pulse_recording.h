#pragma once

#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "devices/pulse_connection.h"
#include "devices/pulse_stream.h"
#include "devices/wave_element.h"

namespace kelvado {

// Records from a source into an element, in the element's format. The
// server holds several seconds of sound for the stream, so a program that goes unscheduled
// for a while loses nothing: it collects the backlog once it runs again.
class PulseRecording {
 public:
  // Starts the stream and waits up to `start_timeout` for the server to take it. `ended`
  // runs on the sound library's thread should the server end the recording by itself, after
  // recording() has turned false. Nobody else may touch `element` until the recording is
  // destroyed.
  static StreamStart Start(PulseConnection& connection, WaveElement& element,
                           const StreamDevice& source, std::chrono::milliseconds start_timeout,
                           std::function<void()> ended, std::unique_ptr<PulseRecording>& recording);
  // Stops at once, without waiting on the server, and appends what it recorded to the
  // element.
  ~PulseRecording();
  PulseRecording(const PulseRecording&) = delete;
  PulseRecording& operator=(const PulseRecording&) = delete;

  // Atomics only: never waits.
  bool recording() const { return !over_.load(std::memory_order_acquire); }

 private:
  PulseRecording(PulseConnection& connection, WaveElement& element, std::function<void()> ended);

  // On the sound library's thread, with its lock held.
  bool connect(const StreamDevice& source);
  static void DataArrived(pa_stream* stream, size_t bytes, void* self);
  void read();
  void fail();

  PulseConnection& connection_;
  WaveElement& element_;
  std::function<void()> ended_;
  std::vector<int16_t> samples_;  // under the connection's lock
  std::atomic<bool> over_ = false;
  std::unique_ptr<PulseStream> stream_;
};

}  // namespace kelvado
