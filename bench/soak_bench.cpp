// A long run of the real program: play, record and stop cycles, as a day of contesting
// brings them. Prints the program's resident memory, open descriptors and threads at the
// start and every so many cycles (they must stay flat), the temporary files left behind (none
// may be) and the releases the PTT watchdog had to force (none may be).
// Usage: soak_bench [CYCLES]
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_sound_server.h"
#include "program/keyer_session.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

size_t Entries(const std::string& folder) {
  size_t count = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++count;
  return count;
}

long ResidentKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return -1;
}

void PrintUse(const char* when, int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::printf("%-14s resident %6ld KiB  descriptors %4zu  threads %3zu\n", when, ResidentKb(pid),
              Entries(proc + "/fd"), Entries(proc + "/task"));
  std::fflush(stdout);
}

// An error box: the watchdog's forced release is the only one a healthy run could bring.
bool AnswerAnyErrorBox(KeyerSession& session) {
  for (const std::string& window : FindWindows(session.display(), "^Кельвадо$")) {
    const std::optional<Rect> place = WindowGeometry(session.display(), window);
    if (!place || place->height <= 48) continue;
    session.answerErrorBox();
    return true;
  }
  return false;
}

int Soak(int cycles) {
  bench::BenchSoundServer sound;
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.2, 440, 12000));
  test::WriteWave(session.workFile("F2.wav"), Tone(0.2, 660, 12000));
  session.start();
  const int pid = session.program().pid();
  PrintUse("start", pid);
  int boxes = 0, lost = 0;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const size_t edges = session.pttEdges().size();
    session.press({"F1"});
    if (!WaitUntil([&] {
          const auto now = session.pttEdges();
          return now.size() >= edges + 2 && !now.back().keyed;
        }))
      ++lost;
    session.press({"F6"});  // records phrase 2 over and over
    std::this_thread::sleep_for(150ms);
    session.press({"F9"});
    std::this_thread::sleep_for(100ms);
    if (AnswerAnyErrorBox(session)) ++boxes;
    if (cycle % 100 == 0) PrintUse(("cycle " + std::to_string(cycle)).c_str(), pid);
  }
  PrintUse("end", pid);
  size_t temporaries = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(session.workFile("F1.wav")).parent_path()))
    if (entry.path().filename().string().starts_with("~")) ++temporaries;
  std::printf(
      "%d cycles: %d phrases not seen on the line, %d error boxes (forced releases "
      "among them), %zu temporary files left\n",
      cycles, lost, boxes, temporaries);
  return lost == 0 && boxes == 0 && temporaries == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kelvado::e2e

int main(int argc, char** argv) {
  return kelvado::e2e::Soak(argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000);
}
