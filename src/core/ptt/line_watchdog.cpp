/*
 * Runs a thread that calls the release callback once a keying outlasts the deadline set by
 * limit(), and then reports that keying. changing() takes the shared mutex and changed() gives it
 * back, so the thread cannot fire between them. A release through changed() drops the deadline.
 */
#include "ptt/line_watchdog.h"

namespace kelvado {

LineWatchdog::LineWatchdog(std::function<void()> release,
                           std::function<void(uint64_t keying)> released)
    : release_(std::move(release)), released_(std::move(released)) {
  thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

LineWatchdog::~LineWatchdog() {
  thread_.request_stop();
  thread_.join();
}

void LineWatchdog::changing() {
  changing_.lock();
}

void LineWatchdog::changed(bool keyed) {
  keyed_ = keyed;
  if (!keyed) deadline_.reset();
  changing_.unlock();
  wake_.notify_all();
}

void LineWatchdog::limit(int64_t ms, uint64_t keying) {
  {
    const std::lock_guard lock(mutex_);
    if (!keyed_) return;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    keying_ = keying;
  }
  wake_.notify_all();
}

void LineWatchdog::watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!deadline_) {
      wake_.wait(lock, stop, [this] { return deadline_.has_value(); });
      continue;
    }
    const auto deadline = *deadline_;
    wake_.wait_until(lock, stop, deadline, [&] { return deadline_ != deadline; });
    // Checks again after waking, since a new limit, a release or a stop may have ended the wait
    // early.
    if (!deadline_ || *deadline_ != deadline || std::chrono::steady_clock::now() < deadline)
      continue;
    release_();
    keyed_ = false;
    deadline_.reset();
    const uint64_t keying = keying_;
    // The lock is given up before the report, so the callback may call changing() or limit()
    // without deadlocking on mutex_.
    lock.unlock();
    released_(keying);
    lock.lock();
  }
}

}  // namespace kelvado
