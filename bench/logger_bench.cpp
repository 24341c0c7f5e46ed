// Prints how the real program answers loggers, measured from outside as at a station, on the
// clock of the line recorder that logs the PTT (DTR):
// - a request on the control channel ("play 1") -> PTT keyed, and the same through
//   `kelvado-ctl play 1` from its start (its own start-up included); target: median <= 5 ms;
// - `kelvado-ctl --wait play 1`: PTT released -> the command returned, which must never be
//   before the release.
// Starts its own sound server and desktop. Usage: logger_bench [RUNS]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_sound_server.h"
#include "playback_timing.h"
#include "program/keyer_session.h"
#include "program/logger_tools.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

using bench::PrintFigures;
using test::Ms;

std::vector<PttEdge> WaitForEdges(const KeyerSession& session, Clock::time_point since,
                                  size_t count) {
  std::vector<PttEdge> edges;
  if (!WaitUntil([&] {
        edges = EdgesSince(session.pttEdges(), since);
        return edges.size() >= count;
      }))
    throw std::runtime_error("the transmitter did not follow");
  return edges;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Run(int runs) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 16000));
  session.start();
  const std::string socket = session.scratchFile("runtime") + "/kelvado/control";
  const ChildOptions options{.environment = {{"XDG_RUNTIME_DIR", session.scratchFile("runtime")}}};

  RawConnection logger = RawConnection::Unix(socket);
  // From just before `ask` puts phrase 1 on air to the PTT keyed, on the recorder's clock;
  // then the phrase is stopped and its release awaited.
  const auto keying = [&](const std::function<void()>& ask) {
    const Clock::time_point asked = Clock::now();
    ask();
    const PttEdge keyed = WaitForEdges(session, asked, 1).front();
    logger.send("stop\n");
    logger.receiveLines();
    WaitForEdges(session, asked, 2);
    return Ms(keyed.time - asked);
  };
  std::vector<double> request_to_keyed, command_to_keyed, release_to_return;
  for (int run = 0; run < runs; ++run) {
    request_to_keyed.push_back(keying([&] {
      logger.send("play 1\n");
      logger.receiveLines();
    }));
  }
  for (int run = 0; run < runs; ++run) {
    command_to_keyed.push_back(keying([&] {
      LoggerCommand command({KELVADO_CTL, "play", "1"}, options);
      command.wait();
    }));
  }
  int before = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point started = Clock::now();
    LoggerCommand command({KELVADO_CTL, "--wait", "play", "1"}, options);
    if (command.wait() != 0) std::fprintf(stderr, "run %d: the phrase was not whole\n", run);
    const std::vector<PttEdge> edges = WaitForEdges(session, started, 2);
    release_to_return.push_back(Ms(command.endedAt() - edges[1].time));
    if (command.endedAt() < edges[1].time) ++before;
  }

  std::printf("Loggers on the real program, %d runs each:\n", runs);
  PrintFigures("request on the channel -> PTT keyed", request_to_keyed);
  std::printf("  target: median <= 5 ms: %s\n", Median(request_to_keyed) <= 5 ? "met" : "MISSED");
  PrintFigures("kelvado-ctl play 1 started -> PTT keyed", command_to_keyed);
  PrintFigures("PTT released -> kelvado-ctl --wait returned", release_to_return);
  std::printf("  --wait returned before the release in %d of %d runs (must be 0)\n\n", before,
              runs);
}

}  // namespace
}  // namespace kelvado::e2e

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  // No session bus: the tray icon docks through the X11 protocol, in the tray host.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  kelvado::bench::BenchSoundServer server;
  kelvado::e2e::Run(runs);
  return 0;
}
