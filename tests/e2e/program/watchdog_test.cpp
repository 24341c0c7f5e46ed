// The PTT watchdog on the real program: a keying never outlasts its phrase by more than
// 2 s, even while the event loop is blocked, and a healthy run never meets it.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "program/keyer_session.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

using namespace std::chrono_literals;

std::vector<PttEdge> Keyings(const std::vector<PttEdge>& edges, bool keyed) {
  std::vector<PttEdge> found;
  for (const PttEdge& edge : edges)
    if (edge.keyed == keyed) found.push_back(edge);
  return found;
}

TEST(Watchdog, ReleasesAtItsLimitWhileTheEventLoopIsBlocked) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(1.0, 440, 16000));
  session.start({{"KELVADO_TEST_BLOCK_MS", "6000"}});
  const Clock::time_point pressed = Clock::now();
  session.press({"F1"});
  ASSERT_TRUE(WaitUntil([&] { return !EdgesSince(session.pttEdges(), pressed).empty(); }));
  const Clock::time_point keyed = EdgesSince(session.pttEdges(), pressed).front().time;
  ::kill(session.program().pid(), SIGUSR1);  // the event loop hangs for 6 s from now on
  const Clock::time_point blocked = Clock::now();

  ASSERT_TRUE(WaitUntil([&] { return !session.pttEdges().back().keyed; }, 10s));
  const Clock::time_point released = session.pttEdges().back().time;
  EXPECT_LT(released, blocked + 5500ms) << "released only when the event loop ran again";
  EXPECT_GE(released, keyed + 3000ms) << "released before the limit: 1 s of phrase and 2 s";
  EXPECT_LT(released, keyed + 3500ms);

  session.answerErrorBox();  // the operator learns why, once the loop runs again
  EXPECT_TRUE(session.program().running());
  EXPECT_FALSE(session.pttEdges().back().keyed);
}

TEST(Watchdog, NeverReleasesInAHealthyRun) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.15, 440, 16000));
  session.start();
  constexpr size_t kPhrases = 100;
  const Clock::time_point first = Clock::now();
  for (size_t n = 0; n < kPhrases; ++n) {
    const size_t before = session.pttEdges().size();
    session.press({"F1"});
    ASSERT_TRUE(WaitUntil([&] {
      const auto edges = session.pttEdges();
      return edges.size() >= before + 2 && !edges.back().keyed;
    })) << "phrase "
        << n;
  }
  EXPECT_EQ(Keyings(EdgesSince(session.pttEdges(), first), true).size(), kPhrases);
  for (const std::string& window : FindWindows(session.display(), "^Кельвадо$")) {
    const std::optional<Rect> place = WindowGeometry(session.display(), window);
    EXPECT_FALSE(place && place->height > 48) << "an error box: the watchdog released a phrase";
  }
}

}  // namespace
}  // namespace kelvado::e2e
