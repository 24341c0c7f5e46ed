#include "devices/pulse_stream.h"

#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/proplist.h>

namespace kelvado {

namespace {

// A voice keyer's phrases are neither music nor a telephone call. The "phone" role would make
// the server pause or lower other programs' sound (a receiver's or an SDR's) while a phrase
// plays, and some desktops send phone streams to a headset; "production" has no such effect,
// and the server still remembers the stream's routing.
constexpr char kMediaRole[] = "production";

// For a stream let go before the server had set it up: it is ended as soon as it is.
void DisconnectOnceReady(pa_stream* stream, void*) {
  if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
}

}  // namespace

PulseStream::PulseStream(PulseConnection& connection, const WaveElement& element, Names names,
                         std::function<void()> failed)
    : connection_(connection),
      failed_(std::move(failed)),
      spec_{PA_SAMPLE_S16NE, static_cast<uint32_t>(element.sampleRate),
            static_cast<uint8_t>(element.channels)} {
  if (element.channels < 1 || element.channels > static_cast<int>(PA_CHANNELS_MAX) ||
      !pa_sample_spec_valid(&spec_))
    return;
  pa_channel_map map;
  pa_channel_map_init_extend(&map, spec_.channels, PA_CHANNEL_MAP_DEFAULT);
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, kMediaRole);
  pa_proplist_sets(properties, "module-stream-restore.id", names.restoreId);
  stream_ =
      pa_stream_new_with_proplist(connection_.context(), names.stream, &spec_, &map, properties);
  pa_proplist_free(properties);
  if (stream_) pa_stream_set_state_callback(stream_, &PulseStream::StateChanged, this);
}

PulseStream::~PulseStream() {
  if (!stream_) return;
  disconnect();
  pa_stream_unref(stream_);
}

void PulseStream::StateChanged(pa_stream* stream, void* self) {
  auto* owner = static_cast<PulseStream*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_FAILED) owner->failure_ = pa_context_errno(pa_stream_get_context(stream));
  owner->state_ = state;
  owner->connection_.wake();
  if (!PA_STREAM_IS_GOOD(state) && owner->failed_) owner->failed_();
}

StreamStart PulseStream::waitStarted(std::chrono::milliseconds timeout) {
  connection_.waitUntil(
      [this] {
        const pa_stream_state_t state = state_;
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
      },
      std::chrono::steady_clock::now() + timeout);
  const pa_stream_state_t state = state_;
  if (state == PA_STREAM_READY) return StreamStart::Started;
  if (PA_STREAM_IS_GOOD(state)) return StreamStart::NotResponding;
  // The device went away between the look-up and the connection.
  return failure_ == PA_ERR_NOENTITY ? StreamStart::DeviceMissing : StreamStart::Refused;
}

void PulseStream::disconnect() {
  if (!stream_) return;
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_read_callback(stream_, nullptr, nullptr);
  const pa_stream_state_t state = pa_stream_get_state(stream_);
  if (state == PA_STREAM_CREATING) {
    pa_stream_set_state_callback(stream_, &DisconnectOnceReady, nullptr);
    return;
  }
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  if (state == PA_STREAM_READY) pa_stream_disconnect(stream_);
}

uint32_t StreamBytes(const pa_sample_spec& spec, std::chrono::microseconds duration) {
  return static_cast<uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(duration.count()), &spec));
}

double StreamMicroseconds(const pa_sample_spec& spec, int64_t bytes) {
  return static_cast<double>(bytes) / static_cast<double>(pa_frame_size(&spec)) * 1e6 /
         static_cast<double>(spec.rate);
}

}  // namespace kelvado
