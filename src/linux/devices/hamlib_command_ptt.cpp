#include "devices/hamlib_command_ptt.h"

#include "common/error.h"

namespace kelvado {

void HamlibCommandPtt::open(const CommandPttSetup&) {
  throw Error("PTT по команде (CAT, CM108, rigctld) в этой версии ещё недоступно");
}

void HamlibCommandPtt::setPtt(bool) {
  throw Error("PTT по команде (CAT, CM108, rigctld) в этой версии ещё недоступно");
}

}  // namespace kelvado
