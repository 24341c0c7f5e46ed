/*
 * Tests the command-line side of the control channel: how arguments become one request line, and
 * how the keyer's answers become an exit status and a message. ScriptedKeyer hands back whole
 * answers in turn and records every line sent and every read limit, so RunControlInvocation can be
 * driven against it. ScriptedStream feeds raw byte chunks instead, so readLine's own line cutting
 * and stop handling in the base connection can be checked.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/control_command.h"
#include "control/control_request.h"

namespace kelvado {
namespace {

using Read = ControlConnection::Read;

// The command's folder is /home/op.
std::string InFolder(const std::string& file) {
  // Absolute paths pass unchanged and anything else is joined to the folder, so "cq.wav" becomes
  // "/home/op/cq.wav", as the expected requests below show.
  return file.starts_with('/') ? file : "/home/op/" + file;
}

TEST(ControlCommand, ArgumentsBecomeOneRequestOrTheUsage) {
  // The flag selects the play-vk form, in which a lone file argument becomes a waited play-file,
  // as the check after the table shows.
  const auto parse = [](std::vector<std::string> arguments, bool as_play_vk = false) {
    return ParseControlInvocation(arguments, as_play_vk, InFolder);
  };
  struct Case {
    std::vector<std::string> arguments;
    // The expected invocation holds the request line and two flags; in this table the first flag
    // is set for every play and play-file, and the second whenever the line starts with wait.
    ControlInvocation expected;
  };
  // A number after play is always sent as a slot, even 9, and is left for the keyer to refuse. A
  // non-number becomes play-file resolved through InFolder, while play-file resolves even a
  // digit-only name such as "7" as a file.
  for (const Case& c : std::vector<Case>{
           {{"play", "1"}, {"play 1", true, false}},
           {{"--wait", "play", "4"}, {"wait play 4", true, true}},
           {{"play", "9"}, {"play 9", true, false}},  // a number is a phrase, refused by slot
           {{"play", "cq.wav", "--wait"}, {"wait play-file /home/op/cq.wav", true, true}},
           {{"play-file", "/tmp/cq 2.wav"}, {"play-file /tmp/cq 2.wav", true, false}},
           {{"play-file", "7"}, {"play-file /home/op/7", true, false}},
           {{"record", "2"}, {"record 2", false, false}},
           {{"stop"}, {"stop", false, false}},
           {{"off"}, {"off", false, false}},
           {{"on"}, {"on", false, false}},
           {{"status"}, {"status", false, false}},
       }) {
    EXPECT_EQ(parse(c.arguments), c.expected) << c.arguments[0];
  }
  EXPECT_EQ(parse({"cq.wav"}, true),
            (ControlInvocation{"wait play-file /home/op/cq.wav", true, true}));

  // Refused: no arguments, wrong argument counts, --wait on anything but play, unknown verbs, an
  // empty name, and any argument holding a newline, carriage return or tab, any of which would
  // break the one-line request.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{},
                                             {"--wait"},
                                             {"play"},
                                             {"play", "1", "2"},
                                             {"stop", "now"},
                                             {"status", "--wait"},
                                             {"record", "1", "--wait"},
                                             {"dance"},
                                             {"play", ""},
                                             {"play", "a\nstop"},
                                             {"play-file", "a\rb"},
                                             {"sto\tp"}}) {
    EXPECT_FALSE(parse(bad)) << (bad.empty() ? "nothing" : bad[0]);
  }
  // In play-vk form exactly one file is taken; none or two are refused.
  EXPECT_FALSE(parse({}, true));
  EXPECT_FALSE(parse({"a.wav", "b.wav"}, true));
}

// A keyer's answers, read in turn; what the command sent.
class ScriptedKeyer : public ControlConnection {
 public:
  // Answers are consumed front first, one per readLine; once they run out, every further read
  // reports Closed.
  explicit ScriptedKeyer(std::deque<std::pair<Read, std::string>> answers)
      : answers_(std::move(answers)) {}
  // Every line is recorded even when accepts is false, so a test can see what was attempted on a
  // channel that refuses it.
  bool send(const std::string& line) override {
    sent.push_back(line);
    return accepts;
  }
  // The limit is logged before the queue is checked, so limits holds one entry per readLine call,
  // including a final Closed one.
  Read readLine(std::string& line, std::optional<std::chrono::milliseconds> limit) override {
    limits.push_back(limit);
    if (answers_.empty()) return Read::Closed;
    auto [read, text] = answers_.front();
    answers_.pop_front();
    line = text;
    return read;
  }
  int stopStatus() const override { return 130; }

  bool accepts = true;
  std::vector<std::string> sent;
  std::vector<std::optional<std::chrono::milliseconds>> limits;

 private:
  std::deque<std::pair<Read, std::string>> answers_;
};

TEST(ControlCommand, AnswersBecomeAnExitStatusAndAPlainMessage) {
  const ControlInvocation status{"status", false, false};
  const ControlInvocation play{"play 1", true, false};
  const ControlInvocation wait{"wait play 1", true, true};
  const std::string state = "state=idle ptt=released repeat=off file=";
  struct Case {
    const char* name;
    ControlInvocation invocation;
    std::deque<std::pair<Read, std::string>> answers;
    ControlOutcome expected;
    std::vector<std::string> sent;
  };
  // Each case lists the reads in order, the expected outcome (status, printed text, message) and
  // the lines sent. A stop read during a wait sends "stop" and goes on reading until the release
  // line, leaving "never read" unread. A stop during status sends nothing.
  for (const Case& c : std::vector<Case>{
           {"status", status, {{Read::Line, state}}, {0, state + "\n", ""}, {"status"}},
           {"play", play, {{Read::Line, "ok keyed"}}, {0, "", ""}, {"play 1"}},
           {"refused",
            play,
            {{Read::Line, "error off Кельвадо выключен"}},
            {kControlRefused, "", "Кельвадо выключен"},
            {"play 1"}},
           {"stuck keyer",
            status,
            {{Read::TimedOut, ""}},
            {kControlNoKeyer, "", "the keyer does not answer"},
            {"status"}},
           {"gone keyer",
            play,
            {{Read::Closed, ""}},
            {kControlNoKeyer, "", "the keyer closed the channel"},
            {"play 1"}},
           {"whole",
            wait,
            {{Read::Line, "ok keyed"}, {Read::Line, "released whole"}},
            {0, "", ""},
            {"wait play 1"}},
           {"cut",
            wait,
            {{Read::Line, "ok keyed"}, {Read::Line, "released cut stopped"}},
            {kControlRefused, "", "the phrase was cut short: stopped"},
            {"wait play 1"}},
           {"keyer ended while waiting",
            wait,
            {{Read::Line, "ok keyed"}, {Read::Closed, ""}},
            {kControlRefused, "", "the keyer ended before the transmitter was released"},
            {"wait play 1"}},
           {"stopped while waiting: the phrase stops and its release is awaited",
            wait,
            {{Read::Line, "ok keyed"},
             {Read::Stopped, ""},
             {Read::Line, "ok"},
             {Read::Stopped, ""},
             {Read::Line, "released cut stopped"},
             {Read::Line, "never read"}},
            {130, "", ""},
            {"wait play 1", "stop"}},
           {"stopped before the answer",
            play,
            {{Read::Stopped, ""}},
            {130, "", ""},
            {"play 1", "stop"}},
           {"stopped while asking for the state",
            status,
            {{Read::Stopped, ""}},
            {130, "", ""},
            {"status"}},
       }) {
    // A fresh keyer for each case, so no answers or records carry over.
    ScriptedKeyer keyer(c.answers);
    EXPECT_EQ(RunControlInvocation(c.invocation, keyer), c.expected) << c.name;
    EXPECT_EQ(keyer.sent, c.sent) << c.name;
  }
}

TEST(ControlCommand, NeverWaitsUnboundedExceptForTheRelease) {
  ScriptedKeyer keyer({{Read::Line, "ok keyed"}, {Read::Stopped, ""}, {Read::Line, "ok"}});
  RunControlInvocation({"wait play 1", true, true}, keyer);
  // Four reads: "ok keyed" within kControlAnswerLimit, the release wait with no limit, and then,
  // after the stop, the "ok" and the final read that the empty queue answers Closed, each within
  // kControlReleaseLimit.
  ASSERT_EQ(keyer.limits.size(), 4u);
  EXPECT_EQ(keyer.limits[0], kControlAnswerLimit);
  EXPECT_EQ(keyer.limits[1], std::nullopt) << "a phrase may be long";
  EXPECT_TRUE(keyer.limits[2] && *keyer.limits[2] <= kControlReleaseLimit);
  EXPECT_TRUE(keyer.limits[3] && *keyer.limits[3] <= kControlReleaseLimit);

  ScriptedKeyer deaf({});
  deaf.accepts = false;
  EXPECT_EQ(RunControlInvocation({"status", false, false}, deaf).status, kControlNoKeyer);
}

// Bytes as a channel delivers them, a stop asked at a given receive.
class ScriptedStream : public ByteStreamConnection {
 public:
  // stop_at counts receive calls from one: the call with that number is interrupted instead of
  // delivering a chunk, and from then on stopAsked stays true.
  ScriptedStream(std::deque<std::string> chunks, size_t stop_at)
      : chunks_(std::move(chunks)), stop_at_(stop_at) {}
  bool send(const std::string&) override { return true; }
  int stopStatus() const override { return 143; }
  std::vector<bool> stoppable;

 protected:
  // Chunks are appended, so a partial line left in bytes by an earlier receive is completed by the
  // next one.
  Received receive(std::string& bytes, std::optional<std::chrono::milliseconds>,
                   bool can_stop) override {
    stoppable.push_back(can_stop);
    if (stoppable.size() == stop_at_) return Received::Interrupted;
    if (chunks_.empty()) return Received::Closed;
    bytes += chunks_.front();
    chunks_.pop_front();
    return Received::Bytes;
  }
  bool stopAsked() const override { return stoppable.size() >= stop_at_; }

 private:
  std::deque<std::string> chunks_;
  size_t stop_at_;
};

TEST(ControlCommand, AnswersAreCutIntoLinesAndAStopIsReportedOnce) {
  // Trace: receives 1 and 2 give "ok ke" and "yed\n", which make "ok keyed". The next readLine's
  // receive is call 3, which is interrupted, giving Stopped. Call 4 brings the newline that ends
  // the overlong line of x's, which is dropped, and then "released cut stopped". The trailing
  // "state=" never ends, so call 5's Closed yields Closed.
  ScriptedStream stream({"ok ke", "yed\n" + std::string(kMaxControlRequest + 1, 'x'),
                         "\nreleased cut stopped\nstate="},
                        3);
  std::string line;
  EXPECT_EQ(stream.readLine(line, std::nullopt), Read::Line);
  EXPECT_EQ(line, "ok keyed");
  EXPECT_EQ(stream.readLine(line, std::nullopt), Read::Stopped);
  // The overlong line is skipped; the line not yet ended is not an answer.
  EXPECT_EQ(stream.readLine(line, std::nullopt), Read::Line);
  EXPECT_EQ(line, "released cut stopped");
  EXPECT_EQ(stream.readLine(line, std::nullopt), Read::Closed);
  // After the stop is reported, receives go on with can_stop false, so it is reported only once.
  EXPECT_EQ(stream.stoppable, (std::vector<bool>{true, true, true, false, false}));
}

}  // namespace
}  // namespace kelvado
