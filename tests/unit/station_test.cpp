#include "station/station_settings.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "settings/ini_profile.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

const std::vector<SoundDevice> kOutputs = {{"alsa_output.pci", "Встроенное аудио"},
                                           {"alsa_output.usb-radio", "USB Audio CODEC"}};

// The station's settings live in a section of their own after the settings window's, which
// stays as it was; a device is remembered by its stable name and shown by its description.
TEST(StationSettings, KeptInTheirOwnSectionByStableNames) {
  test::ScopedWorkDir dir;
  test::WriteBytes("Kelvado.ini", "[TfmMain]\ncbAdress_Text=378\n");
  IniProfile profile(test::Files(), "Kelvado.ini");
  {
    StationSettings station;
    station.listDevices(kOutputs, {});
    station.cbSoundOut.setText("USB Audio CODEC");
    station.cbSoundOutChange();
    station.sePttLead.setText("150");
    station.rgPttRigctld.setSelected(true);
    station.cbRigctld.setText("127.0.0.1:4533");
    EXPECT_EQ(station.route().output, "alsa_output.usb-radio");
    station.save(profile, "Kelvado.ini");
  }
  const std::string file = test::ReadBytes("Kelvado.ini");
  EXPECT_TRUE(file.starts_with("[TfmMain]\ncbAdress_Text=378\n\n[Station]\n")) << file;

  StationSettings again;
  again.load(profile);
  EXPECT_EQ(again.route(), (SoundRoute{"alsa_output.usb-radio", ""}));
  EXPECT_EQ(again.cbSoundOut.text(), "alsa_output.usb-radio") << "not listed yet: its name";
  again.listDevices(kOutputs, {});
  EXPECT_EQ(again.cbSoundOut.text(), "USB Audio CODEC");
  EXPECT_EQ(again.cbSoundOut.items().front(), StationSettings::kSystemDefault);
  EXPECT_EQ(again.leadMs(), 150);
  EXPECT_EQ(again.pttKind(), PttKind::Rigctld);
  EXPECT_FALSE(again.rgPttPorts.selected());
  EXPECT_EQ(again.commandPtt().rigctld, "127.0.0.1:4533");

  again.cbSoundOut.setText(StationSettings::kSystemDefault);
  again.cbSoundOutChange();
  EXPECT_EQ(again.route().output, "");
}

TEST(StationSettings, ValuesOutOfRangeOrMissingKeepToTheirLimits) {
  test::ScopedWorkDir dir;
  test::WriteBytes("Kelvado.ini", "[Station]\nPttLead=5000\nPttKind=nonsense\nRigSpeed=x\n");
  IniProfile profile(test::Files(), "Kelvado.ini");
  StationSettings station;
  station.load(profile);
  EXPECT_EQ(station.leadMs(), 1000);
  EXPECT_EQ(station.tailMs(), 0);
  EXPECT_EQ(station.pttKind(), PttKind::Ports);
  EXPECT_EQ(station.commandPtt().rigSpeed, 9600);
  station.cbRigModel.setText("3073  Icom IC-7300");
  EXPECT_EQ(station.commandPtt().rigModel, 3073);

  test::FaultyFiles full(test::Files());
  full.failCreate = true;
  IniProfile unwritable(full, "Kelvado.ini");
  try {
    station.save(unwritable, "Kelvado.ini");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unable to write to Kelvado.ini");
  }
}

// The rigctld front listens only when switched on, on the loopback address unless the operator
// types another; an address that cannot be used says why rather than listening elsewhere.
TEST(StationSettings, TheRigctldFrontIsOffAndOnTheLoopbackUnlessTheOperatorSaysOtherwise) {
  test::ScopedWorkDir dir;
  IniProfile profile(test::Files(), "Kelvado.ini");
  StationSettings station;
  RigctldFrontSetup setup = station.rigctldFront();
  EXPECT_FALSE(setup.enabled);
  EXPECT_EQ(setup.listen, (NetworkAddress{"127.0.0.1", 4534}));
  EXPECT_FALSE(setup.upstream) << "no rigctld behind it unless one is typed";
  EXPECT_EQ(setup.error, "");

  station.chRigFront.click();
  station.cbRigFrontListen.setText("4600");
  station.cbRigFrontUpstream.setText(" shack-pc ");
  setup = station.rigctldFront();
  EXPECT_TRUE(setup.enabled);
  EXPECT_EQ(setup.listen, (NetworkAddress{"127.0.0.1", 4600}));
  EXPECT_EQ(setup.upstream, (NetworkAddress{"shack-pc", 4532}));
  station.cbRigFrontListen.setText("localhost:4601");
  EXPECT_EQ(station.rigctldFront().listen, (NetworkAddress{"127.0.0.1", 4601}));
  station.cbRigFrontListen.setText("192.168.1.20:4601");
  EXPECT_EQ(station.rigctldFront().listen, (NetworkAddress{"192.168.1.20", 4601}));
  EXPECT_EQ(station.rigctldFront().error, "");

  for (const char* bad : {"shack-pc:4601", "45x", ""}) {
    station.cbRigFrontListen.setText(bad);
    EXPECT_NE(station.rigctldFront().error, "") << bad;
  }
  station.cbRigFrontListen.setText("4600");
  station.cbRigFrontUpstream.setText("shack-pc:port");
  EXPECT_EQ(station.rigctldFront().error,
            "Адрес своего rigctld «shack-pc:port» не годится: нужен адрес с портом "
            "(127.0.0.1:4532)");

  station.cbRigFrontUpstream.setText("127.0.0.1:4532");
  station.save(profile, "Kelvado.ini");
  const std::string file = test::ReadBytes("Kelvado.ini");
  for (const char* line : {"RigFront=1", "RigFrontListen=4600", "RigFrontUpstream=127.0.0.1:4532"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  StationSettings again;
  again.load(profile);
  EXPECT_EQ(again.rigctldFront(), station.rigctldFront());
}

}  // namespace
}  // namespace kelvado
