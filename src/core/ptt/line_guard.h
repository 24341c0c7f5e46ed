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

  bool any() const { return dtr || rts || parallel; }
  bool operator==(const KeyedLines&) const = default;
};

// Releases the transmitter without the event loop, where the platform can: when the program
// dies by a fatal signal or leaves without running its own shutdown (a lost display). It is
// told every change of what is keyed.
class LineGuard {
 public:
  virtual ~LineGuard() = default;
  virtual void keyedLinesChanged(const KeyedLines& keyed) = 0;
};

}  // namespace kelvado
