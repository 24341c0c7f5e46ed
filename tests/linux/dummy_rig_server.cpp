#include "dummy_rig_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kelvado::test {

namespace {

using namespace std::chrono_literals;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

// A socket bound to a free port of 127.0.0.1 chosen by the system.
UniqueFd BoundSocket(int& port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (!fd.valid() || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free TCP port");
  port = ntohs(address.sin_port);
  return fd;
}

// Read from the system's socket table rather than by connecting: rigctld closes a finished
// client's socket twice, which can cost the next client its connection.
bool Listens(int port) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;  // TCP_LISTEN
  }
  return false;
}

}  // namespace

int FreeTcpPort() {
  int port = 0;
  BoundSocket(port);
  return port;
}

DummyRigServer::DummyRigServer(int port) : port_(port > 0 ? port : FreeTcpPort()) {
  // Without "-P RIG" the dummy rig has no PTT of its own and refuses to key.
  rigctld_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t",
                               std::to_string(port_)},
      Captured::StdoutAndStderr);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!Listens(port_)) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("rigctld does not listen on " + address());
    std::this_thread::sleep_for(20ms);
  }
}

std::string DummyRigServer::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

bool DummyRigServer::keyed() const {
  std::string output;
  if (Run({"rigctl", "-m", "2", "-r", address(), "t"}, &output) != 0 ||
      (output != "0\n" && output != "1\n"))
    throw std::runtime_error("rigctl cannot read the PTT from " + address() + ": " + output);
  return output == "1\n";
}

void DummyRigServer::setKeyed(bool keyed) const {
  std::string output;
  if (Run({"rigctl", "-m", "2", "-r", address(), "T", keyed ? "1" : "0"}, &output) != 0)
    throw std::runtime_error("rigctl cannot set the PTT of " + address() + ": " + output);
}

SilentListener::SilentListener() : socket_(BoundSocket(port_)) {
  // The system completes connections into the backlog; nobody ever reads or answers.
  if (::listen(socket_.get(), 8) != 0) throw std::runtime_error("listen failed");
}

}  // namespace kelvado::test
