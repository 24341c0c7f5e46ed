#pragma once

#include "common/timer.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// Runs a core timer on a Windows timer of a message-only window: enabling it or changing
// its interval restarts the period. Timers tick in every message loop, modal ones included.
class TimerDriver : public Wnd {
 public:
  explicit TimerDriver(Timer& timer);
  ~TimerDriver() override;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void sync();

  Timer& timer_;
};

}  // namespace kelvado::win32
