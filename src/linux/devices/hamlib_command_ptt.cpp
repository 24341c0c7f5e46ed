/*
 * Wraps a HamlibPttLink with open and close state. setPtt goes through send, which remakes a lost
 * link and retries once. may_be_keyed_ records whether a release is still owed, so that close and
 * the exit hook send one.
 */
#include "devices/hamlib_command_ptt.h"

#include <hamlib/rig.h>

#include <cstdlib>

#include "common/error.h"

namespace kelvado {

namespace {

// The connection that is open, for the release at exit.
HamlibCommandPtt* g_open = nullptr;

// Only the most recently opened object is released; closing clears the pointer.
void ReleaseAtExit() {
  if (g_open != nullptr) g_open->close();
}

}  // namespace

HamlibCommandPtt::HamlibCommandPtt() {
  // The library reports every step on standard error unless told not to.
  rig_set_debug(RIG_DEBUG_NONE);
  // The function-local static registers the hook once, however many objects are made.
  static const bool exit_hook = std::atexit(ReleaseAtExit) == 0;
  (void)exit_hook;
}

HamlibCommandPtt::~HamlibCommandPtt() {
  close();
}

void HamlibCommandPtt::open(const CommandPttSetup& setup) {
  close();
  link_ = std::make_unique<HamlibPttLink>(setup);
  setup_ = setup;
  open_ = true;
  g_open = this;
}

void HamlibCommandPtt::close() noexcept {
  // A release is sent only when a key attempt has not been followed by a successful release.
  if (open_ && may_be_keyed_) {
    try {
      send(false);
    } catch (...) {
      // Nothing more can be done: the connection goes.
    }
  }
  link_.reset();
  open_ = false;
  may_be_keyed_ = false;
  if (g_open == this) g_open = nullptr;
}

void HamlibCommandPtt::send(bool keyed) {
  // For example, the first attempt fails with a lost link: the link is dropped and remade, and the
  // command is sent again. A second loss rethrows with link_ empty, so the next call starts with a
  // fresh link.
  for (int attempt = 1;; ++attempt) {
    if (!link_) link_ = std::make_unique<HamlibPttLink>(setup_);
    try {
      link_->setPtt(keyed);
      return;
    } catch (const Error&) {
      // Errors other than a lost connection are not retried.
      if (!link_->lost()) throw;
      link_.reset();
      if (attempt == 2) throw;
    }
  }
}

void HamlibCommandPtt::setPtt(bool keyed) {
  if (!open_) throw Error("PTT по команде: соединение не открыто");
  // Set before sending, so a key command that fails partway still counts as possibly keyed.
  if (keyed) may_be_keyed_ = true;
  try {
    send(keyed);
  } catch (const Error& error) {
    throw Error(std::string(error.what()) + (keyed ? ". Передача не включена"
                                                   : ". Передатчик не отпущен и может "
                                                     "оставаться на передаче"));
  }
  if (!keyed) may_be_keyed_ = false;
}

std::vector<std::string> HamlibCommandPtt::rigModels() {
  // The list is read from Hamlib once and cached; an empty result is read again on the next call.
  if (models_.empty()) models_ = HamlibRigModels();
  return models_;
}

}  // namespace kelvado
