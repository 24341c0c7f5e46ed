#pragma once

#include "station/sound_route.h"

namespace kelvado {

// The sound server's sinks and sources. This version lists none: phrases go to the
// system's default devices.
class PulseSoundCatalog : public SoundDeviceCatalog {
 public:
  std::vector<SoundDevice> outputs() override { return {}; }
  std::vector<SoundDevice> inputs() override { return {}; }
};

}  // namespace kelvado
