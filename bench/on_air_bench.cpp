// Prints how the real program puts a phrase on air, measured from outside as at a station:
// the key pressed with xdotool, the PTT (DTR) as the line recorder saw the program drive it,
// and the sound on the sink's monitor in 5 ms pieces, each sample stamped with its piece's
// arrival less the sound that came in after it, all on one clock. Then the
// load comparison: a 3 s phrase put on air with F1 and played by paplay, side by side, on a quiet
// machine and with two busy loops per core. Starts its own sound server and desktops.
// Usage: on_air_bench [RUNS] [LOAD_RUNS]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench_sound_server.h"
#include "machine_load.h"
#include "playback_timing.h"
#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "support/child_process.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

using namespace std::chrono_literals;
using bench::PrintFigures;
using test::Ms;

constexpr int kAmplitude = 16000;

void TimeOnAir(int runs) {
  constexpr double kSeconds = 1.5;
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kSeconds, 440, kAmplitude));
  session.start();
  std::vector<double> to_keyed, xdotool, to_first, to_released, to_first_in, to_released_in;
  int in_target = 0;
  for (int run = 1; run <= runs; ++run) {
    const OnAir air = PressAndListen(session, "F1");
    if (air.edges.size() != 2 || !air.sound) {
      std::fprintf(stderr, "run %d: no phrase on air with the PTT around it\n", run);
      continue;
    }
    const Clock::time_point keyed = air.edges[0].time, released = air.edges[1].time;
    to_keyed.push_back(Ms(keyed - air.pressed));
    xdotool.push_back(Ms(air.pressReturned - air.pressed));
    to_first.push_back(Ms(air.firstArrived - keyed));
    to_released.push_back(Ms(released - air.lastArrived));
    to_first_in.push_back(Ms(air.firstPieceIn - keyed));
    to_released_in.push_back(Ms(released - air.lastPieceIn));
    if (to_released.back() >= 0 && to_released.back() <= 30) ++in_target;
  }
  std::printf("On air through the real program, a %.1f s phrase, %zu runs:\n", kSeconds,
              to_released.size());
  PrintFigures("F1 pressed -> PTT keyed", to_keyed);
  PrintFigures("  (xdotool's own run, press to return)", xdotool);
  PrintFigures("PTT keyed -> first sample at the sink", to_first);
  PrintFigures("last sample at the sink -> PTT released", to_released);
  std::printf("  last sample -> PTT released within 0..30 ms in %d of %zu runs\n", in_target,
              to_released.size());
  std::printf(
      "  The same with each sample stamped when its 5 ms piece came in, which is up to a\n"
      "  piece after the sample reached the sink:\n");
  PrintFigures("PTT keyed -> first piece in", to_first_in);
  PrintFigures("last piece in -> PTT released", to_released_in);
  std::printf("\n");
}

// How whole a phrase reached the air over some runs.
struct Wholeness {
  double seconds;
  int runs = 0;
  int whole = 0;  // no gap of 2 ms or more, length within 10 ms
  std::vector<double> gaps{};
  std::vector<double> lengths{};

  void add(const std::vector<int16_t>& samples, const std::optional<test::LoudSpan>& sound) {
    ++runs;
    const double gap = sound ? 1000 * Seconds(LongestQuietRun(samples, *sound)) : 1000 * seconds;
    const double length = sound ? 1000 * Seconds(sound->length()) : 0;
    gaps.push_back(gap);
    lengths.push_back(length);
    if (gap < 2 && std::abs(length - 1000 * seconds) <= 10) ++whole;
  }
  std::string describe() const {
    double longest = 0, shortest = 1e9, longest_sound = 0;
    for (double gap : gaps) longest = std::max(longest, gap);
    for (double length : lengths) {
      shortest = std::min(shortest, length);
      longest_sound = std::max(longest_sound, length);
    }
    char text[160];
    std::snprintf(text, sizeof text, "whole in %d of %d, longest gap %5.1f ms, %6.1f-%6.1f ms",
                  whole, runs, longest, shortest, longest_sound);
    return text;
  }
};

std::optional<test::LoudSpan> PlayWithPaplay(const std::string& file, std::vector<int16_t>& out) {
  test::PulseCapture capture("out.monitor", kRate);
  if (!capture.waitForSamplesAfter(Clock::now(), 10s)) throw std::runtime_error("no capture");
  RunCommand({"paplay", file});
  capture.waitForSamplesAfter(Clock::now() + 300ms, 10s);
  capture.stop();
  out = capture.samples();
  return test::FindLoudSpan(out, kLoudness);
}

void CompareUnderLoad(int runs) {
  constexpr double kSeconds = 3.0;
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kSeconds, 700, kAmplitude));
  const std::string file = session.workFile("F1.wav");
  session.start();
  Wholeness keyer[2] = {{kSeconds}, {kSeconds}}, paplay[2] = {{kSeconds}, {kSeconds}};
  for (int loaded = 0; loaded < 2; ++loaded) {
    std::optional<test::MachineLoad> load;
    if (loaded) load.emplace();
    for (int run = 0; run < runs; ++run) {
      const OnAir air = PressAndListen(session, "F1");
      keyer[loaded].add(air.samples, air.sound);
      std::vector<int16_t> samples;
      const auto sound = PlayWithPaplay(file, samples);
      paplay[loaded].add(samples, sound);
    }
  }
  std::printf(
      "A %.0f s 700 Hz phrase on air, side by side in one run (gap: silence of 2 ms or "
      "more inside the sound; the phrase's length on air):\n",
      kSeconds);
  std::printf("  %-10s | %-58s | %s\n", "", "quiet machine", "two busy loops per core");
  std::printf("  %-10s | %-58s | %s\n", "keyer (F1)", keyer[0].describe().c_str(),
              keyer[1].describe().c_str());
  std::printf("  %-10s | %-58s | %s\n", "paplay", paplay[0].describe().c_str(),
              paplay[1].describe().c_str());
}

}  // namespace
}  // namespace kelvado::e2e

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int load_runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // No session bus: the tray icon docks through the X11 protocol, in the tray host.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  kelvado::bench::BenchSoundServer server;
  kelvado::e2e::TimeOnAir(runs);
  kelvado::e2e::CompareUnderLoad(load_runs);
  return 0;
}
