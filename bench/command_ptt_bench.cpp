// Prints how long PTT by command through Hamlib holds the caller (the keyer's event loop):
// keying, releasing and connecting when all is well (min/median/max over the runs), and
// every failure an operator can meet, each the time until the call gave up.
// Usage: command_ptt_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/error.h"
#include "devices/hamlib_command_ptt.h"
#include "dummy_rig_server.h"
#include "kenwood_rig.h"
#include "pseudo_terminal.h"

namespace {

using kelvado::CommandPttSetup;
using kelvado::HamlibCommandPtt;
using kelvado::PttKind;
using Clock = std::chrono::steady_clock;

double MsOf(const std::function<void()>& call) {
  const Clock::time_point start = Clock::now();
  try {
    call();
  } catch (const kelvado::Error&) {
    // A failure's time is what is measured.
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Print(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("  %-44s %8.1f %8.1f %8.1f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

CommandPttSetup Rigctld(const std::string& address) {
  CommandPttSetup setup;
  setup.kind = PttKind::Rigctld;
  setup.rigctld = address;
  return setup;
}

CommandPttSetup Cat(int model, const std::string& port) {
  CommandPttSetup setup;
  setup.kind = PttKind::Cat;
  setup.rigModel = model;
  setup.rigPort = port;
  setup.rigSpeed = 9600;
  return setup;
}

// Connecting, keying and releasing `runs` times, each on a fresh connection.
void Healthy(const char* what, const CommandPttSetup& setup, int runs) {
  std::vector<double> open, key, release;
  for (int run = 0; run < runs; ++run) {
    HamlibCommandPtt ptt;
    open.push_back(MsOf([&] { ptt.open(setup); }));
    key.push_back(MsOf([&] { ptt.setPtt(true); }));
    release.push_back(MsOf([&] { ptt.setPtt(false); }));
  }
  std::printf("%s\n", what);
  Print("connect", open);
  Print("key", key);
  Print("release", release);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::printf("PTT by command: time the caller is held, min / median / max (%d runs)\n", runs);
  {
    const kelvado::test::DummyRigServer rig;
    Healthy("rigctld serving Hamlib's dummy rig", Rigctld(rig.address()), runs);
  }
  {
    const kelvado::test::KenwoodRig rig;
    Healthy("CAT: Kenwood TS-2000 on a pseudo terminal", Cat(rig.kHamlibModel, rig.port()), runs);
  }

  std::printf("Failures: time until the call gave up\n");
  const auto failing_open = [](const char* what, const CommandPttSetup& setup) {
    HamlibCommandPtt ptt;
    Print(what, {MsOf([&] { ptt.open(setup); })});
  };
  failing_open("rigctld absent",
               Rigctld("127.0.0.1:" + std::to_string(kelvado::test::FreeTcpPort())));
  {
    const kelvado::test::SilentListener hung;
    failing_open("rigctld hangs (accepts, never answers)", Rigctld(hung.address()));
  }
  const struct {
    const char* what;
    int model;
  } silent_rigs[] = {
      {"CAT rig silent: Kenwood TS-2000", 2014},
      {"CAT rig silent: Yaesu FT-991", 1035},
      {"CAT rig silent: Icom IC-7300", 3073},
  };
  for (const auto& rig : silent_rigs) {
    const kelvado::test::PseudoTerminal silent;
    failing_open(rig.what, Cat(rig.model, silent.slavePath()));
  }
  {
    auto rig = std::make_unique<kelvado::test::DummyRigServer>();
    HamlibCommandPtt ptt;
    ptt.open(Rigctld(rig->address()));
    ptt.setPtt(true);
    rig.reset();
    Print("release after rigctld ended", {MsOf([&] { ptt.setPtt(false); })});
  }
  {
    // The Kenwood backend sends TX and RX without waiting for an answer: the library reports
    // the release as done.
    kelvado::test::KenwoodRig rig;
    HamlibCommandPtt ptt;
    ptt.open(Cat(rig.kHamlibModel, rig.port()));
    ptt.setPtt(true);
    rig.switchOff();
    Print("release, Kenwood switched off while keyed", {MsOf([&] { ptt.setPtt(false); })});
    Print("connect to the Kenwood switched off",
          {MsOf([&] { ptt.open(Cat(rig.kHamlibModel, rig.port())); })});
  }
  return 0;
}
