#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "phrases/phrase_controller.h"

namespace kelvado {

class MainForm;

// Answers the control command and the loggers' requests, one line in and one line out:
//   ok | ok keyed | error CODE TEXT | state=... ptt=... repeat=... file=...
// A "wait" request is answered again once the transmitter has been released:
//   released whole | released cut REASON
// Errors come back to the client, plain and at once, and never reach the error box: the
// operator is at the logger. Codes: request, off, missing, unreadable, recording, failed.
class ControlService {
 public:
  using Reply = std::function<void(const std::string& line)>;

  explicit ControlService(MainForm& form);
  ~ControlService();
  ControlService(const ControlService&) = delete;
  ControlService& operator=(const ControlService&) = delete;

  // A request of client `client`; `reply` is kept while the request waits.
  void request(uint64_t client, std::string_view line, Reply reply);
  // The client went away; what it waited for is forgotten, not stopped.
  void clientGone(uint64_t client);
  // The answer to a line longer than a request can be, which the channel did not keep.
  static std::string overlong();
  // The error box's text when the channel cannot be opened.
  static std::string channelFailure(const std::string& error);

 private:
  void keyingEnded(const KeyingEnd& end);
  std::string status();

  MainForm& form_;
  struct Waiter {
    uint64_t client;
    Reply reply;
  };
  std::multimap<uint64_t, Waiter> waiting_;  // by keying
};

}  // namespace kelvado
