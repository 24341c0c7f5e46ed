#pragma once

namespace kelvado {

// ALSA prints diagnostics on stderr while devices are enumerated (dozens of lines on a
// machine without a sound card). The program has no console for them, and they bury test
// output, so they are turned off before the first ALSA call. Idempotent and safe from any
// thread.
void SilenceAudioLibraryMessages();

}  // namespace kelvado
