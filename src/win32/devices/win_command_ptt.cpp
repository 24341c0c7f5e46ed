/*
 * Refuses PTT by command: opening it and keying through it both throw the same Error, which asks
 * for a port line instead.
 */
#include "devices/win_command_ptt.h"

#include "common/error.h"

namespace kelvado::win32 {

namespace {

[[noreturn]] void Unavailable() {
  throw Error(
      "PTT по команде (CAT, CM108, rigctld) в версии для Windows нет: выберите линию порта "
      "в окне «Станция»");
}

}  // namespace

void WinCommandPtt::open(const CommandPttSetup&) {
  Unavailable();
}

void WinCommandPtt::setPtt(bool) {
  Unavailable();
}

}  // namespace kelvado::win32
