#include "session_bus.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "polling.h"
#include "temp_directory.h"

namespace kelvado::e2e {

SessionBus::SessionBus(const std::string& directory) : address_("unix:path=" + directory + "/bus") {
  const std::string config = directory + "/bus.conf";
  // The policy of the standard session bus; no service directories.
  std::ofstream(config) << "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>"
                        << address_
                        << "</listen>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"},
      ChildOptions{.output = directory + "/bus.log"});
  // The socket is there once the daemon listens; clients then queue until it serves them.
  if (!WaitUntil([&] { return std::filesystem::exists(directory + "/bus"); }))
    throw std::runtime_error("the session bus does not start: " + FileText(directory + "/bus.log"));
}

SessionBus::~SessionBus() = default;

}  // namespace kelvado::e2e
