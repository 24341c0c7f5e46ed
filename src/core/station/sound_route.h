#pragma once

#include <string>
#include <vector>

namespace kelvado {

// A sound device as the system lists it: a stable name that survives a replug and a
// restart, and the description the operator recognises.
struct SoundDevice {
  std::string name;
  std::string description;
  bool operator==(const SoundDevice&) const = default;
};

// Where phrases go on air and where they are recorded from: stable names, empty for the
// system's default. Devices take it at each use, so that a change of the default or of the
// choice follows at once.
struct SoundRoute {
  std::string output;
  std::string input;
  bool operator==(const SoundRoute&) const = default;
};

// The system's sound devices, asked afresh at each call.
class SoundDeviceCatalog {
 public:
  virtual ~SoundDeviceCatalog() = default;
  virtual std::vector<SoundDevice> outputs() = 0;
  virtual std::vector<SoundDevice> inputs() = 0;
};

}  // namespace kelvado
