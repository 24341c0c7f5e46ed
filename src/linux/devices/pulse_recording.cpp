/*
 * Captures a source's sound into a WaveElement. Start() builds the object, connects the stream
 * under the connection's lock, and waits for the server to accept it. Each read callback drains
 * everything readable into samples_ on the sound library's thread. The destructor frees the stream
 * under the same lock and only then appends samples_ to the element, so the caller sees the
 * recording only once it is over. fail() is the stream's end callback and reports the loss.
 */
#include "devices/pulse_recording.h"

#include <cstring>

namespace kelvado {

namespace {

// Sound the server keeps for the stream while the program does not collect it.
constexpr std::chrono::seconds kServerBacklog(10);
// How much sound the server gathers before it hands it over.
constexpr std::chrono::milliseconds kFragment(20);

constexpr PulseStream::Names kNames{"Запись фразы", "kelvado-phrase-recording"};

}  // namespace

PulseRecording::PulseRecording(PulseConnection& connection, WaveElement& element,
                               std::function<void()> ended)
    : connection_(connection), element_(element), ended_(std::move(ended)) {}

StreamStart PulseRecording::Start(PulseConnection& connection, WaveElement& element,
                                  const StreamDevice& source,
                                  std::chrono::milliseconds start_timeout,
                                  std::function<void()> ended,
                                  std::unique_ptr<PulseRecording>& recording) {
  // The object exists before connect() so that the callbacks get its final address.
  recording.reset(new PulseRecording(connection, element, std::move(ended)));
  bool connected;
  {
    auto guard = connection.lock();
    connected = recording->connect(source);
  }
  const StreamStart start =
      connected ? recording->stream_->waitStarted(start_timeout) : StreamStart::Refused;
  // Destroying a recording that never started still runs the destructor, which appends whatever
  // was read.
  if (start != StreamStart::Started) recording.reset();
  return start;
}

PulseRecording::~PulseRecording() {
  auto guard = connection_.lock();
  // No read callback can run once the stream is gone, so samples_ is settled before it is
  // appended.
  stream_.reset();
  element_.samples.insert(element_.samples.end(), samples_.begin(), samples_.end());
}

bool PulseRecording::connect(const StreamDevice& source) {
  stream_ = std::make_unique<PulseStream>(connection_, element_, kNames, [this] { fail(); });
  pa_stream* stream = stream_->get();
  if (!stream) return false;
  pa_stream_set_read_callback(stream, &PulseRecording::DataArrived, this);
  pa_buffer_attr buffer{};
  // Lets the server keep up to ten seconds of sound for the stream before it drops any.
  buffer.maxlength = StreamBytes(stream_->spec(), kServerBacklog);
  // These fields only concern playback. UINT32_MAX leaves them to the server.
  buffer.tlength = UINT32_MAX;
  buffer.prebuf = UINT32_MAX;
  buffer.minreq = UINT32_MAX;
  // With PA_STREAM_ADJUST_LATENCY, the server sets the source's latency to suit this fragment
  // size, so data arrives about every 20 ms.
  buffer.fragsize = StreamBytes(stream_->spec(), kFragment);
  return pa_stream_connect_record(
             stream, source.name.c_str(), &buffer,
             static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | source.flags())) == 0;
}

void PulseRecording::DataArrived(pa_stream*, size_t, void* self) {
  static_cast<PulseRecording*>(self)->read();
}

void PulseRecording::read() {
  const void* data = nullptr;
  size_t bytes = 0;
  // Drains every fragment that is queued, not just the one the callback announced.
  while (pa_stream_readable_size(stream_->get()) > 0) {
    // An error or an empty queue ends the drain. A hole comes back as null data with a non-zero
    // size.
    if (pa_stream_peek(stream_->get(), &data, &bytes) < 0 || bytes == 0) return;
    const size_t count = bytes / sizeof(int16_t);
    const size_t at = samples_.size();
    samples_.resize(at + count);  // a hole in the sound, when no data: silence
    if (data) std::memcpy(samples_.data() + at, data, count * sizeof(int16_t));
    // Each peek must be followed by a drop to move to the next fragment.
    pa_stream_drop(stream_->get());
  }
}

void PulseRecording::fail() {
  // Set before ended_ runs, so recording() is already false inside it.
  over_.store(true, std::memory_order_release);
  if (ended_) ended_();
}

}  // namespace kelvado
