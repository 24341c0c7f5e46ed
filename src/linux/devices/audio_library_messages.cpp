/*
 * Installs a do-nothing ALSA error handler once per process; call_once keeps concurrent first
 * calls from racing.
 */
#include "devices/audio_library_messages.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace kelvado {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAudioLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(IgnoreAlsaMessage); });
}

}  // namespace kelvado
