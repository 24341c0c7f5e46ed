/*
 * Drives PttControl against fakes that append each port, mixer and io call to one shared CallLog,
 * and checks the exact call sequence after each action. Each test takes the log after setting up,
 * so only the calls made by the action under test are compared. Settings are changed through the
 * SettingsRecord widgets before the handler that reads them is called. The guard fake records what
 * PttControl reports as keyed.
 */
#include "ptt/ptt_control.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/error.h"
#include "unit/fakes.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

using Calls = std::vector<std::string>;

// Members are built in declaration order, so log_ exists before the fakes that record into it, and
// mixer_ exists before presets_.
class PttControlTest : public ::testing::Test {
 protected:
  test::CallLog log_;
  SettingsRecord settings_;
  test::FakeSerialPort serial_{log_};
  test::FakeIoPort io_{log_};
  test::FakeMixerDevice mixer_device_{log_};
  AudioMixer mixer_{mixer_device_};
  MixerPresets presets_{mixer_, test::Files()};
  test::FakeLineGuard guard_;
  test::FakeCommandPtt command_{log_};
  StationSettings station_;
  // Declared last because it refers to every member above it.
  PttControl ptt_{settings_, station_, {serial_, io_, command_}, presets_, guard_};

  void openSerial() {
    ptt_.SelectSerialPort();
    ptt_.OpenSerialPort();
    // take() empties the log, so the opening calls never show up in a test's later checks.
    log_.take();
  }
};

TEST_F(PttControlTest, SerialLevelsFollowLineAndInversion) {
  openSerial();
  // With default settings the chosen and opened device is COM1.
  EXPECT_EQ(serial_.device, "COM1");
  struct Case {
    bool rts;
    const char* inv;
    Calls on, off;
  } cases[] = {
      {false, "Нет", {"DTR on"}, {"DTR off"}}, {false, "Да", {"DTR off"}, {"DTR on"}},
      {true, "Нет", {"RTS on"}, {"RTS off"}},  {true, "Да", {"RTS off"}, {"RTS on"}},
      {true, "да", {"RTS on"}, {"RTS off"}},
  };
  // "Да" swaps the on and off levels, while lowercase "да" keys like "Нет": the inversion text is
  // matched case-sensitively.
  for (const Case& c : cases) {
    (c.rts ? settings_.rgRTS : settings_.rgDTR).setSelected(true);
    settings_.cbInv.setText(c.inv);
    ptt_.PttOn();
    EXPECT_EQ(log_.take(), c.on) << c.rts << c.inv;
    ptt_.PttOff();
    EXPECT_EQ(log_.take(), c.off) << c.rts << c.inv;
  }
  // Both cleared (only a settings file can do it): no line is driven.
  settings_.rgRTS.setSelected(false);
  ptt_.PttOn();
  EXPECT_TRUE(log_.calls.empty());
}

// Keying writes the checked data-bit mask to the port address and releasing writes zero; inversion
// swaps the two writes. Addresses are read as hex and logged as four upper-case digits, e.g.
// 0x12378 & 0xFFFF = 0x2378.
TEST_F(PttControlTest, ParallelWritesTheMaskOrZeroToTheAddress) {
  settings_.rgParallel.setSelected(true);
  struct Case {
    const char* address;
    uint8_t bits;
    const char* inv;
    Calls on_off;
  } cases[] = {
      {"378", 0x01, "Нет", {"io 0378=01", "io 0378=00"}},
      {"378", 0x01, "Да", {"io 0378=00", "io 0378=01"}},
      {"278", 0xFF, "Нет", {"io 0278=FF", "io 0278=00"}},
      {"3bc", 0x80, "Нет", {"io 03BC=80", "io 03BC=00"}},
      {"378", 0x00, "Нет", {"io 0378=00", "io 0378=00"}},
      {"12378", 0x01, "Нет", {"io 2378=01", "io 2378=00"}},  // low 16 bits only
  };
  for (const Case& c : cases) {
    settings_.cbAdress.setText(c.address);
    settings_.cbInv.setText(c.inv);
    auto bits = settings_.dataBits();
    for (size_t n = 0; n < 8; ++n) {
      // Bit n of the case mask sets check box n, e.g. 0x80 checks only box 7.
      bits[n]->setState(c.bits & (1 << n) ? CheckState::Checked : CheckState::Unchecked);
    }
    ptt_.PttOn();
    ptt_.PttOff();
    EXPECT_EQ(log_.take(), c.on_off) << c.address;
  }
  // Parallel mode never opens the serial port.
  EXPECT_FALSE(serial_.isOpen);
}

// Each text is rejected as a hex address: a non-hex digit, empty text, a leading space, a second
// '$' or a sign. The message quotes the text with a '$' in front.
TEST_F(PttControlTest, BadAddressRaisesBeforeWritingOrApplyingTheMixer) {
  settings_.rgParallel.setSelected(true);
  settings_.chMixer.setState(CheckState::Checked);
  for (const char* text : {"37G", "", " 378", "$378", "-1"}) {
    settings_.cbAdress.setText(text);
    try {
      ptt_.PttOff();
      FAIL() << text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'$" + std::string(text) + "' is not a valid integer value");
    }
    // Releasing with a bad address does not throw, because nothing was keyed.
    EXPECT_NO_THROW(ptt_.releaseLine());
  }
  // Neither the io port nor the mixer is touched, even with mixer control checked.
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(PttControlTest, PortChoiceAndHandlers) {
  // The port chosen at build time is COM2; a text without a valid fifth character keeps it.
  settings_.cbSerialNum.setText("COM3");
  ptt_.SelectSerialPort();
  // "COM3" has only four characters, so there is no fifth one to read.
  EXPECT_EQ(ptt_.serialPort(), (SerialPortChoice{2, ""}));
  // Clicking serial while it is closed opens the chosen port and releases the line at once.
  ptt_.rgSerialClick();
  EXPECT_EQ(log_.take(), (Calls{"serial open COM2", "DTR off"}));

  // rgSerialClick while open does not move the port; cbSerialNumChange does.
  settings_.cbSerialNum.setText("COM 4");
  ptt_.rgSerialClick();
  EXPECT_EQ(log_.take(), (Calls{"DTR off"}));
  ptt_.cbSerialNumChange();
  EXPECT_EQ(log_.take(), (Calls{"serial close", "serial open COM4", "DTR off"}));

  // Nothing is keyed, so leaving serial only closes the port.
  ptt_.rgParallelClick();
  EXPECT_EQ(log_.take(), (Calls{"serial close"}));
  settings_.rgParallel.setSelected(true);
  ptt_.cbSerialNumChange();  // parallel mode: nothing
  EXPECT_TRUE(log_.calls.empty());

  // A port that fails to open stays closed and ignores line changes silently.
  settings_.rgSerial.setSelected(true);
  serial_.failOpen = true;
  ptt_.rgSerialClick();
  ptt_.PttOn();
  // Only the click's open attempt is logged; PttOn drives no line on the closed port.
  EXPECT_EQ(log_.take(), (Calls{"serial open COM4"}));
  EXPECT_FALSE(ptt_.serialPortOpen());
}

TEST_F(PttControlTest, TypedNamesChooseTheDeviceWhereTheSystemKnowsThem) {
  settings_.cbSerialNum.setText("/dev/ttyUSB0");
  ptt_.SelectSerialPort();
  // Without a matching devicePrefix in the fake, a typed path is not taken as a device.
  EXPECT_EQ(ptt_.serialPort(), (SerialPortChoice{2, ""}));  // unknown here: the choice stays
  serial_.devicePrefix = "/dev/";
  ptt_.SelectSerialPort();
  ptt_.OpenSerialPort();
  EXPECT_EQ(serial_.device, "/dev/ttyUSB0");
  // Typed on a Russian layout, "СОМ 3" still has "3" as its fifth character.
  ptt_.CloseSerialPort();
  // In UTF-8 each Cyrillic letter takes two bytes, so this '3' is the fifth character but not the
  // fifth byte.
  settings_.cbSerialNum.setText("СОМ 3");
  ptt_.SelectSerialPort();
  EXPECT_EQ(ptt_.serialPort(), (SerialPortChoice{3, ""}));
}

// Whatever takes the line away from where it was keyed releases it there first, so that no
// port is ever closed or abandoned with the transmitter keyed.
TEST_F(PttControlTest, LeavingAKeyedLineReleasesItFirst) {
  struct Case {
    const char* what;
    bool parallel;
    std::function<void(SettingsRecord&, PttControl&)> change;
    Calls calls;
  } cases[] = {
      {"switched to parallel",
       false,
       [](SettingsRecord& s, PttControl& p) {
         s.rgParallel.setSelected(true);
         p.rgParallelClick();
       },
       {"DTR off", "serial close"}},
      {"another serial port",
       false,
       [](SettingsRecord& s, PttControl& p) {
         s.cbSerialNum.setText("COM 2");
         p.cbSerialNumChange();
       },
       {"DTR off", "serial close", "serial open COM2", "DTR off"}},
      {"switched off",
       false,
       [](SettingsRecord&, PttControl& p) { p.CloseSerialPort(); },
       {"DTR off", "serial close"}},
      {"RTS chosen instead of DTR",
       false,
       [](SettingsRecord& s, PttControl& p) {
         s.rgRTS.setSelected(true);
         p.rgRTSClick();
       },
       {"DTR off", "RTS off"}},
      {"another parallel address",
       true,
       [](SettingsRecord& s, PttControl& p) {
         s.cbAdress.setText("278");
         p.PttOff();
       },
       {"io 0378=00", "io 0278=00"}},
      {"address cleared to be retyped",
       true,
       [](SettingsRecord& s, PttControl& p) {
         s.cbAdress.setText("");
         p.releaseLine();
       },
       {"io 0378=00"}},
      {"switched to serial",
       true,
       [](SettingsRecord& s, PttControl& p) {
         s.rgSerial.setSelected(true);
         p.rgSerialClick();
       },
       {"serial open COM1", "io 0378=00", "DTR off"}},
      {"the port driver closed",
       true,
       [](SettingsRecord&, PttControl& p) { p.ClosePortDriver(); },
       {"io 0378=00", "io close"}},
  };
  // Each case gets fresh settings, serial fake and PttControl, so no keyed state carries over.
  // log_, io_ and command_ are shared. The default parallel address is 378 and the default serial
  // port is COM1.
  for (const Case& c : cases) {
    SettingsRecord settings;
    test::FakeSerialPort serial{log_};
    PttControl ptt(settings, station_, {serial, io_, command_}, presets_, guard_);
    settings.rgParallel.setSelected(c.parallel);
    if (!c.parallel) {
      ptt.SelectSerialPort();
      ptt.OpenSerialPort();
    }
    ptt.PttOn();
    // Drops the keying calls so that only the calls made by the change are compared.
    log_.take();
    c.change(settings, ptt);
    EXPECT_EQ(log_.take(), c.calls) << c.what;
  }
}

// The guard that releases the line when the program dies always knows what is keyed and
// what releases it.
// A USB adapter unplugged while keyed: the release tells, its lines count as gone and the
// port is let go; a keying says plainly that the port is missing until it is back, then
// keys it again.
TEST_F(PttControlTest, AVanishedSerialPortIsToldAndOpenedAfreshOnceBack) {
  openSerial();
  ptt_.PttOn();
  serial_.unplugged = true;
  log_.take();
  // True only if an Error is thrown whose message contains the words; no throw at all gives false.
  const auto raises = [](const std::function<void()>& call, const std::string& words) {
    try {
      call();
    } catch (const Error& e) {
      return std::string(e.what()).find(words) != std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(raises([&] { ptt_.PttOff(); }, "COM1 пропал"));
  // After the failed release nothing counts as keyed, so the later PttOff has nothing to release.
  EXPECT_FALSE(ptt_.keyedLines().any());
  EXPECT_FALSE(ptt_.serialPortOpen());
  EXPECT_FALSE(guard_.keyed.any());

  EXPECT_TRUE(raises([&] { ptt_.PttOn(); }, "COM1 недоступен"));
  EXPECT_NO_THROW(ptt_.PttOff());  // nothing to release
  // The two trailing opens are failed attempts, one made by each call after the port was let go.
  EXPECT_EQ(log_.take(),
            (Calls{"DTR off", "serial close", "serial open COM1", "serial open COM1"}));

  serial_.unplugged = false;
  // Once the adapter is back, keying reopens the port and then drives DTR.
  ptt_.PttOn();
  EXPECT_TRUE(ptt_.serialPortOpen());
  EXPECT_EQ(log_.take(), (Calls{"serial open COM1", "DTR on"}));
  ptt_.PttOff();
  EXPECT_FALSE(serial_.dtr);
}

TEST_F(PttControlTest, TheGuardKnowsWhatIsKeyed) {
  openSerial();
  ptt_.PttOn();
  // The guard gets the level that releases the line: DTR off (false) without inversion, and true
  // once inversion is set.
  EXPECT_EQ(guard_.keyed, (KeyedLines{false, std::nullopt, std::nullopt}));
  settings_.cbInv.setText("Да");
  ptt_.PttOn();
  EXPECT_EQ(guard_.keyed, (KeyedLines{true, std::nullopt, std::nullopt}));
  ptt_.PttOff();
  EXPECT_FALSE(guard_.keyed.any());

  settings_.rgParallel.setSelected(true);
  settings_.cbInv.setText("Нет");
  ptt_.PttOn();
  // For parallel the guard gets the address and the byte that releases it, here zero at 0x378.
  EXPECT_EQ(guard_.keyed, (KeyedLines{std::nullopt, std::nullopt, KeyedLines::Parallel{0x378, 0}}));
  ptt_.releaseLine();
  EXPECT_FALSE(guard_.keyed.any());
}

TEST_F(PttControlTest, LinesDropAtCloseOnlyWhereDroppedMeansReleased) {
  openSerial();
  ptt_.PttOff();
  // Without inversion a line dropped at close is a released line, so dropping is allowed.
  EXPECT_TRUE(serial_.dropLinesOnClose);
  settings_.cbInv.setText("Да");  // the transmitter is keyed by a cleared line
  ptt_.PttOff();
  EXPECT_FALSE(serial_.dropLinesOnClose);
}

// The mixer and presets are built locally because the fixture's mixer_ was made before these
// destinations were set.
TEST_F(PttControlTest, PttOffAppliesTheReceivePresetOnlyWithMixerControl) {
  mixer_device_.destinations = {{test::StandardLine(0, 0, false), {test::StandardLine(1, 1, true)}},
                                {test::StandardLine(0, 0, false), {}}};
  AudioMixer mixer(mixer_device_);
  MixerPresets presets(mixer, test::Files());
  presets.MixerReceive.lines[0] = {0, 0, 100, 200, 0};
  PttControl ptt(settings_, station_, {serial_, io_, command_}, presets, guard_);
  ptt.PttOff();
  // With mixer control unchecked, PttOff applies no preset.
  EXPECT_TRUE(log_.calls.empty());
  settings_.chMixer.setState(CheckState::Checked);
  ptt.PttOff();
  EXPECT_EQ(log_.take(), (Calls{"mixer 0,0#0=100 200", "mixer 0,0#1=0", "mixer 0,0#1=0"}));
}

}  // namespace
}  // namespace kelvado
