#include <gtest/gtest.h>

#include "linux/pulse_daemon.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // parec and paplay, and the programs under Wine, reach the test sound server.
  kelvado::test::UsePulseDaemon();
  return RUN_ALL_TESTS();
}
