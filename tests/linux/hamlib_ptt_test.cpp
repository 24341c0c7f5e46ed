// PTT by command through Hamlib against real counterparts: Hamlib's own dummy rig served by
// rigctld (its PTT read back through rigctl), a Kenwood rig on a pseudo terminal, and a CM108
// sound interface faked by the line recorder, whose HID output reports land in a file.
#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/error.h"
#include "devices/hamlib_command_ptt.h"
#include "dummy_rig_server.h"
#include "kenwood_rig.h"
#include "pseudo_terminal.h"
#include "recorded_lines_test.h"
#include "stderr_capture.h"

namespace kelvado {
namespace {

CommandPttSetup Rigctld(const std::string& address) {
  CommandPttSetup setup;
  setup.kind = PttKind::Rigctld;
  setup.rigctld = address;
  return setup;
}

CommandPttSetup Cat(int model, const std::string& port, int speed = 9600) {
  CommandPttSetup setup;
  setup.kind = PttKind::Cat;
  setup.rigModel = model;
  setup.rigPort = port;
  setup.rigSpeed = speed;
  return setup;
}

CommandPttSetup Cm108(const std::string& device, int gpio) {
  CommandPttSetup setup;
  setup.kind = PttKind::Cm108;
  setup.cm108Device = device;
  setup.cm108Gpio = gpio;
  return setup;
}

// The message of the Error that `action` raises; fails the test when it raises none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

TEST(HamlibPtt, ListsTheLibrarysRigsByNumber) {
  HamlibCommandPtt ptt;
  const std::vector<std::string> models = ptt.rigModels();
  ASSERT_GT(models.size(), 100u);
  EXPECT_EQ(models.front(), "1  Hamlib Dummy");
  EXPECT_EQ(models[1], "2  Hamlib NET rigctl");
  EXPECT_NE(std::find(models.begin(), models.end(), "2014  Kenwood TS-2000"), models.end());
  for (size_t i = 1; i < models.size(); ++i)
    EXPECT_LT(std::stoi(models[i - 1]), std::stoi(models[i])) << models[i];
}

// Through a running rigctld, and by CAT with the rigctl protocol as the rig's own (model 2
// on host:port): the dummy rig is keyed and released, closing releases a keyed rig, and the
// library prints nothing.
TEST(HamlibPtt, KeysAndReleasesTheDummyRig) {
  const std::function<CommandPttSetup(const std::string&)> setups[] = {
      Rigctld, [](const std::string& address) { return Cat(2, address); }};
  for (const auto& setup : setups) {
    test::DummyRigServer rig;
    SCOPED_TRACE(setup(rig.address()).kind == PttKind::Cat ? "CAT" : "rigctld");
    test::StderrCapture errors;
    HamlibCommandPtt ptt;
    ptt.open(setup(rig.address()));
    EXPECT_TRUE(ptt.isOpen());
    EXPECT_FALSE(rig.keyed());
    ptt.setPtt(true);
    EXPECT_TRUE(rig.keyed());
    ptt.setPtt(false);
    EXPECT_FALSE(rig.keyed());
    ptt.setPtt(true);
    ptt.close();
    EXPECT_FALSE(ptt.isOpen());
    EXPECT_FALSE(rig.keyed()) << "closing left the rig keyed";
    EXPECT_EQ(errors.text(), "");
  }
}

TEST(HamlibPtt, CatKeysARigOnItsSerialPortAtTheChosenSpeed) {
  test::KenwoodRig rig;
  HamlibCommandPtt ptt;
  ptt.open(Cat(test::KenwoodRig::kHamlibModel, rig.port(), 38400));
  EXPECT_EQ(rig.speed(), static_cast<unsigned>(B38400));
  ptt.setPtt(true);
  EXPECT_TRUE(rig.keyed());
  ptt.setPtt(false);
  EXPECT_FALSE(rig.keyed());
  std::vector<std::string> ptt_commands;
  for (const std::string& command : rig.commands())
    if (command == "TX" || command == "RX") ptt_commands.push_back(command);
  EXPECT_EQ(ptt_commands, (std::vector<std::string>{"TX", "RX"}));
}

// rigctld ends under a keyed rig: the release fails and says so, and once rigctld is back
// the next release reaches the rig on a new connection.
TEST(HamlibPtt, AReleaseThatFailedReachesTheRigOnceItAnswersAgain) {
  auto rig = std::make_unique<test::DummyRigServer>();
  const int port = rig->port();
  HamlibCommandPtt ptt;
  ptt.open(Rigctld(rig->address()));
  ptt.setPtt(true);
  rig.reset();
  EXPECT_EQ(ErrorOf([&] { ptt.setPtt(false); }),
            "PTT через rigctld: на 127.0.0.1:" + std::to_string(port) +
                " никто не слушает (rigctld не запущен?). Передатчик не отпущен и может "
                "оставаться на передаче");
  EXPECT_TRUE(ptt.isOpen());

  rig = std::make_unique<test::DummyRigServer>(port);
  rig->setKeyed(true);  // the transmitter as the failed release left it
  ptt.setPtt(false);
  EXPECT_FALSE(rig->keyed());
}

// Each failure names what failed in the operator's language, leaves the connection closed
// and keys nothing.
TEST(HamlibPtt, FailuresNameWhatFailedAndKeyNothing) {
  const test::SilentListener hung_rigctld;
  const test::PseudoTerminal silent_rig;
  const std::string absent = "127.0.0.1:" + std::to_string(test::FreeTcpPort());
  const std::string not_cm108 = std::filesystem::temp_directory_path() / "kelvado-not-cm108";
  std::ofstream(not_cm108) << "";
  const struct {
    const char* what;
    CommandPttSetup setup;
    std::string message;
  } cases[] = {
      {"rigctld absent", Rigctld(absent),
       "PTT через rigctld: на " + absent + " никто не слушает (rigctld не запущен?)"},
      {"rigctld hangs", Rigctld(hung_rigctld.address()),
       "PTT через rigctld: rigctld на " + hung_rigctld.address() + " не отвечает"},
      {"no address", Rigctld("rig:abc"), "PTT через rigctld: «rig:abc» не адрес вида хост:порт"},
      {"rig does not answer", Cat(test::KenwoodRig::kHamlibModel, silent_rig.slavePath(), 4800),
       "PTT по CAT: трансивер Kenwood TS-2000 на " + silent_rig.slavePath() +
           " (4800 бод) не отвечает"},
      {"serial port missing", Cat(test::KenwoodRig::kHamlibModel, "/dev/ttyUSB-kelvado-none"),
       "PTT по CAT: нет порта /dev/ttyUSB-kelvado-none"},
      {"unknown rig", Cat(999999, "/dev/ttyUSB0"),
       "PTT по CAT: модели трансивера 999999 нет в Hamlib"},
      {"CM108 missing", Cm108("/dev/hidraw-kelvado-none", 3),
       "PTT через CM108: нет устройства /dev/hidraw-kelvado-none"},
      {"not a CM108", Cm108(not_cm108, 3),
       "PTT через CM108: " + not_cm108 + " не звуковая карта CM108 или совместимая"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HamlibCommandPtt ptt;
    EXPECT_EQ(ErrorOf([&] { ptt.open(c.setup); }), c.message);
    EXPECT_FALSE(ptt.isOpen());
    EXPECT_FALSE(ErrorOf([&] { ptt.setPtt(true); }).empty());
  }
  for (const std::string& command : [&] {
         std::vector<std::string> written;
         char buffer[4096];
         while (silent_rig.hasOutput()) {
           const ssize_t size = ::read(silent_rig.master(), buffer, sizeof buffer);
           if (size <= 0) break;
           written.emplace_back(buffer, static_cast<size_t>(size));
         }
         return written;
       }())
    EXPECT_EQ(command.find("TX"), std::string::npos) << "keyed a rig that does not answer";
  std::filesystem::remove(not_cm108);
}

class HamlibCm108Test : public test::RecordedLinesTest {
 protected:
  static constexpr char kDevice[] = "/dev/hidraw-kelvado";

  HamlibCm108Test() : reports_(dir_.path() + "/reports") {
    std::ofstream(reports_.c_str());
    fakePorts(std::string(kDevice) + "=" + reports_);
  }

  // The HID output reports written so far, 5 bytes each.
  std::vector<std::vector<int>> reports() const {
    std::ifstream file(reports_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::vector<int>> split;
    for (size_t at = 0; at + 5 <= bytes.size(); at += 5) {
      std::vector<int> report;
      for (size_t i = at; i < at + 5; ++i) report.push_back(static_cast<unsigned char>(bytes[i]));
      split.push_back(report);
    }
    EXPECT_EQ(bytes.size() % 5, 0u) << "a report of another size";
    return split;
  }

  std::string reports_;
};

// The chosen GPIO pin goes high to key and low to release; the data direction register makes
// just that pin an output. Opening sends the library's own release of GPIO3 first.
TEST_F(HamlibCm108Test, KeysTheChosenGpioPin) {
  using Report = std::vector<int>;
  const Report opened = {0, 0, 0, 0x04, 0};
  for (const int gpio : {1, 3, 4, 8}) {
    SCOPED_TRACE("GPIO" + std::to_string(gpio));
    std::ofstream(reports_.c_str(), std::ios::trunc);
    const int pin = 1 << (gpio - 1);
    HamlibCommandPtt ptt;
    ptt.open(Cm108(kDevice, gpio));
    ptt.setPtt(true);
    EXPECT_EQ(reports(), (std::vector<Report>{opened, {0, 0, pin, pin, 0}}));
    ptt.setPtt(false);
    ptt.setPtt(true);
    ptt.close();  // releases, and so does the library as it closes the device
    EXPECT_EQ(reports(), (std::vector<Report>{opened,
                                              {0, 0, pin, pin, 0},
                                              {0, 0, 0, pin, 0},
                                              {0, 0, pin, pin, 0},
                                              {0, 0, 0, pin, 0},
                                              {0, 0, 0, pin, 0}}));
  }
  EXPECT_FALSE(recorded({"HIDIOCGRAWINFO"}, {"result"}).empty());
}

}  // namespace
}  // namespace kelvado
