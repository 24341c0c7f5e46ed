#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace kelvado::e2e {

// A private D-Bus session bus (dbus-daemon) listening on a socket in `directory`, with no
// services to start on demand: only what a test starts on it is there. Ends with the object.
class SessionBus {
 public:
  explicit SessionBus(const std::string& directory);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace kelvado::e2e
