#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvado {

// Little-endian integers in byte buffers, as wave files and preset files store them.
inline void PutLe(uint8_t* out, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetLe(const uint8_t* in, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

// One load on little-endian machines: scans of long recordings spend their time here.
inline int16_t GetLe16Signed(const uint8_t* in) {
  if constexpr (std::endian::native == std::endian::little) {
    int16_t value;
    std::memcpy(&value, in, sizeof value);
    return value;
  }
  return static_cast<int16_t>(static_cast<uint16_t>(GetLe(in, 2)));
}

}  // namespace kelvado
