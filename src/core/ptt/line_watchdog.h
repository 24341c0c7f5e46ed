#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvado {

// The watchdog of a platform's line guard: a thread of its own that, when a keying outlasts
// its limit, has the platform put the lines at their released level and then reports the
// keying, whatever the event loop is doing. Between changing() and changed() it does not act.
class LineWatchdog {
 public:
  // `release` runs on the watchdog's thread at the limit; `released` then names the keying.
  LineWatchdog(std::function<void()> release, std::function<void(uint64_t keying)> released);
  ~LineWatchdog();
  LineWatchdog(const LineWatchdog&) = delete;
  LineWatchdog& operator=(const LineWatchdog&) = delete;

  void changing();
  void changed(bool keyed);
  // Ignored while nothing is keyed; a release clears it.
  void limit(int64_t ms, uint64_t keying);

 private:
  void watch(std::stop_token stop);

  std::function<void()> release_;
  std::function<void(uint64_t)> released_;
  std::mutex mutex_;
  std::unique_lock<std::mutex> changing_{mutex_, std::defer_lock};  // held between the calls
  std::condition_variable_any wake_;
  bool keyed_ = false;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  uint64_t keying_ = 0;
  std::jthread thread_;  // last: stopped before the state above goes
};

}  // namespace kelvado
