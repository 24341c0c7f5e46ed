#pragma once

#include <windows.h>

#include <string>

#include "control/control_command.h"

namespace kelvado::win32 {

// kelvado-ctl.exe's end of the control pipe: one request out, its answers in, one line at a
// time; a console stop (ConsoleStop) interrupts a read.
class PipeConnection : public ByteStreamConnection {
 public:
  PipeConnection();
  ~PipeConnection() override;
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;

  // Why there is no connection, plainly when no keyer runs; empty when connected.
  const std::string& error() const { return error_; }

  bool send(const std::string& line) override;
  int stopStatus() const override;

 protected:
  Received receive(std::string& bytes, std::optional<std::chrono::milliseconds> limit,
                   bool stoppable) override;
  bool stopAsked() const override;

 private:
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  OVERLAPPED read_{};
  bool reading_ = false;
  char chunk_[4096];
  std::string error_;
};

}  // namespace kelvado::win32
