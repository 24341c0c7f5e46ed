#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvado::test {

// Sound devices of the test server as pactl sees them. `kind` is "sink" or "source".
struct PulseLevels {
  std::vector<uint32_t> volume;  // raw, one per channel (65536 is 100 %)
  bool muted = false;
  bool operator==(const PulseLevels&) const = default;
};

// Runs pactl with `args`; its output. Fails the test when pactl fails.
std::string Pactl(const std::vector<std::string>& args);
PulseLevels ReadLevels(const std::string& kind, const std::string& name);
// Volumes as pactl takes them ("30%", or raw numbers), one for all channels or one each.
void SetLevels(const std::string& kind, const std::string& name,
               const std::vector<std::string>& volumes, bool muted);
std::string DefaultDevice(const std::string& kind);
void SetDefaultDevice(const std::string& kind, const std::string& name);

// A null sink loaded for one test (and its monitor source), unloaded again when it goes.
class ExtraSink {
 public:
  // `arguments` are module-null-sink's beyond the name, e.g. "channels=1".
  explicit ExtraSink(const std::string& name, const std::string& arguments = "");
  ~ExtraSink();
  ExtraSink(const ExtraSink&) = delete;
  ExtraSink& operator=(const ExtraSink&) = delete;

  void unload();

 private:
  std::string module_;
};

// Puts the test server back as start-pulse.sh left it when it goes: the default sink "out",
// the default source "mic.monitor", and every sink and source at 100 %, unmuted.
class ServerStateGuard {
 public:
  ServerStateGuard() = default;
  ~ServerStateGuard();
  ServerStateGuard(const ServerStateGuard&) = delete;
  ServerStateGuard& operator=(const ServerStateGuard&) = delete;
};

}  // namespace kelvado::test
