#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program/ptt_line.h"
#include "support/child_process.h"

namespace kelvado::e2e {

// A command as a logger runs it (kelvado-ctl, TLF's play_vk, CQRLOG's script, rigctl),
// started at once; the moment it ends is stamped as it happens, not when a poll notices.
class LoggerCommand {
 public:
  LoggerCommand(const std::vector<std::string>& argv, const ChildOptions& options);
  ~LoggerCommand();
  LoggerCommand(const LoggerCommand&) = delete;
  LoggerCommand& operator=(const LoggerCommand&) = delete;

  pid_t pid() const { return child_->pid(); }
  // The exit status (128 + the signal that ended it); nothing while it runs at the deadline.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // When it ended; valid once wait() has returned a status.
  Clock::time_point endedAt() const { return ended_at_; }

 private:
  std::unique_ptr<ChildProcess> child_;
  std::atomic<bool> ended_{false};
  Clock::time_point ended_at_;
  std::thread stamper_;
};

// A client that writes raw bytes to the keyer's control socket or to a TCP port, as a
// broken or hostile program might.
class RawConnection {
 public:
  static RawConnection Unix(const std::string& path);
  static RawConnection Tcp(int port);
  RawConnection(RawConnection&& other) noexcept;
  ~RawConnection();

  void send(std::string_view bytes);
  // The next `count` lines, or what arrived of them by the deadline.
  std::string receiveLines(size_t count = 1,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Whether the other end closed the connection by the deadline.
  bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Ends the connection at once, with whatever was half sent.
  void drop();

 private:
  explicit RawConnection(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::string pending_;
};

// A TCP port on the loopback address that nothing listens on now.
int FreeTcpPort();

}  // namespace kelvado::e2e
