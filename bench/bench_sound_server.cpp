#include "bench_sound_server.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "child_process.h"
#include "pulse_daemon.h"

namespace kelvado::bench {

BenchSoundServer::BenchSoundServer() {
  char dir_template[] = "/tmp/kelvado-bench-XXXXXX";
  if (!mkdtemp(dir_template)) throw std::runtime_error("no temporary folder");
  dir_ = dir_template;
  if (test::Run({std::string(KELVADO_PULSE_SCRIPTS) + "/start-pulse.sh", dir_ + "/pulse"}) != 0) {
    std::filesystem::remove_all(dir_);
    throw std::runtime_error("the sound server does not start");
  }
  setenv("KELVADO_PULSE_DIR", (dir_ + "/pulse").c_str(), 1);
  test::UsePulseDaemon();
}

BenchSoundServer::~BenchSoundServer() {
  test::Run({std::string(KELVADO_PULSE_SCRIPTS) + "/stop-pulse.sh", dir_ + "/pulse"});
  std::filesystem::remove_all(dir_);
}

void PrintFigures(const char* name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  std::printf("  %-44s min %7.1f  median %7.1f  max %7.1f ms\n", name, values.front(),
              values[values.size() / 2], values.back());
}

}  // namespace kelvado::bench
