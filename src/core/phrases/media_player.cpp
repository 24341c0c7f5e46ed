/*
 * Wraps a WaveAudioDevice: it turns the device's nonzero result codes into Error exceptions and
 * keeps in open_ whether a device is open. Play, record, stop and save raise an Error until an
 * open has succeeded.
 */
#include "phrases/media_player.h"

#include "common/error.h"

namespace kelvado {

void MediaPlayer::check(uint32_t code) {
  if (code != 0) throw Error(device_.errorText(code).value_or("Unknown error code"));
}

void MediaPlayer::open() {
  close();
  check(device_.open(FileName));
  open_ = true;
}

void MediaPlayer::close() {
  if (!open_) return;
  // A failed close leaves open_ set, so the next open tries closing again first.
  if (device_.close() == 0) open_ = false;
}

void MediaPlayer::requireOpen() const {
  if (!open_) throw Error("No MCI device open");
}

void MediaPlayer::play() {
  requireOpen();
  check(device_.play());
}

void MediaPlayer::startRecording() {
  requireOpen();
  check(device_.record());
}

void MediaPlayer::stop() {
  requireOpen();
  device_.stop();
}

void MediaPlayer::save() {
  requireOpen();
  if (!FileName.empty()) check(device_.save(FileName));
}

uint32_t MediaPlayer::lengthMs() {
  uint32_t ms = 0;
  if (device_.length(ms) != 0) return 0;
  return ms;
}

uint8_t MediaPlayer::mode() {
  uint8_t mode = kModeNotReady;
  if (device_.mode(mode) != 0) return kModeNotReady;
  return mode;
}

}  // namespace kelvado
