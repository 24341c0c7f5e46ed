#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvado::win32 {

// The keyer's end of the control pipe, served on a thread of its own with overlapped I/O so
// that no client, however slow, holds the window's thread up: complete lines come out of
// take(), answers go in through send() and are written when the client reads them. A
// client that lets more answers pile up than it could ever need is disconnected; while many
// requests wait to be answered, no more are read.
class ControlPipeServer {
 public:
  struct Event {
    uint64_t client = 0;
    enum class Kind { Line, Overlong, Gone } kind = Kind::Line;
    std::string line;  // without its "\n"
  };

  // `arrived` is called on the server's thread when take() has something new.
  ControlPipeServer(size_t max_line, std::function<void()> arrived);
  ~ControlPipeServer();
  ControlPipeServer(const ControlPipeServer&) = delete;
  ControlPipeServer& operator=(const ControlPipeServer&) = delete;

  // Why the pipe could not be made; empty when it serves.
  const std::string& error() const { return error_; }

  std::vector<Event> take();
  // Queues `bytes` for `client`; never waits. A client that has gone is ignored.
  void send(uint64_t client, std::string bytes);

 private:
  struct Client;
  void run();
  std::string listen(bool first);  // why it cannot; empty when it listens
  void accept();
  void readFrom(Client& client);
  void writeTo(Client& client);
  void drop(Client& client);
  void deliver(Event event);

  const size_t max_line_;
  const std::function<void()> arrived_;
  std::string error_;

  HANDLE stop_ = nullptr;  // set to end the thread
  HANDLE wake_ = nullptr;  // set when send() queued answers or take() made room
  HANDLE listener_ = INVALID_HANDLE_VALUE;
  OVERLAPPED connecting_{};
  bool connected_early_ = false;
  std::vector<std::unique_ptr<Client>> clients_;  // the server's thread only
  uint64_t next_id_ = 1;

  std::mutex mutex_;  // guards inbox_ and outgoing_
  std::vector<Event> inbox_;
  std::vector<std::pair<uint64_t, std::string>> outgoing_;
  std::thread thread_;
};

}  // namespace kelvado::win32
