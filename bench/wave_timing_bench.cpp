// Prints how the wave-audio device times playback on a real sound server: the delay from
// play() to the first sample reaching the sink, and the gap from the last sample reaching the
// sink to the mode leaving playing, which is when the keyer releases the transmitter (never
// negative). Starts a private PulseAudio daemon of its own with the test scripts.
// Usage: wave_timing_bench [RUNS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_sound_server.h"
#include "child_process.h"
#include "devices/pulse_wave_device.h"
#include "playback_timing.h"

int main(int argc, char** argv) {
  using kelvado::bench::PrintFigures;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  kelvado::bench::BenchSoundServer server;
  const std::string tone = server.dir() + "/tone.wav";
  if (kelvado::test::Run({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", tone, "synth", "1",
                          "sine", "1000", "vol", "0.5"}) != 0) {
    return 1;
  }
  std::vector<double> delays, gaps, seconds;
  kelvado::PulseConnection connection;
  kelvado::PulseWaveDevice device(connection);
  for (int i = 0; i < runs; ++i) {
    const auto timing = kelvado::test::PlayAndWatch(device, tone);
    if (!timing.sound) {
      std::fprintf(stderr, "run %d: nothing reached the sink\n", i + 1);
      return 1;
    }
    delays.push_back(timing.startDelayMs());
    gaps.push_back(timing.releaseGapMs());
    seconds.push_back(timing.soundSeconds() * 1000);
  }
  std::printf("The wave-audio device alone, a 1 s tone, %d runs, PulseAudio null sink:\n", runs);
  PrintFigures("play() -> first sample at the sink", delays);
  PrintFigures("last sample at the sink -> not playing", gaps);
  PrintFigures("sound that reached the sink", seconds);
  return 0;
}
