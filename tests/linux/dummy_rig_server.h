#pragma once

#include <memory>
#include <string>

#include "child_process.h"
#include "devices/unique_fd.h"

namespace kelvado::test {

// Hamlib's dummy rig served by a rigctld of its own on 127.0.0.1, on a free port or the
// one given; what any client does to its PTT is read back through rigctl. Ends with the
// object.
class DummyRigServer {
 public:
  explicit DummyRigServer(int port = 0);

  int port() const { return port_; }
  // "127.0.0.1:PORT", as the keyer's settings name it.
  std::string address() const;
  // The rig's PTT as rigctl reads it, and set as another client of rigctld would.
  bool keyed() const;
  void setKeyed(bool keyed) const;
  // Ends rigctld, as when it is stopped under the keyer.
  void stop() { rigctld_.reset(); }

 private:
  int port_;
  std::unique_ptr<ChildProcess> rigctld_;
};

// A TCP port of 127.0.0.1 that nothing listens on at the moment.
int FreeTcpPort();

// A port of 127.0.0.1 that accepts connections and never answers, as a program that hangs.
class SilentListener {
 public:
  SilentListener();
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;  // set as the socket is bound
  UniqueFd socket_;
};

}  // namespace kelvado::test
