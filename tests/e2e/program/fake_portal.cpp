/*
 * Starts the fake portal script as a child process on a session bus of its own, waits for its log
 * to report a ready event, and reads that log back as tab-separated events. press asks the script
 * over that bus to activate a shortcut. events re-reads the whole log on every call. Member order
 * matters: log_ and bus_ are initialised before portal_, whose arguments and environment use them.
 */
#include "program/fake_portal.h"

#include <sstream>
#include <stdexcept>

#include "support/polling.h"
#include "support/temp_directory.h"

namespace kelvado::e2e {

FakePortal::FakePortal(const std::string& directory, Binding binding)
    : log_(directory + "/portal.log"),
      bus_(directory),
      portal_(
          [&] {
            std::vector<std::string> argv = {KELVADO_FAKE_PORTAL, log_};
            if (binding == Binding::Declined) argv.push_back("--decline-bind");
            return argv;
          }(),
          {.environment = {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}},
           .output = directory + "/portal.out"}) {
  // Throws with the script's output when no ready event shows within the polling limit.
  if (!WaitUntil([&] { return !eventsOf("ready").empty(); }))
    throw std::runtime_error("the fake portal does not start: " +
                             FileText(directory + "/portal.out"));
}

std::vector<std::vector<std::string>> FakePortal::events() const {
  std::vector<std::vector<std::string>> events;
  std::istringstream lines(FileText(log_));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // An empty line yields an empty field list, which eventsOf skips.
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    events.push_back(fields);
  }
  return events;
}

std::vector<std::vector<std::string>> FakePortal::eventsOf(const std::string& kind) const {
  std::vector<std::vector<std::string>> matching;
  for (auto& event : events())
    if (!event.empty() && event[0] == kind) matching.push_back(event);
  return matching;
}

bool FakePortal::press(const std::string& id) const {
  // True only when gdbus exits with status 0.
  return RunCommand({"gdbus", "call", "--address", bus_.address(), "--dest",
                     "org.freedesktop.portal.Desktop", "--object-path",
                     "/org/freedesktop/portal/desktop", "--method",
                     "org.kelvado.test.FakePortal.Activate", id})
             .status == 0;
}

}  // namespace kelvado::e2e
