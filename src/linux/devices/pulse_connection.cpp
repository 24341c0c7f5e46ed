#include "devices/pulse_connection.h"

#include <pulse/proplist.h>

namespace kelvado {

namespace {

// How the desktop's sound settings show the program, and the key they remember it by.
constexpr char kClientName[] = "Кельвадо";
constexpr char kApplicationId[] = "kelvado";

}  // namespace

PulseConnection::PulseConnection() : mainloop_(pa_threaded_mainloop_new()) {
  pa_threaded_mainloop_start(mainloop_);
}

PulseConnection::~PulseConnection() {
  {
    auto guard = lock();
    dropContext();
  }
  // The loop's thread waits only in its poll, which the stop wakes: this never hangs on the
  // server.
  pa_threaded_mainloop_stop(mainloop_);
  pa_threaded_mainloop_free(mainloop_);
}

void PulseConnection::StateChanged(pa_context* context, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  connection->state_.store(pa_context_get_state(context));
  connection->wake();
}

void PulseConnection::dropContext() {
  if (!context_) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

PulseConnection::Status PulseConnection::ensureReady(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  {
    auto guard = lock();
    if (context_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) dropContext();
    if (!context_) {
      pa_proplist* properties = pa_proplist_new();
      pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, kApplicationId);
      pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kApplicationId);
      context_ = pa_context_new_with_proplist(api(), kClientName, properties);
      pa_proplist_free(properties);
      if (!context_) return Status::NoServer;
      state_ = PA_CONTEXT_UNCONNECTED;
      pa_context_set_state_callback(context_, &PulseConnection::StateChanged, this);
      // No autospawn: starting a daemon from here could take unbounded time, and desktops
      // start their sound server themselves.
      if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        return Status::NoServer;
      }
    }
  }
  waitUntil(
      [this] {
        const pa_context_state_t state = state_;
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline);
  const pa_context_state_t state = state_;
  if (state == PA_CONTEXT_READY) return Status::Ready;
  if (PA_CONTEXT_IS_GOOD(state)) return Status::NotResponding;
  auto guard = lock();
  dropContext();
  return Status::NoServer;
}

void PulseConnection::wake() {
  { std::lock_guard guard(wake_mutex_); }
  woken_.notify_all();
}

bool PulseConnection::waitUntil(const std::function<bool()>& done,
                                std::chrono::steady_clock::time_point deadline) {
  std::unique_lock guard(wake_mutex_);
  return woken_.wait_until(guard, deadline, done);
}

}  // namespace kelvado
