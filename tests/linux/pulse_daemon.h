#pragma once

#include <map>
#include <string>

namespace kelvado::test {

// Points this process's sound clients (the keyer, pactl, parec, paplay)
// at the daemon that start-pulse.sh started in $KELVADO_PULSE_DIR, by loading DIR/env.
// Fails the test run when the variable or the file is missing.
void UsePulseDaemon();

// A daemon of its own, like the shared one (start-pulse.sh), in a fresh folder under /tmp:
// for a test that stops it and starts it again without disturbing the tests beside it, or
// for a benchmark. Started at once; stopped, and its folder removed, at the end.
class PrivatePulseDaemon {
 public:
  // Throws when it does not start.
  PrivatePulseDaemon();
  ~PrivatePulseDaemon();
  PrivatePulseDaemon(const PrivatePulseDaemon&) = delete;
  PrivatePulseDaemon& operator=(const PrivatePulseDaemon&) = delete;

  // The folder, also for its owner's own files.
  const std::string& folder() const { return folder_; }
  // What points a program started with it at this daemon.
  std::map<std::string, std::string> clientEnvironment() const;
  // Points this process's sound clients at it, as UsePulseDaemon() does at the shared one.
  void useInThisProcess() const;
  // Throws when it does not start.
  void start();
  void stop();

 private:
  std::string folder_;
};

}  // namespace kelvado::test
