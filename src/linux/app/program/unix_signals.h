#pragma once

#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>

namespace kelvado::qt {

// Turns signals into calls on the event loop's thread: SIGTERM, SIGINT and SIGHUP end the
// program in order (settings and presets saved, transmitter released) however it is told to.
// One object for the process.
class UnixSignals {
 public:
  explicit UnixSignals(std::map<int, std::function<void()>> handlers);
  ~UnixSignals();
  UnixSignals(const UnixSignals&) = delete;
  UnixSignals& operator=(const UnixSignals&) = delete;

 private:
  std::map<int, std::function<void()>> handlers_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelvado::qt
