/*
 * Checks the text parsers behind the logger link: LineBuffer cuts a byte stream into lines,
 * ParseNetworkAddress and NumericHost read an operator's host and port, and ParseRigctldCommand
 * and RigctldReply read rigctld commands and build their answers. Each test feeds literal inputs
 * and compares the results field by field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/network_address.h"
#include "control/line_buffer.h"
#include "control/rigctld_protocol.h"

namespace kelvado {
namespace {

// What a buffer gives out, overlong lines as "<overlong>".
std::vector<std::string> Drain(LineBuffer& buffer) {
  // take returns nothing once no complete line is left, which ends the loop.
  std::vector<std::string> lines;
  while (auto piece = buffer.take()) lines.push_back(piece->overlong ? "<overlong>" : piece->line);
  return lines;
}

// A limit of 8: "12345678" fits exactly, so one more byte makes a line overlong. Partial pieces
// are joined across appends, and an empty line between two newlines comes out as "".
TEST(LineBuffer, CutsLinesWhereverTheBytesBreakAndDropsOverlongOnesWhole) {
  LineBuffer buffer(8);
  for (const char* bytes : {"pla", "y 1\nst", "op\n\nstat", "us"}) buffer.append(bytes);
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"play 1", "stop", ""}));
  buffer.append("\n12345678\n");
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"status", "12345678"}));

  // Nine bytes and more never end up in the buffer, however they come; the line after them
  // is taken again.
  buffer.append("123456789");
  buffer.append(std::string(100000, 'x'));
  // The overlong line is reported once and the rest of it, up to its newline, is thrown away,
  // which is why the next append gives only "stop".
  EXPECT_EQ(Drain(buffer), std::vector<std::string>{"<overlong>"});
  buffer.append("still the same line\nstop\n");
  EXPECT_EQ(Drain(buffer), std::vector<std::string>{"stop"});
  buffer.append(std::string(20, 'y') + "\non\n");
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"<overlong>", "on"}));
  buffer.append(std::string("a\0b\n", 4));
  // A NUL byte inside a line is kept.
  EXPECT_EQ(Drain(buffer), std::vector<std::string>{std::string("a\0b", 3)});
}

TEST(NetworkAddress, TakesWhatAnOperatorTypesAndRefusesTheRest) {
  const auto ok = [](std::string_view text, NetworkAddress expected) {
    EXPECT_EQ(ParseNetworkAddress(text, 4532), expected) << text;
  };
  ok("127.0.0.1:4534", {"127.0.0.1", 4534});
  ok(" 4534 ", {"127.0.0.1", 4534});
  ok("shack-pc", {"shack-pc", 4532});
  ok("shack-pc:4000", {"shack-pc", 4000});
  ok("[::1]:4534", {"::1", 4534});
  ok("[::1]", {"::1", 4532});
  ok("0.0.0.0:1", {"0.0.0.0", 1});
  for (const char* bad :
       {"", "   ", ":4534", "host:", "host:0", "host:65536", "host:45x", "::1:4534", "[::1",
        "[::1]x", "[shack]:1", "ho st:1", "host:+45", "host:-1", "4534:host", "[]:1"}) {
    EXPECT_FALSE(ParseNetworkAddress(bad, 4532)) << bad;
  }
  // The rejects show that a dotted address needs exactly four parts, each 255 or less, and that
  // names are never numeric.
  EXPECT_TRUE(NumericHost("192.168.1.20"));
  EXPECT_TRUE(NumericHost("::1"));
  for (const char* name : {"localhost", "192.168.1", "192.168.1.256", "1.2.3.4.5", "shack"}) {
    EXPECT_FALSE(NumericHost(name)) << name;
  }
}

// A leading '+', ';' or '|' marks the extended form, and the last two also become the separator.
// Short letters map to long names, unknown long names are kept as typed, "Q" and "q" quit, and
// blanks, a CR or a '#' line alone give Empty.
TEST(RigctldProtocol, CommandsInEveryFormLoggersSendThem) {
  struct Case {
    std::string line;
    RigctldCommand::Kind kind;
    std::string name, values;
    bool extended;
    char separator;
  };
  using Kind = RigctldCommand::Kind;
  const Case cases[] = {
      {"\\send_voice_mem 1", Kind::SendVoiceMem, "send_voice_mem", "1", false, '\n'},
      {"+\\send_voice_mem 2", Kind::SendVoiceMem, "send_voice_mem", "2", true, '\n'},
      {"+\\stop_voice_mem\r", Kind::StopVoiceMem, "stop_voice_mem", "", true, '\n'},
      {";\\stop_voice_mem", Kind::StopVoiceMem, "stop_voice_mem", "", true, ';'},
      {"\x94 3", Kind::SendVoiceMem, "send_voice_mem", "3", false, '\n'},
      {"|f", Kind::Other, "get_freq", "", true, '|'},
      {"+;m", Kind::Other, "get_mode", "", true, ';'},
      {"F 14250000", Kind::Other, "set_freq", "14250000", false, '\n'},
      {"  |M USB 0  ", Kind::Other, "set_mode", "USB 0", true, '|'},
      {"\\dump_state", Kind::Other, "dump_state", "", false, '\n'},
      {"\\no_such_command x", Kind::Other, "no_such_command", "x", false, '\n'},
      {"Q", Kind::Quit, "", "", false, '\n'},
      {"\xf7", Kind::Other, "", "", false, '\n'},
      {"q", Kind::Quit, "", "", false, '\n'},
      {"", Kind::Empty, "", "", false, '\n'},
      {" \t\r", Kind::Empty, "", "", false, '\n'},
      {"# a comment", Kind::Empty, "", "", false, '\n'},
      {"+", Kind::Empty, "", "", true, '\n'},
      {"\\", Kind::Other, "", "", false, '\n'},
  };
  for (const Case& c : cases) {
    const RigctldCommand command = ParseRigctldCommand(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.name, c.name) << c.line;
    EXPECT_EQ(command.values, c.values) << c.line;
    EXPECT_EQ(command.extended, c.extended) << c.line;
    EXPECT_EQ(command.separator, c.separator) << c.line;
  }
  // memory is set only for a single non-negative number within range; missing, extra, negative or
  // too large values leave it empty.
  EXPECT_EQ(ParseRigctldCommand("\\send_voice_mem 4").memory, 4);
  for (const char* no_number : {"\\send_voice_mem", "\\send_voice_mem x", "\\send_voice_mem 1 2",
                                "\\send_voice_mem -1", "\\send_voice_mem 99999"}) {
    EXPECT_FALSE(ParseRigctldCommand(no_number).memory) << no_number;
  }
}

// The forms of rigctld's manual: "RPRT x" alone, or the command and its values first.
TEST(RigctldProtocol, RepliesInThePlainAndExtendedForms) {
  // The plain form is the bare report. The extended form puts "name: values" first and uses the
  // command's separator before "RPRT", with a newline at the end.
  EXPECT_EQ(RigctldReply(ParseRigctldCommand("\\send_voice_mem 1"), 0), "RPRT 0\n");
  EXPECT_EQ(RigctldReply(ParseRigctldCommand("+\\send_voice_mem 2"), 0),
            "send_voice_mem: 2\nRPRT 0\n");
  EXPECT_EQ(RigctldReply(ParseRigctldCommand("+\\stop_voice_mem"), -9),
            "stop_voice_mem:\nRPRT -9\n");
  EXPECT_EQ(RigctldReply(ParseRigctldCommand("|M USB 2400"), -11), "set_mode: USB 2400|RPRT -11\n");
  EXPECT_EQ(RigctldReply(ParseRigctldCommand(";f"), -11), "get_freq:;RPRT -11\n");
  EXPECT_EQ(RigctldReply(ParseRigctldCommand("+\xf7"), -11), "RPRT -11\n")
      << "a command without a known name has no header";
}

}  // namespace
}  // namespace kelvado
