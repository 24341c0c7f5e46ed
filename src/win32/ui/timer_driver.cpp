/*
 * Drives a core Timer from a Windows timer on a message-only window. The driver hooks the timer's
 * onChange to resync, so enabling, disabling or a new interval takes effect at once. Each WM_TIMER
 * with its id is passed to fire(). The destructor unhooks onChange before the timer is killed.
 */
#include "ui/timer_driver.h"

namespace kelvado::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

TimerDriver::TimerDriver(Timer& timer) : timer_(timer) {
  create(RegisterOwnClass(L"KelvadoTimer"), 0, 0, HWND_MESSAGE);
  timer_.onChange = [this] { sync(); };
  sync();
}

TimerDriver::~TimerDriver() {
  timer_.onChange = nullptr;
  KillTimer(hwnd(), kTimerId);
}

void TimerDriver::sync() {
  if (timer_.enabled()) {
    // Setting a running timer again starts its period afresh.
    SetTimer(hwnd(), kTimerId, static_cast<UINT>(timer_.interval()), nullptr);
  } else {
    KillTimer(hwnd(), kTimerId);
  }
}

LRESULT TimerDriver::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimerId) {
    timer_.fire();
    return 0;
  }
  return Wnd::onMessage(message, wparam, lparam);
}

}  // namespace kelvado::win32
