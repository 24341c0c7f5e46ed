#include "kenwood_rig.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace kelvado::test {

KenwoodRig::KenwoodRig() : server_([this](std::stop_token stop) { serve(stop); }) {}

unsigned KenwoodRig::speed() const {
  termios settings{};
  // A pseudo terminal's master reports the settings made on its slave side.
  tcgetattr(terminal_.master(), &settings);
  return static_cast<unsigned>(cfgetospeed(&settings));
}

std::vector<std::string> KenwoodRig::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

std::string KenwoodRig::answer(const std::string& command) {
  if (command == "ID") return "ID019;";
  if (command == "PS") return "PS1;";
  if (command == "AI") return "AI0;";
  if (command == "MD") return "MD2;";
  if (command == "FA" || command == "FB") return command + "00014074000;";
  if (command == "IF") {
    // Frequency, step, RIT/XIT, memory, then the PTT at offset 28, the mode (USB) and more.
    return std::string("IF00014074000     +000000000") + (keyed_ ? "1" : "0") + "20000000;";
  }
  if (command == "TX" || command == "RX") {
    keyed_ = command == "TX";
    return "";
  }
  return command.size() == 2 ? "?;" : "";  // a query it does not know; settings need none
}

void KenwoodRig::serve(std::stop_token stop) {
  std::string received;
  while (!stop.stop_requested()) {
    pollfd fd{terminal_.master(), POLLIN, 0};
    if (poll(&fd, 1, 20) != 1) continue;
    char buffer[256];
    const ssize_t size = ::read(terminal_.master(), buffer, sizeof buffer);
    if (size <= 0) {  // the port is closed: nobody to answer until it opens again
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (off_) continue;
    received.append(buffer, static_cast<size_t>(size));
    for (size_t end; (end = received.find(';')) != std::string::npos;) {
      const std::string command = received.substr(0, end);
      received.erase(0, end + 1);
      {
        const std::lock_guard lock(mutex_);
        commands_.push_back(command);
      }
      const std::string reply = answer(command);
      if (!reply.empty() && ::write(terminal_.master(), reply.data(), reply.size()) < 0) return;
    }
  }
}

}  // namespace kelvado::test
