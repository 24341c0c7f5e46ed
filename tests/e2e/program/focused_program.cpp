/*
 * Starts a probe window on the session's display with its output going to the typed file, then
 * moves and focuses it. receivedOf presses keys plus a marker and returns what was appended ahead
 * of the marker.
 */
#include "program/focused_program.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "support/polling.h"
#include "support/temp_directory.h"

namespace kelvado::e2e {

FocusedProgram::FocusedProgram(KeyerSession& session)
    : session_(session),
      typed_(session.scratchFile("typed.txt")),
      probe_({KELVADO_WINDOW_PROBE, "Probe"},
             {.environment = {{"DISPLAY", session.display()}}, .output = typed_}) {
  const std::optional<std::string> window = WaitForWindow(session.display(), "^Probe$");
  if (!window) throw std::runtime_error("the probe window does not show");
  MoveWindow(session.display(), *window, 400, 300);  // off the tray
  FocusWindow(session.display(), *window);
}

std::string FocusedProgram::receivedOf(std::vector<std::string> keys) {
  const size_t before = FileText(typed_).size();
  keys.push_back("m");
  session_.press(keys);
  std::string typed;
  EXPECT_TRUE(WaitUntil([&] { return (typed = FileText(typed_)).ends_with("m"); }));
  // Example: the file held "ab" (before 2) and now holds "abxm", so substr(2, 4 - 2 - 1) returns
  // "x".
  return typed.substr(before, typed.size() - before - 1);
}

std::string FocusedProgram::typed() const {
  return FileText(typed_);
}

}  // namespace kelvado::e2e
