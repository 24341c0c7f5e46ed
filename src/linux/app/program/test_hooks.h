#pragma once

namespace kelvado::qt {

// Only in builds for the tests (KELVADO_TEST_HOOKS): blocks the event loop for
// $KELVADO_TEST_BLOCK_MS milliseconds (5000 by default), as a hung call would.
void BlockEventLoopForTests();

}  // namespace kelvado::qt
