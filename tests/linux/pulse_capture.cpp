#include "pulse_capture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace kelvado::test {

namespace {

using namespace std::chrono_literals;

// The server hands samples over in pieces of this length.
constexpr pa_usec_t kPieceMicroseconds = 5000;

// Polls `done` under the loop's lock until it holds; throws after 10 s.
template <typename Done>
void AwaitUnderLock(pa_threaded_mainloop* loop, Done done, const char* what) {
  const auto deadline = Clock::now() + 10s;
  for (;;) {
    pa_threaded_mainloop_lock(loop);
    const int state = done();
    pa_threaded_mainloop_unlock(loop);
    if (state > 0) return;
    if (state < 0 || Clock::now() > deadline) throw std::runtime_error(what);
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace

PulseCapture::PulseCapture(const std::string& source, int rate)
    : rate_(rate), loop_(pa_threaded_mainloop_new()) {
  pa_threaded_mainloop_start(loop_);
  {
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "kelvado-test-capture");
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_unlock(loop_);
  }
  AwaitUnderLock(
      loop_,
      [this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(state) ? 0 : -1;
      },
      "capture: no sound server");
  {
    pa_threaded_mainloop_lock(loop_);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate), 1};
    stream_ = pa_stream_new(context_, "capture", &spec, nullptr);
    pa_stream_set_read_callback(stream_, &PulseCapture::DataArrived, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = UINT32_MAX;
    buffer.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kPieceMicroseconds, &spec));
    pa_stream_connect_record(stream_, source.c_str(), &buffer, PA_STREAM_ADJUST_LATENCY);
    pa_threaded_mainloop_unlock(loop_);
  }
  AwaitUnderLock(
      loop_,
      [this] {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(state) ? 0 : -1;
      },
      "capture: the source refuses the stream");
}

PulseCapture::~PulseCapture() {
  stop();
  pa_threaded_mainloop_lock(loop_);
  if (stream_) pa_stream_unref(stream_);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseCapture::DataArrived(pa_stream*, size_t, void* self) {
  static_cast<PulseCapture*>(self)->read();
}

void PulseCapture::read() {
  const Clock::time_point now = Clock::now();
  size_t backlog = pa_stream_readable_size(stream_);
  const void* data = nullptr;
  size_t bytes = 0;
  while (backlog > 0 && pa_stream_peek(stream_, &data, &bytes) == 0 && bytes > 0) {
    const auto ago = std::chrono::nanoseconds(
        static_cast<int64_t>(static_cast<double>(backlog / sizeof(int16_t)) * 1e9 / rate_));
    const size_t count = bytes / sizeof(int16_t);
    {
      std::lock_guard lock(mutex_);
      const size_t at = samples_.size();
      samples_.resize(at + count);
      if (data) std::memcpy(samples_.data() + at, data, count * sizeof(int16_t));
      pieces_.push_back({samples_.size(), now - ago, now});
    }
    pa_stream_drop(stream_);
    backlog -= std::min(backlog, bytes);
  }
}

bool PulseCapture::waitForSamplesAfter(Clock::time_point time, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      if (!pieces_.empty() && arrivalOf(pieces_.back().end - 1) > time) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void PulseCapture::stop() {
  pa_threaded_mainloop_lock(loop_);
  if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
  }
  pa_threaded_mainloop_unlock(loop_);
}

Clock::time_point PulseCapture::pieceArrivalOf(size_t sample) const {
  const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), sample,
                                      [](size_t s, const Piece& p) { return s < p.end; });
  return piece == pieces_.end() ? Clock::time_point::max() : piece->arrived;
}

Clock::time_point PulseCapture::arrivalOf(size_t sample) const {
  const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), sample,
                                      [](size_t s, const Piece& p) { return s < p.end; });
  if (piece == pieces_.end()) return Clock::time_point::max();
  const size_t begin = piece == pieces_.begin() ? 0 : std::prev(piece)->end;
  return piece->first + std::chrono::nanoseconds(static_cast<int64_t>(
                            static_cast<double>(sample - begin) * 1e9 / rate_));
}

}  // namespace kelvado::test
