#pragma once

#include <cstddef>
#include <cstdint>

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

inline int16_t GetLe16Signed(const uint8_t* in) {
  return static_cast<int16_t>(static_cast<uint16_t>(GetLe(in, 2)));
}

}  // namespace kelvado
