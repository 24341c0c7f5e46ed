// The sound server's own mixer under the presets: the volume and mute of the sink and source
// that carry the phrases.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "devices/pulse_mixer_device.h"
#include "machine_load.h"
#include "mixer/mixer_presets.h"
#include "pulse_levels.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

using namespace std::chrono_literals;
using test::PulseLevels;
using test::ReadLevels;
using test::SetLevels;

int32_t Raw(uint32_t volume) {
  return static_cast<int32_t>(volume);
}

class PulseMixerTest : public ::testing::Test {
 protected:
  test::ServerStateGuard restore_;
  PulseConnection connection_;
  PulseMixerDevice device_{connection_};
  AudioMixer mixer_{device_};
  MixerPresets presets_{mixer_, test::Files()};
};

// The operator sets the levels in the desktop's mixer and stores them as the receive preset;
// applied after other changes, the devices are back exactly as they were, raw values and all.
TEST_F(PulseMixerTest, PresetCapturedFromTheServerIsAppliedBackExactly) {
  SetLevels("sink", "out", {"30%", "45%"}, true);
  SetLevels("source", "mic.monitor", {"20%", "60%"}, false);
  const PulseLevels playback = ReadLevels("sink", "out");
  const PulseLevels capture = ReadLevels("source", "mic.monitor");
  ASSERT_EQ(playback.volume.size(), 2u);

  presets_.sbMixerReciveClick();
  EXPECT_EQ(mixer_.connectionCount(0), 1);
  EXPECT_EQ(mixer_.connectionCount(1), 1);
  EXPECT_EQ(presets_.MixerReceive.lines[0],
            (MixerLineSetting{0, 0, Raw(playback.volume[0]), Raw(playback.volume[1]), 1}));
  EXPECT_EQ(presets_.MixerReceive.lines[1],
            (MixerLineSetting{1, 0, Raw(capture.volume[0]), Raw(capture.volume[1]), 0}));

  SetLevels("sink", "out", {"80%"}, false);
  SetLevels("source", "mic.monitor", {"90%"}, true);
  presets_.applyPreset(presets_.MixerReceive);
  EXPECT_EQ(ReadLevels("sink", "out"), playback);
  EXPECT_EQ(ReadLevels("source", "mic.monitor"), capture);
}

struct RouteCase {
  const char* name;
  SoundRoute route;
  const char* defaultSink;
  const char* defaultSource;
  const char* setSink;  // the devices the preset must land on
  const char* setSource;
};

void PrintTo(const RouteCase& c, std::ostream* out) {
  *out << c.name;
}

class PulseMixerRouteTest : public PulseMixerTest,
                            public ::testing::WithParamInterface<RouteCase> {};

// The preset was captured while "out" and "mic.monitor" carried the phrases; by the time it
// is applied, the station may have another default, or the operator chose devices. It lands
// on the devices that carry the phrases at that moment, and nowhere else.
TEST_P(PulseMixerRouteTest, PresetLandsOnTheDevicesThatCarryThePhrasesNow) {
  SetLevels("sink", "out", {"30%"}, false);
  SetLevels("source", "mic.monitor", {"40%"}, true);
  presets_.sbMixerPlayClick();
  const PulseLevels transmit_sink = ReadLevels("sink", "out");
  const PulseLevels transmit_source = ReadLevels("source", "mic.monitor");
  SetLevels("sink", "out", {"100%"}, true);
  SetLevels("source", "mic.monitor", {"100%"}, false);

  const RouteCase& c = GetParam();
  test::SetDefaultDevice("sink", c.defaultSink);
  test::SetDefaultDevice("source", c.defaultSource);
  device_.setRoute(c.route);
  presets_.applyPreset(presets_.MixerTransmit);

  // What the devices had before the apply.
  const std::map<std::string, PulseLevels> before = {{"out", {{65536, 65536}, true}},
                                                     {"radio", {{65536, 65536}, false}},
                                                     {"mic.monitor", {{65536, 65536}, false}},
                                                     {"headset.monitor", {{65536, 65536}, false}}};
  for (const auto& [device, levels] : before) {
    const bool sink = !device.ends_with(".monitor");
    const char* set = sink ? c.setSink : c.setSource;
    const PulseLevels expected = device == set ? (sink ? transmit_sink : transmit_source) : levels;
    EXPECT_EQ(ReadLevels(sink ? "sink" : "source", device), expected) << device;
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, PulseMixerRouteTest,
                         ::testing::Values(RouteCase{"DefaultsSwitchedAfterTheCapture",
                                                     {},
                                                     "radio",
                                                     "headset.monitor",
                                                     "radio",
                                                     "headset.monitor"},
                                           RouteCase{"ChosenDevicesWhateverTheDefaults",
                                                     {"radio", "headset.monitor"},
                                                     "out",
                                                     "mic.monitor",
                                                     "radio",
                                                     "headset.monitor"},
                                           RouteCase{"ChosenOutputDefaultInput",
                                                     {"radio", ""},
                                                     "out",
                                                     "headset.monitor",
                                                     "radio",
                                                     "headset.monitor"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A chosen device that is missing has no line in the mixer: capture leaves it out, apply
// touches nothing in its place (no other device gets its preset) and the line it would have
// been is skipped, like a line of another sound card. A value the server cannot take is
// skipped too; the rest of the line is still set.
TEST_F(PulseMixerTest, MissingDeviceAndValuesTheServerCannotTakeAreSkipped) {
  device_.setRoute({"unplugged-radio", ""});
  SetLevels("source", "mic.monitor", {"25%"}, true);
  presets_.MixerWork.lines[1] = {7, 7, 7, 7, 7};
  presets_.CaptureMixer();
  EXPECT_EQ(mixer_.connectionCount(0), 0);
  const PulseLevels capture = ReadLevels("source", "mic.monitor");
  EXPECT_EQ(presets_.MixerWork.lines[0],
            (MixerLineSetting{1, 0, Raw(capture.volume[0]), Raw(capture.volume[1]), 1}));
  EXPECT_EQ(presets_.MixerWork.lines[1], (MixerLineSetting{7, 7, 7, 7, 7}));

  MixerSnapshot preset;
  preset.lines[0] = {0, 0, 1000, 1000, 1};  // the missing sink's: nothing else takes it
  preset.lines[1] = {1, 0, -5, -5, 0};      // beyond the one line in use
  presets_.applyPreset(preset);
  EXPECT_EQ(ReadLevels("sink", "out"), (PulseLevels{{65536, 65536}, false}));
  EXPECT_EQ(ReadLevels("source", "mic.monitor"), capture);

  device_.setRoute({});
  preset.lines[0] = {1, 0, -5, -5, 0};  // no volume of the server's; the mute is set
  presets_.applyPreset(preset);
  EXPECT_EQ(ReadLevels("source", "mic.monitor"), (PulseLevels{capture.volume, false}));
}

struct LayoutCase {
  const char* name;
  const char* arguments;  // of module-null-sink
  std::vector<std::string> volumes;
  int32_t left, right;  // indexes into the read-back volumes; -1 for none
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

class PulseMixerLayoutTest : public PulseMixerTest,
                             public ::testing::WithParamInterface<LayoutCase> {};

// The fader has a channel for a mono device, else a left and a right one: each side's
// loudest channel is read, and every channel of that side set; centre and LFE channels follow
// the louder side. A device whose levels fit that picture comes back exactly.
TEST_P(PulseMixerLayoutTest, FaderCoversEveryChannel) {
  const LayoutCase& c = GetParam();
  test::ExtraSink sink("layout", c.arguments);
  SetLevels("sink", "layout", c.volumes, false);
  const PulseLevels levels = ReadLevels("sink", "layout");
  ASSERT_EQ(levels.volume.size(), c.volumes.size());
  device_.setRoute({"layout", ""});
  presets_.sbMixerPlayClick();
  EXPECT_EQ(
      presets_.MixerTransmit.lines[0],
      (MixerLineSetting{0, 0, Raw(levels.volume[static_cast<size_t>(c.left)]),
                        c.right < 0 ? -1 : Raw(levels.volume[static_cast<size_t>(c.right)]), 0}));
  SetLevels("sink", "layout", {"100%"}, true);
  presets_.applyPreset(presets_.MixerTransmit);
  EXPECT_EQ(ReadLevels("sink", "layout"), levels);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PulseMixerLayoutTest,
    ::testing::Values(
        LayoutCase{"Mono", "channels=1 channel_map=mono", {"30%"}, 0, -1},
        LayoutCase{"Stereo", "channels=2", {"30%", "45%"}, 0, 1},
        LayoutCase{"Surround51",
                   "channels=6 channel_map=front-left,front-right,rear-left,rear-right,"
                   "front-center,lfe",
                   {"30%", "45%", "30%", "45%", "45%", "45%"},
                   0,
                   1},
        LayoutCase{
            "AuxChannels", "channels=3 channel_map=aux0,aux1,aux2", {"45%", "30%", "45%"}, 0, 1}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A frozen server (a hung USB card) costs a capture or apply at most the device's bound: the
// devices are left out of it, and the next use after the server answers again sees them.
TEST_F(PulseMixerTest, FrozenServerCostsAUseAtMostTheBound) {
  presets_.CaptureMixer();
  ASSERT_EQ(mixer_.connectionCount(0), 1);
  {
    test::FrozenSoundServer frozen;
    const auto start = std::chrono::steady_clock::now();
    presets_.CaptureMixer();
    presets_.ApplyMixer();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(mixer_.connectionCount(0), 0);
    // Two uses of half a second each, and what a busy machine adds.
    EXPECT_LT(took, 1s + 1s);
  }
  presets_.CaptureMixer();
  EXPECT_EQ(mixer_.connectionCount(0), 1);
}

}  // namespace
}  // namespace kelvado
