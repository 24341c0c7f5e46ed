#include "program/timer_driver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

namespace kelvado::qt {
namespace {

// The Qt timers that run core's timers: the 55 ms poll that releases the transmitter, the
// repeat delay and the start-up hide. Counts, not times, are asserted: the machine may be
// busy.
class TimerDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timer.onTimer = [this] { ++fired; };
  }
  int firedWithin(int ms) {
    fired = 0;
    QTest::qWait(ms);
    return fired;
  }

  Timer timer{55, true};
  int fired = 0;
};

TEST_F(TimerDriverTest, ThePollTicksOverAndOverWhileEnabled) {
  TimerDriver driver(timer);
  EXPECT_GE(firedWithin(600), 3);
  timer.setEnabled(false);
  EXPECT_EQ(firedWithin(200), 0);
  timer.setEnabled(true);
  EXPECT_GE(firedWithin(600), 3);
}

TEST_F(TimerDriverTest, EnablingRestartsTheFullPeriod) {
  timer.setInterval(400);
  TimerDriver driver(timer);
  QTest::qWait(300);
  timer.setEnabled(false);
  timer.setEnabled(true);  // as the repeat is armed again: the whole delay once more
  QElapsedTimer since;
  since.start();
  while (fired == 0 && since.elapsed() < 5000) QTest::qWait(10);
  EXPECT_GE(since.elapsed(), 390);
}

TEST_F(TimerDriverTest, AnIntervalOfZeroNeverFires) {
  timer.setInterval(0);
  TimerDriver driver(timer);
  EXPECT_EQ(firedWithin(300), 0);
}

}  // namespace
}  // namespace kelvado::qt
