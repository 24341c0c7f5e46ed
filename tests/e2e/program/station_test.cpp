// The "Станция" window and what its settings do on air: the PTT lead and tail.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "playback_timing.h"
#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "station/station_form.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using test::Ms;

TEST(Station, WindowFromTheMenuKeepsItsSettingsInTheirOwnSection) {
  KeyerSession session;
  session.start();
  session.openTrayMenu();
  session.chooseMenuEntry("mnStation");
  const std::optional<std::string> window = WaitForWindow(session.display(), "^Станция$");
  ASSERT_TRUE(window) << session.programOutput();
  session.typeInto(*window, "sePttLead", "250", StationForm());
  session.press({"Return"});  // "Запомнить"
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Станция$"));
  const std::string file = FileText(session.settingsFile());
  EXPECT_NE(file.find("[Station]"), std::string::npos) << file;
  EXPECT_NE(file.find("PttLead=250"), std::string::npos) << file;
  EXPECT_EQ(file.find("[TfmMain]"), std::string::npos) << "the settings window's section was "
                                                          "written without being asked to";
}

// The phrase starts the lead time after the line is keyed, never before, and the line is
// released the tail time after the last sample; restarting the phrase keeps the carrier.
TEST(Station, LeadAndTailFrameThePhraseOnAir) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(1.0, 440, 16000));
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  std::ofstream(session.settingsFile()) << "[Station]\nPttLead=300\nPttTail=200\n";
  session.start();
  for (int run = 1; run <= 3; ++run) {
    const OnAir air = PressAndListen(session, "F1");
    ASSERT_EQ(air.edges.size(), 2u);
    ASSERT_TRUE(air.sound);
    const double lead = Ms(air.firstArrived - air.edges[0].time);
    const double tail = Ms(air.edges[1].time - air.lastArrived);
    std::printf(
        "[ figures  ] run %d: PTT keyed -> first sample %.1f ms (lead 300), last sample "
        "-> PTT released %.1f ms (tail 200)\n",
        run, lead, tail);
    // Never early; how late a busy machine makes them is the benchmark's to tell.
    EXPECT_GE(lead, 290) << "the first syllable went out before the transmitter was ready";
    EXPECT_LT(lead, 600);
    EXPECT_GE(tail, 190) << "the carrier was dropped before the tail";
    EXPECT_LT(tail, 600);
  }
}

}  // namespace
}  // namespace kelvado::e2e
