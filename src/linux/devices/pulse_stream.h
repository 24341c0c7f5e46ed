#pragma once

#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "devices/pulse_connection.h"
#include "devices/wave_element.h"

namespace kelvado {

enum class StreamStart { Started, Refused, DeviceMissing, NotResponding };

// The device a stream goes to, by its stable name. A device the operator chose holds its
// stream: should the device go away, the stream ends rather than moving to another one (the
// transmitter would send silence while the phrase played in the headphones).
struct StreamDevice {
  std::string name;
  bool chosen = false;

  pa_stream_flags_t flags() const { return chosen ? PA_STREAM_DONT_MOVE : PA_STREAM_NOFLAGS; }
};

// A stream of the sound server in an element's format (16-bit samples at the element's rate
// and channel count), named for the desktop's sound settings. Its owner sets the data
// callbacks and connects it; this tracks its state.
class PulseStream {
 public:
  struct Names {
    const char* stream;     // shown in the sound settings
    const char* restoreId;  // the key under which the server remembers where it was routed
  };

  // Under the connection's lock. `failed` runs on the loop's thread, with the lock held, when
  // the server fails or ends the stream.
  PulseStream(PulseConnection& connection, const WaveElement& element, Names names,
              std::function<void()> failed);
  // Under the connection's lock.
  ~PulseStream();
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  // Null when the server takes no stream of the element's format.
  pa_stream* get() const { return stream_; }
  const pa_sample_spec& spec() const { return spec_; }

  // Without the lock, after connecting: waits until the stream plays or records, or failed.
  StreamStart waitStarted(std::chrono::milliseconds timeout);
  // Under the lock: no more callbacks, and the server lets the stream go. Never waits.
  void disconnect();

 private:
  static void StateChanged(pa_stream* stream, void* self);

  PulseConnection& connection_;
  std::function<void()> failed_;
  pa_sample_spec spec_;
  pa_stream* stream_ = nullptr;
  std::atomic<pa_stream_state_t> state_ = PA_STREAM_UNCONNECTED;  // as last published
  std::atomic<int> failure_ = 0;  // the server's error code, published before a failed state
};

// Bytes of the element's format for a duration, and back.
uint32_t StreamBytes(const pa_sample_spec& spec, std::chrono::microseconds duration);
double StreamMicroseconds(const pa_sample_spec& spec, int64_t bytes);

}  // namespace kelvado
