/*
 * Prints a series of timings as minimum, median and maximum, sorting its own copy of the values.
 */
#include "bench_sound_server.h"

#include <algorithm>
#include <cstdio>

namespace kelvado::bench {

void PrintFigures(const char* name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  // With an even count the median is the upper middle: four values give index 2, the third
  // smallest.
  std::printf("  %-44s min %7.1f  median %7.1f  max %7.1f ms\n", name, values.front(),
              values[values.size() / 2], values.back());
}

}  // namespace kelvado::bench
