#pragma once

#include "control/control_service.h"
#include "control/rigctld_front.h"
#include "control_channel.h"
#include "program/qt_shell_ui.h"
#include "rigctld_front_server.h"
#include "shell/main_form.h"

namespace kelvado::qt {

// How loggers reach the keyer: the channel of kelvado-ctl, always open, and the rigctld
// front, which follows the "Станция" window. Made before the main form starts, so that both
// answer while a box of the start waits for the operator.
class LoggerLinks {
 public:
  LoggerLinks(MainForm& form, QtShellUi& ui);
  ~LoggerLinks();
  LoggerLinks(const LoggerLinks&) = delete;
  LoggerLinks& operator=(const LoggerLinks&) = delete;

 private:
  MainForm& form_;
  ControlService control_;
  ControlChannel channel_;
  RigctldFront rigctld_;
  RigctldFrontServer rigctld_server_;
};

}  // namespace kelvado::qt
