#pragma once

#include <string>
#include <vector>

#include "program/keyer_session.h"
#include "support/child_process.h"

namespace kelvado::e2e {

// Another program with the keyboard focus, which writes down the keys that reach it. A key
// typed after others is a marker: X delivers in order, so once it has arrived, so has every
// key before it that was going to.
class FocusedProgram {
 public:
  explicit FocusedProgram(KeyerSession& session);

  // What reached this program of `keys` followed by the marker "m".
  std::string receivedOf(std::vector<std::string> keys);
  // Everything that reached this program, markers included.
  std::string typed() const;

 private:
  KeyerSession& session_;
  std::string typed_;
  ChildProcess probe_;
};

}  // namespace kelvado::e2e
