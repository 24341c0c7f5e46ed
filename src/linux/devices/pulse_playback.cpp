#include "devices/pulse_playback.h"

#include <pulse/rtclock.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvado {

namespace {

// How far ahead the phrase is written into the server: a busy program may go unscheduled for
// most of this without a gap on air.
constexpr std::chrono::seconds kBufferAhead(2);
// Sound the server waits for before it starts playing: playback starts at once.
constexpr std::chrono::milliseconds kPrebuffer(20);
// How much longer than its sound a playback may take before it no longer counts as
// playing, should the server stall: a transmitter must not stay keyed without end.
constexpr std::chrono::seconds kStallAllowance(3);
// When the server's timing is not to be had, how soon to ask again.
constexpr double kRetryMicroseconds = 5000;

constexpr PulseStream::Names kNames{"Фраза", "kelvado-phrase-playback"};

}  // namespace

PulsePlayback::PulsePlayback(PulseConnection& connection, const WaveElement& element,
                             std::function<void()> ended)
    : connection_(connection), element_(element), ended_(std::move(ended)) {}

StreamStart PulsePlayback::Start(PulseConnection& connection, const WaveElement& element,
                                 const StreamDevice& sink, std::chrono::milliseconds start_timeout,
                                 std::function<void()> ended,
                                 std::unique_ptr<PulsePlayback>& playback) {
  playback.reset(new PulsePlayback(connection, element, std::move(ended)));
  const auto sound = std::chrono::microseconds(
      static_cast<int64_t>(static_cast<double>(element.frames()) * 1e6 / element.sampleRate));
  playback->give_up_time_ = std::chrono::steady_clock::now() + sound + kStallAllowance;
  bool connected;
  {
    auto guard = connection.lock();
    connected = playback->connect(sink, sound);
  }
  const StreamStart start =
      connected ? playback->stream_->waitStarted(start_timeout) : StreamStart::Refused;
  if (start != StreamStart::Started) playback.reset();
  return start;
}

PulsePlayback::~PulsePlayback() {
  auto guard = connection_.lock();
  stopWatching();
  stream_.reset();
}

void PulsePlayback::stopWatching() {
  // A reply on its way would otherwise reach this object after it is gone.
  if (timing_) {
    pa_operation_cancel(timing_);
    pa_operation_unref(timing_);
    timing_ = nullptr;
  }
  for (pa_time_event** event : {&check_, &give_up_}) {
    if (*event) connection_.api()->time_free(*event);
    *event = nullptr;
  }
}

bool PulsePlayback::playing() const {
  return !over_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < give_up_time_;
}

bool PulsePlayback::connect(const StreamDevice& sink, std::chrono::microseconds sound) {
  stream_ = std::make_unique<PulseStream>(connection_, element_, kNames, [this] {
    lost_.store(true, std::memory_order_release);
    finish();
  });
  pa_stream* stream = stream_->get();
  if (!stream) return false;
  pa_stream_set_write_callback(stream, &PulsePlayback::WriteRequested, this);
  pa_buffer_attr buffer{};
  buffer.maxlength = UINT32_MAX;
  buffer.tlength = StreamBytes(stream_->spec(), kBufferAhead);
  buffer.prebuf = StreamBytes(stream_->spec(), kPrebuffer);
  buffer.minreq = UINT32_MAX;
  buffer.fragsize = UINT32_MAX;
  if (pa_stream_connect_playback(stream, sink.name.c_str(), &buffer, sink.flags(), nullptr,
                                 nullptr) < 0) {
    return false;
  }
  give_up_ = pa_context_rttime_new(connection_.context(),
                                   pa_rtclock_now() + (sound + kStallAllowance).count(),
                                   &PulsePlayback::GiveUp, this);
  return true;
}

void PulsePlayback::WriteRequested(pa_stream*, size_t bytes, void* self) {
  static_cast<PulsePlayback*>(self)->write(bytes);
}

void PulsePlayback::write(size_t bytes) {
  pa_stream* stream = stream_->get();
  const auto* sound = reinterpret_cast<const uint8_t*>(element_.samples.data());
  const size_t total = element_.samples.size() * sizeof(int16_t);
  const size_t count = std::min(bytes, total - written_);
  if (count > 0 &&
      pa_stream_write(stream, sound + written_, count, nullptr, 0, PA_SEEK_RELATIVE) == 0) {
    written_ += count;
    bytes -= count;
  }
  if (written_ < total) return;
  // Silence after the sound, for as long as the server asks: the sink plays the sound out,
  // and the stream's position keeps moving, which is how the end is seen.
  while (bytes > 0) {
    void* buffer = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &buffer, &size) < 0 || size == 0) break;
    size = std::min(size, bytes);
    std::memset(buffer, 0, size);
    if (pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
    bytes -= size;
  }
  if (watching_end_) return;
  watching_end_ = true;
  requestTiming();
}

void PulsePlayback::requestTiming() {
  if (timing_) return;  // one request at a time
  timing_ = pa_stream_update_timing_info(stream_->get(), &PulsePlayback::TimingUpdated, this);
}

void PulsePlayback::TimingUpdated(pa_stream* stream, int success, void* self) {
  auto* playback = static_cast<PulsePlayback*>(self);
  if (pa_operation* answered = std::exchange(playback->timing_, nullptr))
    pa_operation_unref(answered);
  const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
  if (!timing || timing->read_index_corrupt) {
    playback->checkAgainIn(kRetryMicroseconds);
    return;
  }
  // What the sink has sent out: what it has read from the stream less what it still holds.
  // The server measured both before it answered, so this is never ahead of the truth.
  const pa_sample_spec& spec = playback->stream_->spec();
  const double played =
      StreamMicroseconds(spec, timing->read_index) - static_cast<double>(timing->sink_usec);
  const double end = StreamMicroseconds(
      spec, static_cast<int64_t>(playback->element_.samples.size() * sizeof(int16_t)));
  if (played >= end) {
    playback->finish();
  } else {
    playback->checkAgainIn(end - played);
  }
}

void PulsePlayback::checkAgainIn(double microseconds) {
  const pa_usec_t due = pa_rtclock_now() + static_cast<pa_usec_t>(std::max(microseconds, 0.0));
  if (check_) {
    pa_context_rttime_restart(connection_.context(), check_, due);
  } else {
    check_ = pa_context_rttime_new(connection_.context(), due, &PulsePlayback::CheckDue, this);
  }
}

void PulsePlayback::CheckDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  static_cast<PulsePlayback*>(self)->requestTiming();
}

void PulsePlayback::GiveUp(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  static_cast<PulsePlayback*>(self)->finish();
}

void PulsePlayback::finish() {
  if (over_.exchange(true, std::memory_order_acq_rel)) return;
  // The sink holds nothing more of it: the stream may go.
  stopWatching();
  stream_->disconnect();
  if (ended_) ended_();
}

}  // namespace kelvado
