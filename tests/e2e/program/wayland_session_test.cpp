#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <map>

#include "program/fake_portal.h"
#include "program/focused_program.h"
#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "support/polling.h"
#include "support/session_bus.h"
#include "support/temp_directory.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::vector<std::string>>;

// A Wayland session with the given session bus; Qt still draws on the test's X display, as
// it does through XWayland.
std::map<std::string, std::string> WaylandSession(const std::string& bus_address) {
  return {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-kelvado-test"},
          {"DBUS_SESSION_BUS_ADDRESS", bus_address}};
}

std::string NewFolder(const KeyerSession& session, const std::string& name) {
  const std::string folder = session.scratchFile(name);
  std::filesystem::create_directory(folder);
  return folder;
}

TEST(WaylandSession, TheDesktopPortalCarriesTheKeysAsTheHotKeyTableSays) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 16000));
  const std::string phrase = FileText(session.workFile("F1.wav"));
  FakePortal portal(NewFolder(session, "portal"));
  session.start(WaylandSession(portal.busAddress()));

  // The keyer names itself by its desktop entry and binds the eleven keys, described as its
  // menu describes them.
  ASSERT_TRUE(WaitUntil([&] { return portal.eventsOf("bind").size() == 11; }))
      << session.programOutput();
  EXPECT_EQ(portal.eventsOf("register"), (Events{{"register", "org.kelvado.Kelvado"}}));
  EXPECT_EQ(portal.eventsOf("bind"),
            (Events{{"bind", "F1", "Воспроизвести  фразу 1", "F1"},
                    {"bind", "F2", "Воспроизвести  фразу 2", "F2"},
                    {"bind", "F3", "Воспроизвести  фразу 3", "F3"},
                    {"bind", "F4", "Воспроизвести  фразу 4", "F4"},
                    {"bind", "F5", "Записать  фразу 1", "F5"},
                    {"bind", "F6", "Записать  фразу 2", "F6"},
                    {"bind", "F7", "Записать  фразу 3", "F7"},
                    {"bind", "F8", "Записать  фразу 4", "F8"},
                    {"bind", "F9", "Стоп", "F9"},
                    {"bind", "F10", "Зарезервирована (ничего не делает)", "F10"},
                    {"bind", "F11", "Включить/выключить", "F11"}}));
  EXPECT_TRUE(session.messageBoxes().empty()) << "told of X11-only keys with a portal";

  // No X11 grab beside the portal: the keys reach an X11 program with the focus.
  FocusedProgram other(session);
  EXPECT_EQ(other.receivedOf({"F1", "F11"}), "<F1><F11>");

  const OnAir air = Listen(session, [&] { EXPECT_TRUE(portal.press("F1")); });
  ASSERT_EQ(air.edges.size(), 2u);
  EXPECT_TRUE(air.edges[0].keyed);
  EXPECT_TRUE(air.sound) << "F1 from the portal put nothing on air";

  // Switched off, the keyer takes no action from F1 to F10 (F1 would play, F5 record phrase
  // 1, F9 save it); F11 switches it on again. The portal reports presses in order, so once
  // the keyer is on, every press before has been dealt with, and what it played is on air
  // well within half a second.
  test::PulseCapture air_while_off("out.monitor", kRate);
  ASSERT_TRUE(air_while_off.waitForSamplesAfter(Clock::now(), 10s));
  portal.press("F11");
  ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Red); }));
  for (const char* key : {"F1", "F5", "F2", "F6", "F10", "F9"}) portal.press(key);
  portal.press("F11");
  ASSERT_TRUE(WaitUntil([&] { return !session.trayIconShows(KeyerSession::Tint::Red); }));
  air_while_off.waitForSamplesAfter(Clock::now() + 500ms, 10s);
  air_while_off.stop();
  EXPECT_FALSE(test::FindLoudSpan(air_while_off.samples(), kLoudness)) << "played while off";
  EXPECT_EQ(FileText(session.workFile("F1.wav")), phrase) << "recorded while off";
  EXPECT_TRUE(Listen(session, [&] { portal.press("F1"); }).sound) << "F1 dead once on again";

  // Leaving, the keyer closes its session, and the desktop frees the keys.
  EXPECT_EQ(session.program().stop(SIGTERM), 0);
  EXPECT_EQ(portal.eventsOf("close").size(), 1u);
}

// Without the portal's keys the X11 grabs act, and the operator is told once.
void ExpectX11KeysAndOneNotice(KeyerSession& session, const std::string& reason) {
  ASSERT_TRUE(WaitUntil([&] { return !session.messageBoxes().empty(); }))
      << "the operator is not told that the keys act only in X11 programs";
  EXPECT_NE(session.programOutput().find(reason), std::string::npos) << session.programOutput();
  EXPECT_TRUE(PressAndListen(session, "F1").sound) << "no X11 grab carries F1";
  EXPECT_EQ(session.messageBoxes().size(), 1u);
}

TEST(WaylandSession, WithoutAPortalTheX11GrabsCarryTheKeysAndTheOperatorIsToldOnce) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 16000));
  SessionBus bus(NewFolder(session, "bus"));
  session.start(WaylandSession(bus.address()));
  ExpectX11KeysAndOneNotice(session, "the desktop offers no global shortcuts portal");
}

TEST(WaylandSession, DeclinedOnTheDesktopTheX11GrabsCarryTheKeysAndTheOperatorIsToldOnce) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 16000));
  FakePortal portal(NewFolder(session, "portal"), FakePortal::Binding::Declined);
  session.start(WaylandSession(portal.busAddress()));
  ExpectX11KeysAndOneNotice(session, "BindShortcuts declined by the user");
}

}  // namespace
}  // namespace kelvado::e2e
