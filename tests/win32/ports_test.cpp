#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>

#include "devices/comm_serial_port.h"
#include "devices/inpout_io_port.h"
#include "devices/win_line_guard.h"
#include "unit/wave_fixture.h"

namespace kelvado::win32 {
namespace {

TEST(CommSerialPort, MapsThePortChoiceToItsDevicePath) {
  const struct {
    SerialPortChoice choice;
    const wchar_t* path;
  } cases[] = {
      {{1, ""}, L"\\\\.\\COM1"},
      {{4, ""}, L"\\\\.\\COM4"},
      {{2, "COM10"}, L"\\\\.\\COM10"},
      {{2, "com256"}, L"\\\\.\\COM256"},
      {{2, "\\\\.\\COM12"}, L"\\\\.\\COM12"},
      {{2, "\\\\.\\Отладка"}, L"\\\\.\\Отладка"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommDevicePath(c.choice), c.path) << c.choice.name;
}

// The list's items and texts shorter than COM10 are read by the fifth character; COM10 and
// above, and device paths, name their device by themselves.
TEST(CommSerialPort, KnowsWhichTypedTextsNameADevice) {
  CommSerialPort port;
  for (const char* text : {"COM10", "com11", "COM255", "\\\\.\\COM3", "\\\\.\\CNCA0"})
    EXPECT_TRUE(port.namesDevice(text)) << text;
  for (const char* text : {"COM 1", "COM 12", "COM1", "COM9", "COM010", "COM1x", "COM", "", "1"})
    EXPECT_FALSE(port.namesDevice(text)) << text;
}

// Neither a port that is not there nor a file typed by mistake opens; line changes on a port
// that did not open are silent.
TEST(CommSerialPort, OpensNothingButACommunicationsPort) {
  test::ScopedWorkDir dir;
  test::WriteBytes("file.txt", "not a port");
  CommSerialPort port;
  EXPECT_FALSE(port.open({2, "COM200"}));
  EXPECT_FALSE(port.open({2, "file.txt"}));
  EXPECT_FALSE(port.open({2, "\\\\.\\NUL"}));
  port.setDtr(true);
  port.setRts(false);
  port.close();
  EXPECT_EQ(test::ReadBytes("file.txt"), "not a port");
}

class InpOutTest : public ::testing::Test {
 protected:
  InpOutTest() {
    SetEnvironmentVariableA("KELVADO_PORT_LOG", (dir_.path() + "\\ports.log").c_str());
  }
  ~InpOutTest() override {
    SetEnvironmentVariableA("KELVADO_PORT_LOG", nullptr);
    SetEnvironmentVariableA("KELVADO_PORT_DRIVER", nullptr);
  }
  // The stand-in's lines without their times.
  std::string log() const {
    std::istringstream lines(test::ReadBytes(dir_.path() + "\\ports.log"));
    std::string writes;
    for (std::string port, value, time; lines >> port >> value >> time;)
      writes += port + " " + value + "\n";
    return writes;
  }

  test::ScopedWorkDir dir_;
};

// The stand-in library beside the test program takes the place of the operator's InpOutx64.
TEST_F(InpOutTest, WritesThroughTheLibraryBesideTheProgramOnceOpen) {
  InpOutIoPort port;
  port.write(0x378, 1);
  port.open();
  EXPECT_TRUE(port.ready());
  port.write(0x378, 0x01);
  port.write(0x278, 0xFF);
  port.close();
  port.write(0x378, 0x00);
  EXPECT_EQ(log(), "378 1\n278 ff\n");
}

TEST_F(InpOutTest, IsSilentWithoutTheLibraryOrItsDriver) {
  InpOutIoPort missing(L"no-such-inpout.dll");
  missing.open();
  EXPECT_FALSE(missing.ready());
  missing.write(0x378, 1);

  SetEnvironmentVariableA("KELVADO_PORT_DRIVER", "closed");
  InpOutIoPort without_driver;
  without_driver.open();
  EXPECT_FALSE(without_driver.ready());
  without_driver.write(0x378, 1);
  EXPECT_THROW(log(), std::exception) << "nothing was written";
}

// Only the program's folder and the system folder are searched: a library of that name in
// the working folder, where the phrases are, is never loaded.
TEST_F(InpOutTest, NeverLoadsALibraryFromTheWorkingFolder) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring stand_in = program;
  stand_in = stand_in.substr(0, stand_in.find_last_of(L'\\') + 1) + L"inpoutx64.dll";
  ASSERT_TRUE(CopyFileW(stand_in.c_str(), L"working-folder-inpout.dll", FALSE));
  InpOutIoPort port(L"working-folder-inpout.dll");
  port.open();
  EXPECT_FALSE(port.ready());
}

// The watchdog releases a keying that outlasts its limit on a thread of its own, through the
// port-access library, and says which keying it was; a keying released in time is left be.
TEST_F(InpOutTest, TheWatchdogReleasesAKeyingAtItsLimit) {
  CommSerialPort serial;
  InpOutIoPort io;
  io.open();
  std::promise<uint64_t> reported;
  WinLineGuard guard(serial, io, [&reported](uint64_t keying) { reported.set_value(keying); });
  const auto key = [&](uint64_t keying, int64_t limit_ms) {
    guard.changing();
    io.write(0x378, 0x01);
    guard.changed({std::nullopt, std::nullopt, KeyedLines::Parallel{0x378, 0x00}});
    guard.limit(limit_ms, keying);
  };
  key(1, 60000);
  guard.changing();
  io.write(0x378, 0x00);
  guard.changed({});
  const auto started = std::chrono::steady_clock::now();
  key(2, 200);
  auto report = reported.get_future();
  ASSERT_EQ(report.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(report.get(), 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  EXPECT_EQ(log(), "378 1\n378 0\n378 1\n378 0\n");
  WinLineGuard::ReleaseNow();
  EXPECT_EQ(log(), "378 1\n378 0\n378 1\n378 0\n") << "nothing is keyed any more";
}

}  // namespace
}  // namespace kelvado::win32
