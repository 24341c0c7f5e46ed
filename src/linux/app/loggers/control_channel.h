#pragma once

#include <QLocalServer>
#include <string>

#include "control/control_service.h"

namespace kelvado::qt {

// The channel of the keyer's command (kelvado-ctl): the Unix socket of ipc/control_socket.h,
// always open while the keyer runs, each line a request to the control service. Only this
// account's processes are served.
class ControlChannel {
 public:
  explicit ControlChannel(ControlService& service);
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // Why the channel could not be opened; empty when it listens.
  const std::string& error() const { return error_; }

 private:
  void accept();

  ControlService& service_;
  QLocalServer server_;
  QObject clients_;
  std::string error_;
};

}  // namespace kelvado::qt
