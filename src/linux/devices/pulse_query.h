#pragma once

#include <pulse/operation.h>

#include <atomic>
#include <chrono>

#include "devices/pulse_connection.h"

namespace kelvado {

// One request to the sound server whose answer comes to a callback of the sound library, and
// the wait for it, up to a deadline. An answer that comes later is dropped: the request is
// cancelled, so a frozen server costs the caller at most the wait.
class PulseQuery {
 public:
  enum class Outcome { Answered, Refused, NoAnswer };

  explicit PulseQuery(PulseConnection& connection) : connection_(connection) {}
  // Cancels a request still unanswered: its callback never runs after this.
  ~PulseQuery();
  PulseQuery(const PulseQuery&) = delete;
  PulseQuery& operator=(const PulseQuery&) = delete;

  // Under the connection's lock: keeps the request just sent (null when it could not be).
  void sent(pa_operation* operation);
  // On the loop's thread, from the request's callback, once the whole answer is in; `ok`
  // false when the server refused the request.
  void answered(bool ok);
  // Without the lock.
  Outcome wait(std::chrono::steady_clock::time_point deadline);

 private:
  static void StateChanged(pa_operation* operation, void* self);

  PulseConnection& connection_;
  pa_operation* operation_ = nullptr;
  std::atomic<Outcome> outcome_ = Outcome::NoAnswer;
  std::atomic<bool> over_ = false;  // answered, refused, or the connection dropped it
};

// A request's answer with its query, for the request's callback (its userdata). The query
// is destroyed first, so no callback writes into an answer that is gone.
template <typename Answer>
struct PulseRequest {
  explicit PulseRequest(PulseConnection& connection) : query(connection) {}
  Answer answer{};
  PulseQuery query;
};

// What is left until `deadline`, never less than nothing.
std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline);

// Connects when needed; false when the server cannot be reached by `deadline`.
bool ReachServer(PulseConnection& connection, std::chrono::steady_clock::time_point deadline);

}  // namespace kelvado
