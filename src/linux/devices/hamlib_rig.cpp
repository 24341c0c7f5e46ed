#include "devices/hamlib_rig.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelvado {

std::unique_ptr<HamlibRig> HamlibRig::Create(int model) {
  RIG* rig = rig_init(model);
  if (rig == nullptr) return nullptr;
  // Parameters set afterwards never wait on a stale answer: every read reaches the rig.
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  return std::unique_ptr<HamlibRig>(new HamlibRig(rig));
}

HamlibRig::~HamlibRig() {
  if (opened_) rig_close(rig_);
  rig_cleanup(rig_);
}

std::string HamlibRig::name() const {
  return std::string(rig_->caps->mfg_name) + " " + rig_->caps->model_name;
}

bool HamlibRig::hasSerialPort() const {
  return rig_->caps->port_type == RIG_PORT_SERIAL;
}

bool HamlibRig::keysByCommand() const {
  return rig_->caps->set_ptt != nullptr;
}

bool HamlibRig::readsPtt() const {
  return rig_->caps->get_ptt != nullptr;
}

int HamlibRig::defaultTimeoutMs() const {
  return rig_->caps->timeout;
}

int HamlibRig::defaultRetries() const {
  return rig_->caps->retry;
}

int HamlibRig::set(const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig_, name);
  if (token == RIG_CONF_END) return -RIG_EINVAL;
  return rig_set_conf(rig_, token, value.c_str());
}

int HamlibRig::open() {
  const int code = rig_open(rig_);
  opened_ = code == RIG_OK;
  return code;
}

int HamlibRig::setPtt(bool keyed) {
  return rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
}

int HamlibRig::getPtt(bool& keyed) {
  ptt_t ptt = RIG_PTT_OFF;
  const int code = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
  keyed = ptt != RIG_PTT_OFF;
  return code;
}

std::vector<std::string> HamlibRigModels() {
  rig_load_all_backends();
  std::vector<std::pair<int, std::string>> rigs;
  rig_list_foreach(
      [](const rig_caps* caps, void* list) {
        static_cast<std::vector<std::pair<int, std::string>>*>(list)->emplace_back(
            caps->rig_model, std::string(caps->mfg_name) + " " + caps->model_name);
        return 1;  // go on
      },
      &rigs);
  std::sort(rigs.begin(), rigs.end());
  std::vector<std::string> models;
  for (const auto& [number, name] : rigs) models.push_back(std::to_string(number) + "  " + name);
  return models;
}

}  // namespace kelvado
