#pragma once

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kelvado {

// Holds the lock of a threaded main loop: calls into the sound library from any thread but
// the loop's own are made under it.
class PulseLock {
 public:
  explicit PulseLock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) {
    pa_threaded_mainloop_lock(mainloop_);
  }
  ~PulseLock() { pa_threaded_mainloop_unlock(mainloop_); }
  PulseLock(const PulseLock&) = delete;
  PulseLock& operator=(const PulseLock&) = delete;

 private:
  pa_threaded_mainloop* mainloop_;
};

// The program's client of the sound server (PulseAudio, or PipeWire through its pulse
// server): a context on a threaded main loop, which runs the sound library's callbacks on a
// thread of its own. Nothing here waits on the server without a bound: a server that stops
// answering costs a caller at most the timeout it passed.
class PulseConnection {
 public:
  enum class Status { Ready, NoServer, NotResponding };

  PulseConnection();
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Connects when not connected (again after a lost connection, so that a server started or
  // restarted later is found), waiting up to `timeout`. A connection still pending then goes
  // on, and the next call waits for it again.
  Status ensureReady(std::chrono::milliseconds timeout);

  // Use under lock(), while the connection is ready.
  pa_context* context() const { return context_; }
  pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(mainloop_); }
  PulseLock lock() const { return PulseLock(mainloop_); }

  // For callbacks on the loop's thread: wakes whoever waits in waitUntil().
  void wake();
  // Waits, without holding lock(), until `done` holds; false when `deadline` passes first.
  // `done` reads only what the callbacks publish atomically before they call wake().
  bool waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

 private:
  static void StateChanged(pa_context* context, void* self);
  void dropContext();

  pa_threaded_mainloop* mainloop_;
  pa_context* context_ = nullptr;
  std::atomic<pa_context_state_t> state_ = PA_CONTEXT_UNCONNECTED;  // as last published
  std::mutex wake_mutex_;
  std::condition_variable woken_;
};

}  // namespace kelvado
