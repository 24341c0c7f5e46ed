#pragma once

#include <chrono>

#include "devices/pulse_connection.h"
#include "station/sound_route.h"

namespace kelvado {

// The sound server's sinks (outputs) and sources (inputs), by their stable names and
// descriptions, asked afresh at each call. Monitors of sinks are inputs too (a virtual cable,
// or what another program plays), but they come after the real inputs: the operator's
// microphone is never among them. A server that does not answer within the bound lists
// nothing.
class PulseSoundCatalog : public SoundDeviceCatalog {
 public:
  explicit PulseSoundCatalog(PulseConnection& connection,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(500))
      : connection_(connection), timeout_(timeout) {}

  std::vector<SoundDevice> outputs() override;
  std::vector<SoundDevice> inputs() override;

 private:
  PulseConnection& connection_;
  std::chrono::milliseconds timeout_;
};

}  // namespace kelvado
