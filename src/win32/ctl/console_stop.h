#pragma once

#include <windows.h>

namespace kelvado::win32 {

// Ctrl+C, Ctrl+Break and the console window's closing, caught so that a phrase being waited
// for can be stopped before the command ends. The exit status mirrors the Linux command's
// for a batch file: Ctrl+C as SIGINT (130), the others as SIGTERM (143).
class ConsoleStop {
 public:
  static void Install();
  // Set once the operator asked the command to end; stays set.
  static HANDLE Event();
  static int Status();
  // The command has done what a stop asks: a closing console may end the process now.
  static void Done();
};

}  // namespace kelvado::win32
