// The mixer preset files on arbitrary bytes, loaded and applied to a mixer of a few lines: it
// never crashes, touches no line the mixer lacks, and writes no record beyond the block.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/error.h"
#include "files/posix_file_system.h"
#include "mixer/mixer_presets.h"

namespace {

// Two destinations of two lines, each with a volume fader and a mute switch.
class SmallMixer : public kelvado::MixerDevice {
 public:
  int deviceCount() override { return 1; }
  bool open() override { return true; }
  int destinationCount() override { return 2; }
  int connectionCount(int) override { return 2; }
  int channelCount(const kelvado::MixerLine&) override { return 2; }
  std::vector<kelvado::MixerControlInfo> controls(const kelvado::MixerLine& line) override {
    if (line.connection < 0) return {{kelvado::kControlTypeMux, 0, 2}};
    return {{kelvado::kControlTypeVolume, 0, 0}, {kelvado::kControlTypeMute, 1, 0}};
  }
  bool getValues(const kelvado::MixerLine& line, size_t, int channels,
                 std::vector<uint32_t>& values) override {
    check(line);
    values.assign(static_cast<size_t>(channels) * 2, 0);
    return true;
  }
  bool setValues(const kelvado::MixerLine& line, size_t, int,
                 const std::vector<uint32_t>&) override {
    check(line);
    return true;
  }

 private:
  static void check(const kelvado::MixerLine& line) {
    if (line.destination < 0 || line.destination > 1 || line.connection < -1 || line.connection > 1)
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t third = bytes.size() / 3;
  std::ofstream("RecMix.dat", std::ios::binary | std::ios::trunc) << bytes.substr(0, third);
  std::ofstream("PlayMix.dat", std::ios::binary | std::ios::trunc) << bytes.substr(third, third);
  std::ofstream("TransMix.dat", std::ios::binary | std::ios::trunc) << bytes.substr(2 * third);

  kelvado::PosixFileSystem files;
  SmallMixer device;
  kelvado::AudioMixer mixer(device);
  kelvado::MixerPresets presets(mixer, files);
  try {
    presets.loadPresets();
  } catch (const kelvado::Error&) {
    return 0;
  }
  presets.applyPreset(presets.MixerReceive);
  presets.applyPreset(presets.MixerTransmit);
  presets.CaptureMixer();
  return 0;
}
