/*
 * Mirrors a form Timer onto a precise QTimer: each change of the Timer re-syncs the interval and
 * the running state, and each timeout fires the Timer.
 */
#include "program/timer_driver.h"

namespace kelvado::qt {

TimerDriver::TimerDriver(Timer& timer) : timer_(timer) {
  qt_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&qt_timer_, &QTimer::timeout, [this] { timer_.fire(); });
  timer_.onChange = [this] { sync(); };
  sync();
}

TimerDriver::~TimerDriver() {
  // Cleared so the Timer never calls sync on a destroyed driver.
  timer_.onChange = nullptr;
}

void TimerDriver::sync() {
  qt_timer_.setInterval(timer_.interval());
  if (timer_.running()) {
    qt_timer_.start();
  } else {
    qt_timer_.stop();
  }
}

}  // namespace kelvado::qt
