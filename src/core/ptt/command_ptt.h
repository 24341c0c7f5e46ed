#pragma once

#include <string>
#include <vector>

namespace kelvado {

// How a transmitter is keyed by a command rather than by a port's line.
enum class PttKind { Ports, Cat, Cm108, Rigctld };

struct CommandPttSetup {
  PttKind kind = PttKind::Ports;
  int rigModel = 1;         // CAT: the rig model number of the rig library's list
  std::string rigPort;      // CAT: the serial device of the rig's CAT port
  int rigSpeed = 9600;      // CAT: its speed
  std::string cm108Device;  // CM108: the hidraw device of the sound interface
  int cm108Gpio = 3;        // CM108: the GPIO pin that keys the radio
  std::string rigctld;      // rigctld: host:port of a running rigctld
  bool operator==(const CommandPttSetup&) const = default;
};

// PTT by command: CAT through the rig library, a CM108 GPIO pin, a running rigctld. Every
// call may take as long as the rig answers. Errors are raised with the operator-facing text
// (Russian); a call that raised changed nothing the program can rely on.
class CommandPtt {
 public:
  virtual ~CommandPtt() = default;
  // Connects as `setup` says, closing an earlier connection first.
  virtual void open(const CommandPttSetup& setup) = 0;
  virtual void close() noexcept = 0;
  virtual bool isOpen() const = 0;
  virtual void setPtt(bool keyed) = 0;
  // The rigs the library knows, as "number  maker model", for the operator to choose from.
  virtual std::vector<std::string> rigModels() = 0;
};

}  // namespace kelvado
