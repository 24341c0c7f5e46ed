/*
 * Sleeps on the caller's thread; an unset variable gives 5000 ms, an unreadable one 0.
 */
#include "program/test_hooks.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kelvado::qt {

void BlockEventLoopForTests() {
  const char* ms = std::getenv("KELVADO_TEST_BLOCK_MS");
  std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 5000));
}

}  // namespace kelvado::qt
