#include "phrases/wave_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvado {
namespace {

TEST(WaveHeader, CanonicalHeaderHasTheBytesOfTheFormat) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    uint32_t data_bytes;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // 16-bit mono at 22050 Hz: 44100 bytes a second, 2 a frame; 100 bytes of samples.
      {22050, 1, 100, {'R', 'I', 'F', 'F', 136, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                       ' ', 16,  0,   0,   0,   1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                       0,   0,   2,   0,   16,  0, 'd', 'a', 't', 'a',  100,  0,   0,   0}},
      // 16-bit stereo at 44100 Hz: 176400 bytes a second, 4 a frame.
      {44100, 2, 0x01020304, {'R', 'I', 'F',  'F',  0x28, 0x03, 0x02, 0x01, 'W',  'A',  'V',
                              'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                              2,   0,   0x44, 0xAC, 0,    0,    0x10, 0xB1, 0x02, 0,    4,
                              0,   16,  0,    'd',  'a',  't',  'a',  0x04, 0x03, 0x02, 0x01}},
  };
  for (const Case& c : cases) {
    const WaveHeader header = CanonicalWaveHeader(c.rate, c.channels, c.data_bytes);
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), c.bytes) << c.rate;
    EXPECT_EQ(IsPhraseHeader(header.data()), c.rate == 22050 && c.channels == 1);
  }
}

}  // namespace
}  // namespace kelvado
