// kelvado.exe under Wine, driven as an operator would: the window at start, the global keys
// with another program in front, the tray menu, the end of the Windows session, and by its
// command kelvado-ctl.exe as a logger's batch file runs it; what went on the air is captured at the
// sound server's sink, the PTT is the parallel port's data byte written through a stand-in of the
// port-access library beside the program.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "e2e/support/child_process.h"
#include "e2e/support/polling.h"
#include "e2e/support/temp_directory.h"
#include "e2e/support/x_tools.h"
#include "linux/child_process.h"
#include "linux/pulse_capture.h"
#include "linux/signal_analysis.h"
#include "unit/wave_fixture.h"
#include "wine_session.h"

namespace kelvado::win32::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr int kLoudness = 2000;

// The last row of `area` on the screen with a pixel that `wanted` picks: a menu entry by the
// colours of its picture.
std::optional<int> RowWithColour(const std::string& display, const e2e::Rect& area,
                                 const std::function<bool(int r, int g, int b)>& wanted) {
  e2e::TempDirectory dir;
  e2e::Screenshot(display, dir / "screen.png");
  std::string pixels;
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  kelvado::test::Run({"convert", dir / "screen.png", "-crop", crop, "-depth", "8", "txt:-"},
                     &pixels);
  std::istringstream lines(pixels);
  std::string line;
  std::getline(lines, line);  // the header
  std::optional<int> row;
  while (std::getline(lines, line)) {
    int x = 0, y = 0, r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) == 5 && wanted(r, g, b))
      row = area.y + y;
  }
  return row;
}

// Presses the OK button of a message box (the only button, in the middle of its bottom
// edge) until the program that shows it ends; its exit status.
std::optional<int> AnswerOk(const std::string& display, const std::string& box,
                            e2e::ChildProcess& program) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (const auto area = e2e::WindowGeometry(display, box))
      e2e::Click(display, area->x + area->width / 2, area->y + area->height - 22, 1);
    if (const auto status = program.waitForExit(3s)) return status;
  }
  return std::nullopt;
}

bool Yellow(int r, int g, int b) {
  return r > 200 && g > 170 && b < 90;
}
bool Red(int r, int g, int b) {
  return r > 180 && g < 70 && b < 70;
}

// The keyer unzipped into a folder of its own, with the phrases there: its settings file
// lands beside it, and its PTT is the parallel port at 378, written through the stand-in.
class KeyerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {KELVADO_KEYER_EXE, KELVADO_INPOUT_STAND_IN, KELVADO_TEMPLATE_WAV})
      fs::copy_file(file, dir_ / fs::path(file).filename().string());
    kelvado::test::WriteBytes(dir_ / "Kelvado.ini",
                              "[TfmMain]\r\nrgParallel_Checked=True\r\nrgSerial_Checked=False\r\n");
  }

  void TearDown() override {
    if (keyer_) keyer_->stop(SIGKILL);
  }

  void start(std::map<std::string, std::string> environment = {}) {
    environment["KELVADO_PORT_LOG"] = WindowsPath(dir_ / "ports.log");
    keyer_ =
        StartWindowsProgram({dir_ / "kelvado.exe"}, dir_.path(), dir_ / "output.txt", environment);
  }

  // The tray's icon, the first on the Wine tray window.
  std::pair<int, int> trayIcon() {
    const auto tray = e2e::WaitForWindow(display_, "^Wine System Tray$");
    if (!tray) throw std::runtime_error("no tray");
    const auto area = e2e::WindowGeometry(display_, *tray);
    // The icon sits at the left end of the tray's client area, below its caption.
    return {area->x + 12, area->y + area->height - 14};
  }

  // A global key, pressed while another program (the tray) has the keyboard.
  void press(const std::string& key) {
    e2e::FocusWindow(display_, *e2e::WaitForWindow(display_, "^Wine System Tray$"));
    e2e::PressKeys(display_, {key});
  }

  // Right click on the icon, then a click on the entry whose picture has the colour.
  void chooseFromMenu(const std::function<bool(int, int, int)>& colour) {
    const auto [x, y] = trayIcon();
    e2e::Click(display_, x, y, 3);
    std::optional<e2e::Rect> menu;
    ASSERT_TRUE(e2e::WaitUntil([&] {
      for (const std::string& window : e2e::WindowsOfProcess(display_, keyer_->pid())) {
        const auto area = e2e::WindowGeometry(display_, window);
        if (area && area->height > 200) menu = area;
      }
      return menu.has_value();
    })) << "no menu";
    EXPECT_EQ(menu->x, x - 10) << "the menu opens 10 pixels left of and above the pointer";
    EXPECT_EQ(menu->y, y - 10);
    const auto row = RowWithColour(display_, {menu->x, menu->y, 24, menu->height}, colour);
    ASSERT_TRUE(row) << "no such entry";
    e2e::Click(display_, menu->x + 60, *row, 1);
  }

  // The bytes written to the port, in order, and when.
  struct Write {
    int value;
    int64_t unixNs;
  };
  std::vector<Write> writes() {
    std::istringstream lines(e2e::FileText(dir_ / "ports.log"));
    std::vector<Write> all;
    std::string port;
    int value = 0;
    int64_t time = 0;
    while (lines >> port >> std::hex >> value >> std::dec >> time) all.push_back({value, time});
    return all;
  }
  // The bytes alone: "0 1 0" for released, keyed, released.
  std::string portLog() {
    std::string bytes;
    for (const Write& write : writes())
      bytes += (bytes.empty() ? "" : " ") + std::to_string(write.value);
    return bytes;
  }
  std::string settings() { return e2e::FileText(dir_ / "Kelvado.ini"); }

  e2e::TempDirectory dir_;
  std::string display_ = WineDisplay();
  std::unique_ptr<e2e::ChildProcess> keyer_;
};

// The window shows at start and hides; the exit command, with the window hidden, ends the
// program in order: the settings file is written beside the program, exit status 0.
TEST_F(KeyerTest, ShowsItsWindowHidesItAndEndsByTheExitCommand) {
  start();
  ASSERT_TRUE(e2e::WaitForWindow(display_, "^Настройки$")) << "the window does not show";
  EXPECT_TRUE(e2e::WaitForNoWindow(display_, "^Настройки$")) << "the window does not hide";
  chooseFromMenu(Red);
  EXPECT_EQ(keyer_->waitForExit(30s), 0) << e2e::FileText(dir_ / "output.txt");
  const std::string written = settings();
  for (const char* line : {"[TfmMain]\r\n", "Visible=0\r\n", "rgParallel_Checked=True\r\n",
                           "cbSerialNum_Text=COM 1\r\n", "FormFont=Arial,clWindowText,N,8\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  EXPECT_EQ(portLog().substr(0, 1), "0") << "released at start";

  // The picture of the operator's guide, with every setting at its default, on request.
  if (const char* docs = std::getenv("KELVADO_DOCS_DIR")) {
    fs::remove(dir_ / "Kelvado.ini");
    start();
    ASSERT_TRUE(e2e::WaitForWindow(display_, "^Настройки$"));
    ASSERT_TRUE(e2e::WaitForNoWindow(display_, "^Настройки$"));
    chooseFromMenu(Yellow);
    const auto window = e2e::WaitForWindow(display_, "^Настройки$");
    ASSERT_TRUE(window);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kelvado::test::Run({"import", "-display", display_, "-window", *window,
                                  std::string(docs) + "/settings-window-windows.png"}),
              0);
  }
}

// F1 with another program in front: the transmitter is keyed, phrase 1 goes on the air
// whole, and the transmitter is released.
TEST_F(KeyerTest, F1PutsPhraseOneOnAir) {
  ASSERT_TRUE(MakeTone(dir_ / "F1.wav", 1.0));
  start();
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0"; })) << portLog();
  kelvado::test::PulseCapture capture("out.monitor", kRate);
  ASSERT_TRUE(capture.waitForSamplesAfter(kelvado::test::Clock::now(), 10s));
  press("F1");
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog().rfind("0 0 1 0", 0) == 0; }, 20s)) << portLog();
  capture.waitForSamplesAfter(kelvado::test::Clock::now() + 300ms, 10s);
  capture.stop();
  const auto sound = kelvado::test::FindLoudSpan(capture.samples(), kLoudness);
  ASSERT_TRUE(sound) << "nothing went on the air";
  const std::vector<Write> ptt = writes();
  const auto keyed = OnSteadyClock(ptt[2].unixNs);
  const auto released = OnSteadyClock(ptt[3].unixNs);
  EXPECT_LE(keyed, capture.arrivalOf(sound->first)) << "on the air before the transmitter";
  EXPECT_GE(released, capture.arrivalOf(sound->last)) << "released before the last sample";
  // Wine's sound path drops and repeats sound when the machine is busy; Windows' does not.
  std::cout << "[ figures  ] sound " << static_cast<double>(sound->length()) / kRate
            << " s of 1 s, released "
            << std::chrono::duration<double, std::milli>(released - capture.arrivalOf(sound->last))
                   .count()
            << " ms after the last sample" << std::endl;
}

// F5, the operator speaks, F9: the recording replaces phrase 1, its silence trimmed to the
// margins of 200 ms.
TEST_F(KeyerTest, F5AndF9RecordAndTrimAPhrase) {
  ASSERT_TRUE(MakeTone(dir_ / "speech.wav", 1.0, 0.5));
  start();
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0"; }));
  press("F5");
  // The recording goes into a copy of the template beside the phrase.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind("~F1.wav.", 0) == 0) return true;
    return false;
  })) << "no recording started";
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(kelvado::test::Run({"paplay", "-d", "mic", dir_ / "speech.wav"}), 0);
  press("F9");
  std::vector<int16_t> samples;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        if (!fs::exists(dir_ / "F1.wav")) return false;
        samples = kelvado::test::ReadSamples(dir_ / "F1.wav");
        return kelvado::test::FindLoudSpan(samples, kLoudness).has_value();
      },
      20s))
      << "no phrase recorded";
  // The sound with 200 ms of quiet on either side (22 samples a millisecond, less one).
  const auto sound = kelvado::test::FindLoudSpan(samples, kLoudness);
  EXPECT_NEAR(static_cast<double>(sound->first), 22 * 200, 22 * 10);
  EXPECT_NEAR(static_cast<double>(samples.size() - 1 - sound->last), 22 * 200, 22 * 10);
  EXPECT_LT(static_cast<double>(samples.size()) / kRate, 2.0) << "the silence around was kept";
  EXPECT_EQ(portLog().find('1'), std::string::npos) << "a recording never keys the transmitter";
}

// Logging off or shutting down Windows ends the keyer in order: a phrase on the air is
// stopped, the transmitter released and the settings written; exit status 0.
TEST_F(KeyerTest, TheEndOfTheSessionEndsItInOrder) {
  ASSERT_TRUE(MakeTone(dir_ / "F1.wav", 20.0));
  start();
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0"; }));
  press("F1");
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0 1"; })) << portLog();
  const auto end =
      StartWindowsProgram({"wineboot", "--end-session"}, dir_.path(), dir_ / "wineboot.txt");
  EXPECT_EQ(keyer_->waitForExit(30s), 0) << e2e::FileText(dir_ / "output.txt");
  end->waitForExit(30s);
  EXPECT_EQ(portLog(), "0 0 1 0");
  EXPECT_NE(settings().find("Visible="), std::string::npos) << settings();
}

// A second copy says so and ends; the first goes on.
TEST_F(KeyerTest, ASecondCopyIsRefused) {
  start();
  ASSERT_TRUE(e2e::WaitUntil([&] { return !portLog().empty(); })) << "the first did not start";
  e2e::TempDirectory other;
  fs::copy_file(dir_ / "kelvado.exe", other / "kelvado.exe");
  const auto second =
      StartWindowsProgram({other / "kelvado.exe"}, other.path(), other / "output.txt");
  // The box is the second copy's only window (the tray's tool tip may bear the same title).
  std::vector<std::string> windows;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    return !(windows = e2e::WindowsOfProcess(display_, second->pid())).empty();
  })) << "no message";
  EXPECT_EQ(e2e::WindowTitle(display_, windows.front()), "Кельвадо");
  EXPECT_EQ(AnswerOk(display_, windows.front(), *second), 1);
  EXPECT_TRUE(keyer_->running());
}

// Without a wave-audio device the program cannot start: the "Application Error" box, then
// exit status 1.
TEST_F(KeyerTest, CannotStartWithoutTheWaveDevice) {
  start({{"WINEDLLOVERRIDES", WineEnvironment().at("WINEDLLOVERRIDES") + ";mciwave=d"}});
  const auto box = e2e::WaitForWindow(display_, "^Application Error$");
  ASSERT_TRUE(box) << "no report";
  EXPECT_EQ(AnswerOk(display_, *box, *keyer_), 1);
}

// Faults the operator's files bring: each gives an error box, leaves the transmitter
// released and the file as it was, and the keyer goes on.
TEST_F(KeyerTest, BadPhraseAndTemplateFilesLeaveNothingKeyedAndNothingLost) {
  start();
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0"; })) << portLog();
  const auto answer_error_box = [&] {
    std::optional<std::string> box;
    const bool shown = e2e::WaitUntil([&] {
      for (const std::string& window : e2e::WindowsOfProcess(display_, keyer_->pid())) {
        const auto area = e2e::WindowGeometry(display_, window);
        if (area && area->height > 80 && e2e::WindowTitle(display_, window) == "Кельвадо")
          box = window;
      }
      return box.has_value();
    });
    if (!shown) return false;
    e2e::FocusWindow(display_, *box);
    e2e::PressKeys(display_, {"Return"});
    return e2e::WaitUntil([&] { return e2e::WindowGeometry(display_, *box) == std::nullopt; });
  };
  const std::string wave_start("RIFF\x24\x08\x00\x00WAVEfmt ", 16);
  const struct {
    const char* what;
    std::string bytes;
  } kPhrases[] = {
      {"not sound at all", "just some text, not a recording"},
      {"empty", ""},
      {"a wave header cut short", wave_start},
      {"another format", "OggS" + std::string(60, '\x01')},
  };
  for (const auto& phrase : kPhrases) {
    SCOPED_TRACE(phrase.what);
    kelvado::test::WriteBytes(dir_ / "F1.wav", phrase.bytes);
    press("F1");
    EXPECT_TRUE(answer_error_box()) << "no error box";
    EXPECT_TRUE(e2e::WaitUntil([&] { return portLog().back() == '0'; })) << portLog();
    EXPECT_EQ(kelvado::test::ReadBytes(dir_ / "F1.wav"), phrase.bytes);
    ASSERT_TRUE(keyer_->running()) << e2e::FileText(dir_ / "output.txt");
  }

  // Without the template a recording cannot start; the phrase there stays.
  ASSERT_TRUE(MakeTone(dir_ / "F2.wav", 0.5));
  const std::string phrase = kelvado::test::ReadBytes(dir_ / "F2.wav");
  fs::remove(dir_ / "signature.wav");
  const std::string before = portLog();
  press("F6");
  EXPECT_TRUE(answer_error_box()) << "no error box";
  EXPECT_EQ(kelvado::test::ReadBytes(dir_ / "F2.wav"), phrase);
  EXPECT_EQ(portLog().find('1', before.size()), std::string::npos) << portLog();
  EXPECT_TRUE(keyer_->running());
}

// A settings file with binary bytes and a line of a megabyte: the keyer starts as configured
// and writes a whole file at exit.
TEST_F(KeyerTest, StartsOverAGarbageSettingsFileAndWritesAWholeOne) {
  kelvado::test::WriteBytes(dir_ / "Kelvado.ini",
                            "[TfmMain]\r\nrgParallel_Checked=True\r\nrgSerial_Checked=False\r\n" +
                                std::string("\x00\xff\x01[TfmMain]\x00\r\n=\x7f", 16) +
                                "\r\nJunk=" + std::string(1 << 20, '7') + "\r\n");
  start();
  ASSERT_TRUE(e2e::WaitForWindow(display_, "^Настройки$")) << "the window does not show";
  ASSERT_TRUE(e2e::WaitForNoWindow(display_, "^Настройки$")) << "the window does not hide";
  chooseFromMenu(Red);
  EXPECT_EQ(keyer_->waitForExit(30s), 0) << e2e::FileText(dir_ / "output.txt");
  const std::string written = settings();
  EXPECT_NE(written.find("[TfmMain]\r\n"), std::string::npos);
  EXPECT_NE(written.find("FormFont="), std::string::npos) << "the file was cut short";
}

// kelvado-ctl.exe beside the keyer, as in the package, run as a logger's batch file runs it.
class KelvadoCtlTest : public KeyerTest {
 protected:
  void SetUp() override {
    KeyerTest::SetUp();
    fs::copy_file(KELVADO_CTL_EXE, dir_ / "kelvado-ctl.exe");
    ASSERT_TRUE(MakeTone(dir_ / "F1.wav", 1.0));
  }

  std::unique_ptr<e2e::ChildProcess> startCtl(std::vector<std::string> arguments,
                                              const std::string& output) {
    arguments.insert(arguments.begin(), dir_ / "kelvado-ctl.exe");
    return StartWindowsProgram(arguments, dir_.path(), dir_ / output);
  }

  struct Run {
    std::optional<int> status;
    std::string output;  // stdout and stderr
  };
  Run ctl(const std::vector<std::string>& arguments) {
    const std::string output = "ctl" + std::to_string(++runs_) + ".txt";
    const auto program = startCtl(arguments, output);
    const std::optional<int> status = program->waitForExit(60s);
    return {status, e2e::FileText(dir_ / output)};
  }

  void startKeyer() {
    start();
    ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0"; })) << portLog();
  }

  int runs_ = 0;
};

// The state on one line; play 1 --wait keys the transmitter and returns, with status 0,
// only once the phrase has gone on air whole and the transmitter has been released.
TEST_F(KelvadoCtlTest, PlaysAPhraseAndReturnsOnceTheTransmitterIsReleased) {
  startKeyer();
  const Run status = ctl({"status"});
  EXPECT_EQ(status.status, 0) << status.output;
  EXPECT_EQ(status.output, "state=idle ptt=released repeat=off file=\n");

  const Run play = ctl({"play", "1", "--wait"});
  EXPECT_EQ(play.status, 0) << play.output;
  EXPECT_EQ(portLog(), "0 0 1 0") << "released before the command returned";
  EXPECT_TRUE(keyer_->running());
}

// A stop from another command cuts the phrase: the waiting command says so, status 1.
TEST_F(KelvadoCtlTest, AStopEndsAWaitingPlayWithTheReason) {
  ASSERT_TRUE(MakeTone(dir_ / "F2.wav", 20.0));
  startKeyer();
  const auto waiting = startCtl({"--wait", "play", "2"}, "waiting.txt");
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0 1"; }, 30s)) << portLog();
  EXPECT_EQ(ctl({"stop"}).status, 0);
  EXPECT_EQ(waiting->waitForExit(30s), 1);
  EXPECT_NE(e2e::FileText(dir_ / "waiting.txt").find("cut short"), std::string::npos)
      << e2e::FileText(dir_ / "waiting.txt");
  EXPECT_EQ(portLog(), "0 0 1 0");
}

// Ctrl+C in the console of a waiting command (Wine turns SIGINT into it) stops the phrase as
// F9 does; the command ends once the transmitter has been released, and the keyer runs on.
TEST_F(KelvadoCtlTest, CtrlCWhileWaitingStopsThePhrase) {
  ASSERT_TRUE(MakeTone(dir_ / "F2.wav", 20.0));
  startKeyer();
  const auto waiting = startCtl({"--wait", "play", "2"}, "waiting.txt");
  ASSERT_TRUE(e2e::WaitUntil([&] { return portLog() == "0 0 1"; }, 30s)) << portLog();
  kill(waiting->pid(), SIGINT);
  EXPECT_EQ(waiting->waitForExit(30s), 130) << e2e::FileText(dir_ / "waiting.txt");
  EXPECT_EQ(portLog(), "0 0 1 0") << "the command ended before the release";
  EXPECT_TRUE(keyer_->running());
}

// A client that floods the pipe and never reads is refused and then disconnected; the keyer
// goes on answering and keying as before.
TEST_F(KelvadoCtlTest, AClientThatFloodsAndNeverReadsHoldsNothingUp) {
  startKeyer();
  const auto flood = StartWindowsProgram({KELVADO_PIPE_FLOOD_EXE}, dir_.path(), dir_ / "flood.txt");
  EXPECT_EQ(flood->waitForExit(120s), 0) << e2e::FileText(dir_ / "flood.txt");
  std::cout << "[ figures  ] " << e2e::FileText(dir_ / "flood.txt") << std::flush;
  const Run play = ctl({"play", "1", "--wait"});
  EXPECT_EQ(play.status, 0) << play.output;
  EXPECT_EQ(portLog(), "0 0 1 0");
}

// Off means off: a play is refused plainly, nothing is keyed; on takes requests again.
TEST_F(KelvadoCtlTest, RefusesWhileSwitchedOff) {
  startKeyer();
  EXPECT_EQ(ctl({"off"}).status, 0);
  const Run refused = ctl({"play", "1", "--wait"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "kelvado-ctl: Кельвадо выключен\n");
  EXPECT_EQ(ctl({"status"}).output.rfind("state=off ptt=released", 0), 0u);
  EXPECT_EQ(ctl({"on"}).status, 0);
  EXPECT_EQ(ctl({"status"}).output.rfind("state=idle", 0), 0u);
  EXPECT_EQ(portLog().find('1'), std::string::npos) << portLog();
}

// With no keyer running the command fails at once with a plain reason; wrong arguments get
// the usage.
TEST_F(KelvadoCtlTest, FailsPlainlyWithoutAKeyer) {
  const Run alone = ctl({"play", "1", "--wait"});
  EXPECT_EQ(alone.status, 3);
  EXPECT_EQ(
      alone.output.rfind("kelvado-ctl: the keyer is not running (no \\\\.\\pipe\\kelvado-", 0), 0u)
      << alone.output;
  const Run usage = ctl({"play"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.output.rfind("usage: kelvado-ctl", 0), 0u) << usage.output;
}

}  // namespace
}  // namespace kelvado::win32::test
