/*
 * Waits, up to a deadline, for one request sent to the sound server. sent() keeps the operation
 * and watches its state. The request's own callback reports through answered(). StateChanged
 * catches a request that ends without an answer. Each of these marks the query over and wakes the
 * thread blocked in wait(). The destructor cancels whatever is still pending.
 */
#include "devices/pulse_query.h"

#include <algorithm>

namespace kelvado {

PulseQuery::~PulseQuery() {
  if (!operation_) return;
  auto guard = connection_.lock();
  // Detached before cancelling, so the cancel's state change cannot call back into this object
  // while it is being destroyed.
  pa_operation_set_state_callback(operation_, nullptr, nullptr);
  pa_operation_cancel(operation_);
  pa_operation_unref(operation_);
}

void PulseQuery::sent(pa_operation* operation) {
  operation_ = operation;
  if (!operation_) {
    outcome_ = Outcome::Refused;
    over_ = true;
    return;
  }
  // A connection that fails drops its requests unanswered: the wait ends then too.
  pa_operation_set_state_callback(operation_, &PulseQuery::StateChanged, this);
}

void PulseQuery::answered(bool ok) {
  outcome_ = ok ? Outcome::Answered : Outcome::Refused;
  over_ = true;
  connection_.wake();
}

void PulseQuery::StateChanged(pa_operation* operation, void* self) {
  auto* query = static_cast<PulseQuery*>(self);
  // After answered(), the operation still moves to done. Checking over_ keeps that from
  // overwriting the outcome.
  if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING || query->over_) return;
  query->outcome_ = Outcome::NoAnswer;
  query->over_ = true;
  query->connection_.wake();
}

PulseQuery::Outcome PulseQuery::wait(std::chrono::steady_clock::time_point deadline) {
  connection_.waitUntil([this] { return over_.load(); }, deadline);
  // When the deadline passes first, the result is NoAnswer, and the destructor cancels the
  // request.
  return over_ ? outcome_.load() : Outcome::NoAnswer;
}

std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline) {
  // A deadline already 30 ms past gives 0 ms, not a negative wait.
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now()),
                  std::chrono::milliseconds(0));
}

bool ReachServer(PulseConnection& connection, std::chrono::steady_clock::time_point deadline) {
  return connection.ensureReady(TimeLeft(deadline)) == PulseConnection::Status::Ready;
}

}  // namespace kelvado
