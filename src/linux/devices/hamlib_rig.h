#pragma once

#include <memory>
#include <string>
#include <vector>

struct s_rig;

namespace kelvado {

// One rig of the Hamlib library, from its set-up to its end. Calls return Hamlib's codes
// (0, or a negative error) for the caller to put into words; none prints anything.
class HamlibRig {
 public:
  // Null when the library knows no rig `model`.
  static std::unique_ptr<HamlibRig> Create(int model);
  ~HamlibRig();
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  // "Maker Model" as the library names the rig.
  std::string name() const;
  bool hasSerialPort() const;
  // Whether the rig's own commands key it, and whether they can read its PTT back.
  bool keysByCommand() const;
  bool readsPtt() const;
  int defaultTimeoutMs() const;
  int defaultRetries() const;

  // A configuration parameter by its Hamlib name ("rig_pathname", "ptt_type", ...).
  int set(const char* name, const std::string& value);
  int open();
  int setPtt(bool keyed);
  int getPtt(bool& keyed);

 private:
  explicit HamlibRig(s_rig* rig) : rig_(rig) {}

  s_rig* rig_;
  bool opened_ = false;
};

// The rigs the library knows, as "number  maker model", by number.
std::vector<std::string> HamlibRigModels();

}  // namespace kelvado
