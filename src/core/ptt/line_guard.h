#pragma once

#include <cstdint>
#include <optional>

namespace kelvado {

// The lines that are keyed at the moment, each with the level or byte that releases it.
struct KeyedLines {
  std::optional<bool> dtr;  // on the open serial port: the level that releases DTR
  std::optional<bool> rts;
  struct Parallel {
    uint16_t address;
    uint8_t released;
    bool operator==(const Parallel&) const = default;
  };
  std::optional<Parallel> parallel;
  bool command = false;  // keyed by a command (CAT, CM108, rigctld): only the event loop
                         // can release it

  bool any() const { return dtr || rts || parallel || command; }
  bool operator==(const KeyedLines&) const = default;
};

// Releases the transmitter without the event loop, where the platform can: when the program
// dies or leaves without its own shutdown, and, as a watchdog, when a keying outlasts the
// limit it was given, whatever the event loop is doing then. The platform then tells the
// main form (MainForm::watchdogReleased) on the event loop.
class LineGuard {
 public:
  virtual ~LineGuard() = default;
  // Around every change of the lines: the guard does not act between the two calls.
  virtual void changing() = 0;
  virtual void changed(const KeyedLines& keyed) = 0;
  // The keyed lines are to be released within `ms` from now at the latest. `keying` names
  // the keying for the report. A release clears the limit.
  virtual void limit(int64_t ms, uint64_t keying) = 0;
};

}  // namespace kelvado
