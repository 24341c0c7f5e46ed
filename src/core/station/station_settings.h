#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/rigctld_front.h"
#include "ptt/command_ptt.h"
#include "settings/controls.h"
#include "settings/profile_store.h"
#include "station/sound_route.h"

namespace kelvado {

// The station's own settings, beyond those of the settings window: the sound devices that
// carry the phrases, the PTT lead and tail times, PTT by command, and the rigctld front for
// loggers. Each is the live state
// of a control of the "Станция" window; they are kept in a section of their own of the
// settings file, after the settings window's, so that section stays as it is.
class StationSettings {
 public:
  static constexpr const char* kSection = "Station";
  static constexpr const char* kSystemDefault = "Системное по умолчанию";
  static constexpr const char* kRigFrontListen = "127.0.0.1:4534";

  StationSettings();
  StationSettings(const StationSettings&) = delete;
  StationSettings& operator=(const StationSettings&) = delete;

  ComboBox cbSoundOut{"cbSoundOut", {kSystemDefault}, kSystemDefault};
  ComboBox cbSoundIn{"cbSoundIn", {kSystemDefault}, kSystemDefault};
  SpinEdit sePttLead{"sePttLead", 0, 1000, 10, 0};
  SpinEdit sePttTail{"sePttTail", 0, 1000, 10, 0};
  OptionButton rgPttPorts{"rgPttPorts", true}, rgPttCat{"rgPttCat", false},
      rgPttCm108{"rgPttCm108", false}, rgPttRigctld{"rgPttRigctld", false};
  ComboBox cbRigModel{"cbRigModel", {}, "1"};
  ComboBox cbRigPort{"cbRigPort", {}, "/dev/ttyUSB0"};
  ComboBox cbRigSpeed{
      "cbRigSpeed", {"1200", "4800", "9600", "19200", "38400", "57600", "115200"}, "9600"};
  ComboBox cbCm108Device{"cbCm108Device", {}, "/dev/hidraw0"};
  SpinEdit seCm108Gpio{"seCm108Gpio", 1, 8, 1, 3};
  ComboBox cbRigctld{"cbRigctld", {"127.0.0.1:4532"}, "127.0.0.1:4532"};
  CheckBox chRigFront{"chRigFront", false};
  ComboBox cbRigFrontListen{"cbRigFrontListen", {kRigFrontListen}, kRigFrontListen};
  ComboBox cbRigFrontUpstream{"cbRigFrontUpstream", {"127.0.0.1:4532"}, ""};

  std::vector<Control*> controls();

  // Lead and tail in milliseconds, read into their range.
  int32_t leadMs() const;
  int32_t tailMs() const;
  PttKind pttKind() const;
  CommandPttSetup commandPtt() const;
  // Where the rigctld front listens (the loopback address unless another is typed) and the
  // operator's rigctld behind it, with the reason when the typed addresses cannot be used.
  RigctldFrontSetup rigctldFront() const;
  // The chosen devices by their stable names; empty for the system's default.
  const SoundRoute& route() const { return route_; }

  // Offers the devices the system has now, showing the chosen ones by their descriptions
  // (a chosen device that is missing by its name).
  void listDevices(const std::vector<SoundDevice>& outputs, const std::vector<SoundDevice>& inputs);
  // The operator picked or typed a device: the description of a listed one chooses it, the
  // first entry the system's default, any other text a device of that name.
  void cbSoundOutChange();
  void cbSoundInChange();

  // The settings file: what is missing keeps its default. A write that fails raises
  // "Unable to write to %s" with `file_name`.
  void load(ProfileStore& profile);
  void save(ProfileStore& profile, const std::string& file_name) const;

 private:
  struct Choice {
    ComboBox* box;
    std::string SoundRoute::*name;
    std::vector<SoundDevice> listed;
  };
  void show(Choice& choice);
  void take(Choice& choice);

  SoundRoute route_;
  Choice output_{&cbSoundOut, &SoundRoute::output, {}};
  Choice input_{&cbSoundIn, &SoundRoute::input, {}};
};

}  // namespace kelvado
