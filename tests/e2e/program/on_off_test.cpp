/*
 * Checks the F11 on/off switch end to end. While on, the keyer claims the function keys and plays
 * F1. After F11 it shows the red tray icon, closes the serial port, lets another focused program
 * receive F1, F5, F9 and F10, and keys nothing. F11 itself still goes to the keyer and switches it
 * back on.
 */
#include <gtest/gtest.h>

#include "program/focused_program.h"
#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "support/temp_directory.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

TEST(OnOffSwitch, OffGivesTheKeysToOtherProgramsAndKeysNothingUntilF11SwitchesItOnAgain) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 16000));
  session.start();
  FocusedProgram other(session);

  EXPECT_EQ(other.receivedOf({"F10"}), "") << "F10 is claimed while the recorder is on";
  EXPECT_TRUE(PressAndListen(session, "F1").sound) << "F1 plays while the recorder is on";

  // Stamped before F11 is pressed, so any edge from that moment onward counts as keyed while off.
  const Clock::time_point switched_off = Clock::now();
  session.press({"F11"});
  ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Red); }))
      << "no 'off' picture";
  EXPECT_FALSE(session.serialPortOpen()) << "the serial port stays open while off";
  EXPECT_EQ(other.receivedOf({"F1", "F5", "F9", "F10"}), "<F1><F5><F9><F10>");
  EXPECT_TRUE(EdgesSince(session.pttEdges(), switched_off).empty()) << "keyed while off";

  // The F11 sent here is what switches the keyer back on, which the next wait checks.
  EXPECT_EQ(other.receivedOf({"F11"}), "") << "F11 stays the keyer's, to switch it on";

  ASSERT_TRUE(WaitUntil([&] { return !session.trayIconShows(KeyerSession::Tint::Red); }))
      << "not switched on";
  EXPECT_TRUE(session.serialPortOpen());
  // The most recent edge must be a release.
  EXPECT_FALSE(session.pttEdges().back().keyed) << "switching on releases the PTT";
  EXPECT_TRUE(PressAndListen(session, "F1").sound) << "F1 plays again once switched on";

  EXPECT_EQ(other.receivedOf({}), "");
  // The whole log holds the four keys only from the off period, so nothing pressed while on
  // reached the other program.
  EXPECT_EQ(other.typed(), "m<F1><F5><F9><F10>mmm") << "F1 reached the other program while on";
}

}  // namespace
}  // namespace kelvado::e2e
