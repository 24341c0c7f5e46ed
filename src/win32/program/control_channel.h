#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "control/control_service.h"
#include "ipc/control_pipe_server.h"

namespace kelvado::win32 {

// The channel of the keyer's command (kelvado-ctl.exe): the control pipe, always open while
// the keyer runs, each line a request to the control service. The pipe's thread posts
// `message` to `window` when requests arrive; serve() answers them on the window's thread.
class ControlChannel {
 public:
  ControlChannel(ControlService& service, HWND window, UINT message);

  // Why the channel could not be opened; empty when it listens.
  const std::string& error() const { return server_.error(); }

  void serve();

 private:
  ControlService& service_;
  ControlPipeServer server_;
};

}  // namespace kelvado::win32
