#pragma once

#include <optional>
#include <string>
#include <vector>

#include "station/sound_route.h"

namespace kelvado::win32 {

// The wave-audio devices of Windows, by the names their drivers give them, which stay the
// same across restarts as long as the device does.
class WaveSoundCatalog : public SoundDeviceCatalog {
 public:
  std::vector<SoundDevice> outputs() override;
  std::vector<SoundDevice> inputs() override;
};

// The device numbers for the names of a route: nothing for the system's default (an empty
// name) and for a device that is not there now.
std::optional<unsigned> WaveOutputNumber(const std::string& name);
std::optional<unsigned> WaveInputNumber(const std::string& name);

}  // namespace kelvado::win32
