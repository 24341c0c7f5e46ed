#pragma once

#include <string>
#include <vector>

#include "pulse_daemon.h"

namespace kelvado::bench {

// A private PulseAudio daemon for a benchmark, started with the tests' scripts in a fresh
// temporary folder that is removed again; this process and the programs it starts use it.
class BenchSoundServer {
 public:
  // Throws when the daemon does not start.
  BenchSoundServer() { daemon_.useInThisProcess(); }
  BenchSoundServer(const BenchSoundServer&) = delete;
  BenchSoundServer& operator=(const BenchSoundServer&) = delete;

  // A folder for the benchmark's own files.
  const std::string& dir() const { return daemon_.folder(); }

 private:
  test::PrivatePulseDaemon daemon_;
};

// Prints "NAME  min ...  median ...  max ... ms" for a series of figures.
void PrintFigures(const char* name, std::vector<double> values);

}  // namespace kelvado::bench
