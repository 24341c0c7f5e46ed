#include "control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kelvado {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
sigset_t g_waiting_mask;  // the mask while a read waits: the stop signals let through

void Caught(int signal) {
  g_stop_signal = signal;
}

}  // namespace

void ControlClient::CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Caught;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  // A signal that comes before a read is held until the read, which then sees it at once.
  sigprocmask(SIG_BLOCK, &stops, &g_waiting_mask);
  sigdelset(&g_waiting_mask, SIGTERM);
  sigdelset(&g_waiting_mask, SIGINT);
}

int ControlClient::stopStatus() const {
  return 128 + g_stop_signal;
}

bool ControlClient::stopAsked() const {
  return g_stop_signal != 0;
}

ControlClient::ControlClient(UniqueFd connection) : fd_(std::move(connection)) {}

bool ControlClient::send(const std::string& line) {
  const std::string text = line + "\n";
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd_.get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Signals are let through only while ppoll waits, so one that came before is seen at once.
ControlClient::Received ControlClient::receive(std::string& bytes,
                                               std::optional<std::chrono::milliseconds> limit,
                                               bool) {
  timespec wait{};
  if (limit) {
    wait.tv_sec = static_cast<time_t>(limit->count() / 1000);
    wait.tv_nsec = static_cast<long>(limit->count() % 1000) * 1'000'000;
  }
  pollfd readable{fd_.get(), POLLIN, 0};
  const int ready = ppoll(&readable, 1, limit ? &wait : nullptr, &g_waiting_mask);
  if (ready < 0 && errno == EINTR) return Received::Interrupted;
  if (ready < 0) return Received::Closed;
  if (ready == 0) return Received::TimedOut;
  char chunk[4096];
  const ssize_t n = ::read(fd_.get(), chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return Received::Interrupted;
  if (n <= 0) return Received::Closed;
  bytes.append(chunk, static_cast<size_t>(n));
  return Received::Bytes;
}

}  // namespace kelvado
