#include "ipc/control_pipe_server.h"

#include <algorithm>
#include <utility>

#include "control/line_buffer.h"
#include "ipc/control_pipe.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// More clients at once than any station runs; each takes two of the 64 handles one wait
// can watch. Further clients wait in the system's queue for the pipe.
constexpr size_t kMaxClients = 24;
// Answers are a line each: this much unread means the client does not read at all.
constexpr size_t kMaxUnread = 64 * 1024;
constexpr DWORD kChunk = 4096;
// Requests read and not yet taken by the window's thread: a client that writes faster than
// the keyer answers is read no further until they are.
constexpr size_t kMaxWaiting = 256;

}  // namespace

struct ControlPipeServer::Client {
  explicit Client(size_t max_line) : buffer(max_line) {}
  ~Client() {
    if (read.hEvent) CloseHandle(read.hEvent);
    if (write.hEvent) CloseHandle(write.hEvent);
  }
  uint64_t id = 0;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  OVERLAPPED read{};
  OVERLAPPED write{};
  bool reading = false;
  bool writing = false;
  bool gone = false;
  char chunk[kChunk];
  std::string sending;  // being written
  std::string queued;   // to be written next
  LineBuffer buffer;
};

ControlPipeServer::ControlPipeServer(size_t max_line, std::function<void()> arrived)
    : max_line_(max_line), arrived_(std::move(arrived)) {
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  connecting_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stop_ || !wake_ || !connecting_.hEvent) {
    error_ = SystemErrorText("events", GetLastError());
    return;
  }
  error_ = listen(true);
  if (!error_.empty()) return;
  thread_ = std::thread([this] { run(); });
}

ControlPipeServer::~ControlPipeServer() {
  if (thread_.joinable()) {
    SetEvent(stop_);
    thread_.join();
  }
  for (HANDLE handle : {stop_, wake_, connecting_.hEvent})
    if (handle) CloseHandle(handle);
}

std::vector<ControlPipeServer::Event> ControlPipeServer::take() {
  std::vector<Event> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(inbox_);
  }
  SetEvent(wake_);
  return taken;
}

void ControlPipeServer::send(uint64_t client, std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    outgoing_.emplace_back(client, std::move(bytes));
  }
  SetEvent(wake_);
}

// A new instance of the pipe, waiting for the next client. The first one may not exist
// already: another program holding the name would see every request.
std::string ControlPipeServer::listen(bool first) {
  OnlyThisAccount security;
  if (!security.error().empty()) return security.error();
  const std::wstring name = ControlPipeName();
  listener_ = CreateNamedPipeW(
      name.c_str(),
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, kChunk, kChunk, 0, security.attributes());
  if (listener_ == INVALID_HANDLE_VALUE) return SystemErrorText(Narrow(name), GetLastError());
  ResetEvent(connecting_.hEvent);
  connected_early_ = false;
  if (!ConnectNamedPipe(listener_, &connecting_)) {
    const DWORD code = GetLastError();
    if (code == ERROR_PIPE_CONNECTED) {
      // A client came between the two calls.
      connected_early_ = true;
      SetEvent(connecting_.hEvent);
    } else if (code != ERROR_IO_PENDING) {
      CloseHandle(listener_);
      listener_ = INVALID_HANDLE_VALUE;
      return SystemErrorText(Narrow(name), code);
    }
  }
  return {};
}

void ControlPipeServer::run() {
  while (true) {
    std::vector<HANDLE> waits{stop_, wake_};
    const bool accepting = listener_ != INVALID_HANDLE_VALUE && clients_.size() < kMaxClients;
    if (accepting) waits.push_back(connecting_.hEvent);
    for (const auto& client : clients_) {
      if (client->reading) waits.push_back(client->read.hEvent);
      if (client->writing) waits.push_back(client->write.hEvent);
    }
    const DWORD woke =
        WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) break;

    if (accepting && WaitForSingleObject(connecting_.hEvent, 0) == WAIT_OBJECT_0) accept();
    {
      std::vector<std::pair<uint64_t, std::string>> outgoing;
      {
        std::lock_guard lock(mutex_);
        outgoing.swap(outgoing_);
      }
      for (auto& [id, bytes] : outgoing) {
        const auto client = std::find_if(clients_.begin(), clients_.end(),
                                         [id](const auto& c) { return c->id == id; });
        if (client == clients_.end()) continue;
        (*client)->queued += bytes;
        if ((*client)->queued.size() + (*client)->sending.size() > kMaxUnread)
          (*client)->gone = true;
      }
    }
    for (const auto& client : clients_) {
      if (!client->gone) readFrom(*client);
      if (!client->gone) writeTo(*client);
      if (client->gone) drop(*client);
    }
    std::erase_if(clients_,
                  [](const auto& client) { return client->pipe == INVALID_HANDLE_VALUE; });
  }
  for (const auto& client : clients_) drop(*client);
  clients_.clear();
  if (listener_ != INVALID_HANDLE_VALUE) {
    CancelIoEx(listener_, &connecting_);
    DWORD ignored = 0;
    GetOverlappedResult(listener_, &connecting_, &ignored, TRUE);
    CloseHandle(listener_);
  }
}

// The listening instance has a client, or failed: it becomes the client's, and a new
// instance listens.
void ControlPipeServer::accept() {
  DWORD ignored = 0;
  if (connected_early_ || GetOverlappedResult(listener_, &connecting_, &ignored, FALSE)) {
    auto client = std::make_unique<Client>(max_line_);
    client->id = next_id_++;
    client->pipe = listener_;
    client->read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    client->write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    clients_.push_back(std::move(client));
  } else {
    DisconnectNamedPipe(listener_);
    CloseHandle(listener_);
  }
  listener_ = INVALID_HANDLE_VALUE;
  listen(false);  // when it fails, the clients connected go on being served
}

// Takes what a finished read brought and starts the next one.
void ControlPipeServer::readFrom(Client& client) {
  if (client.reading) {
    if (!HasOverlappedIoCompleted(&client.read)) return;
    client.reading = false;
    DWORD count = 0;
    if (!GetOverlappedResult(client.pipe, &client.read, &count, FALSE)) {
      client.gone = true;
      return;
    }
    client.buffer.append(std::string_view(client.chunk, count));
    while (auto piece = client.buffer.take()) {
      deliver({client.id, piece->overlong ? Event::Kind::Overlong : Event::Kind::Line,
               std::move(piece->line)});
    }
  }
  {
    std::lock_guard lock(mutex_);
    if (inbox_.size() >= kMaxWaiting) return;
  }
  ResetEvent(client.read.hEvent);
  if (!ReadFile(client.pipe, client.chunk, kChunk, nullptr, &client.read) &&
      GetLastError() != ERROR_IO_PENDING) {
    client.gone = true;
    return;
  }
  client.reading = true;
}

// Finishes a write and starts the next, without waiting for the client to read.
void ControlPipeServer::writeTo(Client& client) {
  if (client.writing) {
    if (!HasOverlappedIoCompleted(&client.write)) return;
    client.writing = false;
    DWORD count = 0;
    if (!GetOverlappedResult(client.pipe, &client.write, &count, FALSE)) {
      client.gone = true;
      return;
    }
    client.sending.erase(0, count);
  }
  if (client.sending.empty()) client.sending = std::exchange(client.queued, {});
  if (client.sending.empty()) return;
  ResetEvent(client.write.hEvent);
  if (!WriteFile(client.pipe, client.sending.data(), static_cast<DWORD>(client.sending.size()),
                 nullptr, &client.write) &&
      GetLastError() != ERROR_IO_PENDING) {
    client.gone = true;
    return;
  }
  client.writing = true;
}

// Ends a client's connection; what it waited for is forgotten.
void ControlPipeServer::drop(Client& client) {
  if (client.pipe == INVALID_HANDLE_VALUE) return;
  CancelIoEx(client.pipe, nullptr);
  DWORD ignored = 0;
  // The system writes into the OVERLAPPED blocks until a cancelled operation has ended.
  if (client.reading) GetOverlappedResult(client.pipe, &client.read, &ignored, TRUE);
  if (client.writing) GetOverlappedResult(client.pipe, &client.write, &ignored, TRUE);
  DisconnectNamedPipe(client.pipe);
  CloseHandle(client.pipe);
  client.pipe = INVALID_HANDLE_VALUE;
  deliver({client.id, Event::Kind::Gone, {}});
}

void ControlPipeServer::deliver(Event event) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    first = inbox_.empty();
    inbox_.push_back(std::move(event));
  }
  // One notice for everything that waits: the window's queue never fills with them.
  if (first) arrived_();
}

}  // namespace kelvado::win32
