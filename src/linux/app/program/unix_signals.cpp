/*
 * Uses a self-pipe. The handler writes the signal number as one byte to a socket pair, a notifier
 * on the read end wakes the event loop, and the mapped handlers run there. The pair is a
 * file-scope global because the signal handler can reach nothing else.
 */
#include "program/unix_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace kelvado::qt {

namespace {

int g_signal_pipe[2] = {-1, -1};

void OnSignal(int signal) {
  const char number = static_cast<char>(signal);
  // Only async-signal-safe calls here; a full pipe already holds a pending wake-up.
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &number, 1);
}

}  // namespace

UnixSignals::UnixSignals(std::map<int, std::function<void()>> handlers)
    : handlers_(std::move(handlers)) {
  // On failure no handler is installed, and the signals keep their previous actions.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_pipe) != 0)
    return;
  notifier_ = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char numbers[16];
    ssize_t got;
    // The read end is non-blocking, so the loop drains every queued byte and stops when none are
    // left.
    while ((got = ::read(g_signal_pipe[0], numbers, sizeof numbers)) > 0) {
      for (ssize_t i = 0; i < got; ++i) {
        const auto handler = handlers_.find(numbers[i]);
        if (handler != handlers_.end()) handler->second();
      }
    }
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Makes interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const auto& [signal, handler] : handlers_) sigaction(signal, &action, nullptr);
}

UnixSignals::~UnixSignals() {
  struct sigaction action = {};
  // Default actions are restored before the pair is closed, so no handler writes to a closed
  // descriptor.
  action.sa_handler = SIG_DFL;
  for (const auto& [signal, handler] : handlers_) sigaction(signal, &action, nullptr);
  notifier_.reset();
  for (int& fd : g_signal_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace kelvado::qt
