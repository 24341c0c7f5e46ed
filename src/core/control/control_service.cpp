/*
 * Answers control requests against the MainForm and its PhraseController with one reply line each,
 * plus a later "released" line for a request that waited. request starts the keying. The phrases'
 * onKeyingEnd hook, held for the service's lifetime, calls keyingEnded, which replies to the
 * waiters stored under that keying's number.
 */
#include "control/control_service.h"

#include <exception>

#include "control/control_request.h"
#include "shell/main_form.h"

namespace kelvado {

ControlService::ControlService(MainForm& form) : form_(form) {
  form_.phrases().onKeyingEnd = [this](const KeyingEnd& end) { keyingEnded(end); };
}

ControlService::~ControlService() {
  // The hook is cleared so that a keying end after the service is gone calls nothing.
  form_.phrases().onKeyingEnd = nullptr;
}

void ControlService::request(uint64_t client, std::string_view line, Reply reply) {
  const ParsedControlRequest parsed = ParseControlRequest(line);
  if (!parsed.request) return reply("error request " + parsed.error);
  const ControlRequest& request = *parsed.request;
  PhraseController& phrases = form_.phrases();

  if (request.command == ControlCommand::Status) return reply(status());
  if (request.command == ControlCommand::On || request.command == ControlCommand::Off) {
    // The menu click toggles, so it runs only when the state differs: a second "on" replies "ok"
    // and changes nothing.
    if (form_.recorderOn() != (request.command == ControlCommand::On)) form_.mnOnOffClick();
    return reply("ok");
  }
  // Off means off: nothing may key the transmitter or record.
  if (!form_.recorderOn()) return reply("error off Кельвадо выключен");
  if (request.command == ControlCommand::Stop) {
    form_.mnF9Click();
    return reply("ok");
  }
  if (phrases.Recording) return reply("error recording Идёт запись фразы");

  try {
    const uint64_t before = phrases.keying();
    switch (request.command) {
      case ControlCommand::Play: {
        const std::string file = PhraseFileName(request.slot);
        phrases.PlayPhrase(request.slot);
        // A keying count that did not move means PlayPhrase started nothing, which is answered as
        // the phrase file missing.
        if (phrases.keying() == before) {
          return reply("error missing Фраза " + std::to_string(request.slot) +
                       " не записана (нет файла " + file + ")");
        }
        break;
      }
      case ControlCommand::PlayFile:
        phrases.PlayFile(request.path);
        break;
      case ControlCommand::Record:
        phrases.RecordPhrase(request.slot);
        return reply("ok");
      default:
        return reply("error request неизвестная команда");
    }
  } catch (const std::exception& error) {
    const std::string text = error.what();
    // A "Cannot open file" failure is told apart as unreadable; any other exception is a plain
    // failure, and both carry the exception's text.
    return reply((text.starts_with("Cannot open file") ? "error unreadable " : "error failed ") +
                 text);
  }
  // The waiter is stored under the keying count after the play; keyingEnded replies to it when an
  // end with that number arrives.
  if (request.wait) waiting_.emplace(phrases.keying(), Waiter{client, reply});
  reply("ok keyed");
}

void ControlService::clientGone(uint64_t client) {
  // A client that closed its channel loses all of its waiters, so no released line is sent to it.
  std::erase_if(waiting_, [client](const auto& entry) { return entry.second.client == client; });
}

std::string ControlService::overlong() {
  return std::string("error request ") + kRequestTooLong;
}

std::string ControlService::channelFailure(const std::string& error) {
  return "Кельвадо не принимает команды логгеров и kelvado-ctl: " + error;
}

void ControlService::keyingEnded(const KeyingEnd& end) {
  const auto [first, last] = waiting_.equal_range(end.keying);
  // Every waiter on that keying gets the same line, and then all of them are removed.
  for (auto waiter = first; waiter != last; ++waiter) {
    waiter->second.reply(end.whole ? "released whole" : "released cut " + end.reason);
  }
  waiting_.erase(first, last);
}

std::string ControlService::status() {
  PhraseController& phrases = form_.phrases();
  const uint8_t mode = phrases.mode();
  std::string state = "idle";
  // Off outranks the phrase mode, and "waiting" means an idle keyer with a repeat armed, as in
  // "state=waiting ptt=released repeat=armed file=" followed by the name.
  if (!form_.recorderOn()) {
    state = "off";
  } else if (mode == kModePlaying) {
    state = "playing";
  } else if (mode == kModeRecording) {
    state = "recording";
  } else if (phrases.RepeatArmed) {
    state = "waiting";
  }
  const bool keyed = form_.keyedLines().any();
  return "state=" + state + " ptt=" + (keyed ? "keyed" : "released") +
         " repeat=" + (phrases.RepeatArmed ? "armed" : "off") + " file=" + phrases.fileName();
}

}  // namespace kelvado
