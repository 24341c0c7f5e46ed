/*
 * Tests the control protocol on the keyer side. First ParseControlRequest is checked on single
 * lines. Then ControlService and RigctldFront drive the whole main form on fake devices under
 * virtual time. The fixture builds the form, registers its timers with a VirtualClock, starts it
 * and lets 600 ms pass before creating the service. Keying is observed through the fake serial
 * port's DTR line and the call log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/control_request.h"
#include "control/control_service.h"
#include "control/rigctld_front.h"
#include "settings/ini_profile.h"
#include "shell/main_form.h"
#include "unit/fake_form_window.h"
#include "unit/fake_shell.h"
#include "unit/fakes.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

TEST(ControlRequest, EveryLineIsCheckedWholeAndAMalformedOneRefused) {
  // The whole request is compared: command, slot, file and wait flag; on a mismatch the parser's
  // error text is printed.
  const auto ok = [](std::string_view line, ControlRequest expected) {
    const ParsedControlRequest parsed = ParseControlRequest(line);
    EXPECT_EQ(parsed.request, expected) << line << ": " << parsed.error;
  };
  ok("play 1", {ControlCommand::Play, 1, "", false});
  ok("wait play 4", {ControlCommand::Play, 4, "", true});
  ok("wait play-file /home/op/cq 2.wav", {ControlCommand::PlayFile, 0, "/home/op/cq 2.wav", true});
  // A drive-letter path counts as absolute, as a /-rooted one does.
  ok("play-file C:\\vk\\cq.wav", {ControlCommand::PlayFile, 0, "C:\\vk\\cq.wav", false});
  ok("record 2", {ControlCommand::Record, 2, "", false});
  ok("stop", {ControlCommand::Stop, 0, "", false});
  ok("status", {ControlCommand::Status, 0, "", false});
  ok("off", {ControlCommand::Off, 0, "", false});

  // Refused: empty text, a missing or out-of-range slot (0, 5, 12), doubled spaces, upper case,
  // wait on anything but play, extra words, a relative file, an empty file, a newline or tab, an
  // embedded NUL, bytes that are not UTF-8 and a 5000-character path. Each refusal must also carry
  // an error text.
  for (const std::string& line :
       {std::string(), std::string("play"), std::string("play 5"), std::string("play 0"),
        std::string("play 12"), std::string("play  1"), std::string("PLAY 1"),
        std::string("wait stop"), std::string("wait record 1"), std::string("stop now"),
        std::string("play-file cq.wav"), std::string("play-file "), std::string("dance"),
        std::string("play 1\n"), std::string("play\t1"), std::string("play-file /a\0b", 14),
        std::string("play-file /\xff\xfe"), std::string("play-file /" + std::string(5000, 'a'))}) {
    const ParsedControlRequest parsed = ParseControlRequest(line);
    EXPECT_FALSE(parsed.request) << line;
    EXPECT_FALSE(parsed.error.empty()) << line;
  }
}

// The whole program on virtual time with the control service in front of it.
class ControlServiceTest : public ::testing::Test {
 protected:
  ControlServiceTest() {
    // Two mixer destinations, each a standard line at volume 0 and not muted.
    mixer_.destinations = {{test::StandardLine(0, 0, false), {}},
                           {test::StandardLine(0, 0, false), {}}};
    // Only F1.wav is written, 2000 samples long, so phrase 1 can play while phrase 2 stays
    // unrecorded.
    test::WriteWave("signature.wav", {});
    test::WriteWave("F1.wav", std::vector<int16_t>(2000, 1000));
    // The line guard reads the same virtual time that drives the timers.
    guard_.now = [this] { return clock_.now(); };
    form_.emplace(Devices{wave_, serial_, io_, mixer_, files_, guard_, command_, sound_}, ui_,
                  window_, profile_);
    // Each form timer is registered, so clock_.advance is what fires it.
    for (Timer* timer : {&form_->Timer, &form_->TimerAuto, &form_->TimerHide, &form_->TimerLead,
                         &form_->TimerTail})
      clock_.add(*timer);
    form_->start();
    clock_.advance(600);
    service_.emplace(*form_);
  }

  // The lines the service answers one request with, including those that come later.
  std::vector<std::string>& ask(uint64_t client, const std::string& line) {
    // Answers for one client pile up in one vector. The reference returned stays valid because
    // std::map never moves its elements, so answers sent later appear in a vector the test already
    // holds.
    auto& lines = answers_[client];
    service_->request(client, line,
                      [&lines](const std::string& answer) { lines.push_back(answer); });
    return lines;
  }
  // Time on both sides of the fake device's end of playback lets the form's timers notice the end
  // and release the transmitter.
  void endPlayback() {
    clock_.advance(55);
    wave_.finishPlayback();
    clock_.advance(110);
  }

  test::ScopedWorkDir dir_;
  test::CallLog log_;
  test::FakeWaveDevice wave_{log_};
  test::FakeSerialPort serial_{log_};
  test::FakeIoPort io_{log_};
  test::FakeMixerDevice mixer_{log_};
  test::FakeLineGuard guard_;
  test::FakeCommandPtt command_{log_};
  test::FakeSoundCatalog sound_;
  test::FakeFormWindow window_;
  test::FakeShellUi ui_{log_, window_};
  test::FaultyFiles files_{test::Files()};
  IniProfile profile_{files_, "Kelvado.ini"};
  test::VirtualClock clock_;
  std::optional<MainForm> form_;
  std::optional<ControlService> service_;
  std::map<uint64_t, std::vector<std::string>> answers_;
};

TEST_F(ControlServiceTest, AWaitingPlayIsAnsweredOnceTheTransmitterIsReleased) {
  auto& first = ask(1, "wait play 1");
  EXPECT_EQ(first, std::vector<std::string>{"ok keyed"});
  EXPECT_TRUE(serial_.dtr);
  EXPECT_EQ(ask(2, "status").back(), "state=playing ptt=keyed repeat=off file=F1.wav");
  endPlayback();
  EXPECT_FALSE(serial_.dtr);
  // The waiting client gets its second line only when the transmitter is released.
  EXPECT_EQ(first, (std::vector<std::string>{"ok keyed", "released whole"}));

  // A stop from another client cuts the waited phrase; the reason follows "released cut".
  auto& stopped = ask(3, "wait play 1");
  ask(4, "stop");
  endPlayback();
  EXPECT_EQ(stopped.back(), "released cut фраза остановлена");

  // A second waited play replaces the first. The first is answered "cut" only at the release, not
  // when it is replaced, while the replacing phrase is released whole.
  auto& replaced = ask(5, "wait play 1");
  auto& replacing = ask(6, "wait play-file " + dir_.path() + "/F1.wav");
  EXPECT_EQ(replaced.size(), 1u) << "answered before the transmitter was released";
  endPlayback();
  EXPECT_EQ(replaced.back(), "released cut начата другая фраза");
  EXPECT_EQ(replacing.back(), "released whole");
  EXPECT_TRUE(ui_.errors.empty());
}

TEST_F(ControlServiceTest, RequestsThatCannotBeDoneAreRefusedPlainlyAndChangeNothing) {
  // Each refusal is "error", a code word, then the text; the unrecorded phrase 2 names its missing
  // file.
  EXPECT_EQ(ask(1, "play 2").back(), "error missing Фраза 2 не записана (нет файла F2.wav)");
  EXPECT_EQ(ask(1, "play-file /no/such/file.wav").back(),
            "error unreadable Cannot open file /no/such/file.wav");
  EXPECT_TRUE(ask(1, "play 9").back().starts_with("error request "));
  ask(1, "record 3");
  EXPECT_EQ(ask(1, "play 1").back(), "error recording Идёт запись фразы");
  ask(1, "stop");
  ask(1, "off");
  EXPECT_EQ(ask(1, "play 1").back(), "error off Кельвадо выключен");
  EXPECT_EQ(ask(1, "stop").back(), "error off Кельвадо выключен");
  EXPECT_TRUE(ask(1, "status").back().starts_with("state=off ptt=released"));
  // No refused request ever keyed the transmitter or showed an error box.
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), 0);
  EXPECT_TRUE(ui_.errors.empty()) << "a logger's request put a box in front of the operator";
  ask(1, "on");
  EXPECT_EQ(ask(1, "play 1").back(), "ok keyed");
}

TEST_F(ControlServiceTest, AClientThatGoesAwayIsForgottenNotObeyed) {
  // Once a client is gone, its phrase still runs to the release, but its vector gets nothing past
  // the first answer.
  auto& gone = ask(1, "wait play 1");
  service_->clientGone(1);
  endPlayback();
  EXPECT_EQ(gone, std::vector<std::string>{"ok keyed"});
  EXPECT_FALSE(serial_.dtr);
}

// A logger's voice-memory commands act as F1-F4 and F9 do; everything else goes on to the
// operator's rigctld, or is not available without one. What the keyer cannot do is refused
// as a rig refuses, never shown in a box.
TEST_F(ControlServiceTest, TheRigctldFrontPutsPhrasesOnAirAndPassesTheRestOn) {
  RigctldFront front(*service_);
  using Action = RigctldFront::Answer::Action;
  const auto reply = [&](std::string_view line) {
    // The third argument decides whether unhandled lines may be forwarded. Here it is false, so
    // every line is answered locally.
    const RigctldFront::Answer answer = front.handle(7, line, false);
    EXPECT_EQ(answer.action, Action::Reply) << line;
    return answer.reply;
  };
  // A leading + asks for the extended reply, which echoes the command and its argument before
  // RPRT.
  EXPECT_EQ(reply("+\\send_voice_mem 1"), "send_voice_mem: 1\nRPRT 0\n");
  EXPECT_TRUE(serial_.dtr);
  EXPECT_EQ(reply("\\stop_voice_mem"), "RPRT 0\n");
  endPlayback();
  EXPECT_FALSE(serial_.dtr);
  reply("\\send_voice_mem 1");
  EXPECT_EQ(reply("\\send_voice_mem 0"), "RPRT 0\n") << "memory 0 stops, as on some rigs";
  endPlayback();
  EXPECT_FALSE(serial_.dtr);

  // An unrecorded phrase is -9; a slot out of range or not a number is -1.
  EXPECT_EQ(reply("\\send_voice_mem 2"), "RPRT -9\n") << "phrase 2 is not recorded";
  EXPECT_EQ(reply("\\send_voice_mem 5"), "RPRT -1\n");
  EXPECT_EQ(reply("+\\send_voice_mem x"), "send_voice_mem: x\nRPRT -1\n");
  // "|f" keeps its separator in the reply. With no rigctld to pass to, other commands get -11.
  EXPECT_EQ(reply("|f"), "get_freq:|RPRT -11\n");
  EXPECT_EQ(reply("T 1"), "RPRT -11\n");
  EXPECT_EQ(front.handle(7, "T 1", true).action, Action::Forward);
  EXPECT_EQ(front.handle(7, "+\\dump_state", true).action, Action::Forward);
  // Empty lines get no answer. Lines with binary bytes are answered -1 even when forwarding is
  // possible.
  EXPECT_EQ(front.handle(7, "", true).action, Action::Nothing);
  EXPECT_EQ(front.handle(7, std::string("f\0\x01", 3), true).reply, "RPRT -1\n")
      << "binary bytes are answered, never passed on";
  const RigctldFront::Answer quit = front.handle(7, "q", true);
  EXPECT_EQ(quit.reply, "RPRT 0\n");
  EXPECT_TRUE(quit.close);
  // Static replies cover the case where the operator's rigctld cannot be reached (-6) and an
  // overlong line (-1).
  EXPECT_EQ(RigctldFront::unreachable("+f"), "get_freq:\nRPRT -6\n");
  EXPECT_EQ(RigctldFront::overlong(), "RPRT -1\n");

  // After off, send_voice_mem is refused with -9 and the DTR count stays as it was.
  ask(1, "off");
  const size_t keyings = std::count(log_.calls.begin(), log_.calls.end(), "DTR on");
  EXPECT_EQ(reply("+\\send_voice_mem 1"), "send_voice_mem: 1\nRPRT -9\n");
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), keyings) << "off means off";
  EXPECT_TRUE(ui_.errors.empty());
}

}  // namespace
}  // namespace kelvado
