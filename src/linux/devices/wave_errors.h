#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvado {

// Result codes of the wave-audio device; 0 is success.
inline constexpr uint32_t kWaveNoDeviceOpen = 257;
inline constexpr uint32_t kWaveFileNotFound = 275;
inline constexpr uint32_t kWaveFileAccessDenied = 276;
inline constexpr uint32_t kWaveFileNotSaved = 286;
inline constexpr uint32_t kWaveFileNotDecodable = 296;
inline constexpr uint32_t kWaveFileNotRegular = 297;
inline constexpr uint32_t kWaveNoSoundServer = 320;
inline constexpr uint32_t kWaveSoundSystemNotResponding = 321;
inline constexpr uint32_t kWaveStreamFailed = 322;
inline constexpr uint32_t kWaveOutputMissing = 323;
inline constexpr uint32_t kWaveInputMissing = 324;

// The operator-facing text for a code; `file` is the element or file the command named,
// `device` the sound device it looked for (empty for the system's default).
std::optional<std::string> WaveErrorText(uint32_t code, const std::string& file,
                                         const std::string& device = {});

}  // namespace kelvado
