#include "phrases/phrase_controller.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "common/error.h"
#include "phrases/silence_trimmer.h"

namespace kelvado {

std::string PhraseFileName(int slot) {
  return "F" + std::to_string(slot) + ".wav";
}

template <typename Operation>
void PhraseController::guarded(Operation operation) {
  try {
    operation();
  } catch (const std::exception& error) {
    cutKeying(error.what());
    recover();
    throw;
  } catch (...) {
    recover();
    throw;
  }
}

void PhraseController::cutKeying(const std::string& reason) {
  if (!pending_ends_.empty() && pending_ends_.back().cut.empty() &&
      !pending_ends_.back().playedOut) {
    pending_ends_.back().cut = reason;
  }
}

void PhraseController::tellKeyingEnds() {
  for (PendingEnd& end : std::exchange(pending_ends_, {})) {
    const bool whole = end.playedOut && end.cut.empty();
    if (onKeyingEnd) onKeyingEnd({end.keying, whole, whole ? "" : end.cut});
  }
}

void PhraseController::recover() noexcept {
  ptt_.releaseLine();
  discardRecording();
  StopBusy = false;
  if (player_.isOpen()) return;
  // The next stop needs an open device: the current file if it opens, else an empty one.
  try {
    player_.open();
  } catch (...) {
    player_.FileName.clear();
    try {
      player_.open();
    } catch (...) {
      // The device itself is gone; every later command reports it.
    }
  }
}

// A recording that did not make it leaves the phrase recorded before as it was.
void PhraseController::discardRecording() noexcept {
  Recording = false;
  if (recording_phrase_.empty()) return;
  player_.close();
  files_.remove(player_.FileName);
  player_.FileName = std::exchange(recording_phrase_, std::string());
}

void PhraseController::applyIfMixer(const MixerSnapshot& preset) {
  if (settings_.chMixer.ticked()) mixer_.applyPreset(preset);
}

void PhraseController::checkReadable(const std::string& file_name) {
  files_.openForReading(file_name);
}

void PhraseController::PlayFile(const std::string& path) {
  if (StopBusy) return;
  guarded([&] {
    StopAll();
    checkReadable(path);
    player_.FileName = path;
    keyAndPlay();
    if (settings_.chAutoRepeat.ticked()) RepeatArmed = 1;
    TimerAuto.setEnabled(false);
  });
}

void PhraseController::PlayPhrase(int slot) {
  if (StopBusy) return;
  guarded([&] {
    StopAll();
    const std::string file = PhraseFileName(slot);
    if (!files_.exists(file)) return;
    checkReadable(file);
    player_.FileName = file;
    keyAndPlay();
    if (settings_.chAutoRepeat.ticked()) RepeatArmed = 1;
    TimerAuto.setEnabled(false);
  });
}

void PhraseController::checkDevice(const std::string& chosen,
                                   const std::vector<SoundDevice>& listed) {
  if (chosen.empty()) return;
  for (const SoundDevice& device : listed) {
    if (device.name == chosen) return;
  }
  throw Error("Звуковое устройство «" + chosen + "», выбранное в окне «Станция», не найдено");
}

// With a lead time the phrase starts that long after the line is keyed, so that the
// transmitter (and an amplifier's relay) is ready for its first syllable.
void PhraseController::keyAndPlay() {
  checkDevice(station_.route().output, devices_.outputs());
  timer_tail_.setEnabled(false);
  release_due_ = false;
  ptt_.PttOn();
  ++keying_;
  for (PendingEnd& earlier : pending_ends_) {
    if (!earlier.playedOut) earlier.cut = "начата другая фраза";
  }
  pending_ends_.push_back({keying_, false, {}});
  limitKeying(0);  // should the open hang, the line is not left keyed for long
  applyIfMixer(mixer_.MixerTransmit);
  player_.open();
  limitKeying(player_.lengthMs());
  const int lead = station_.leadMs();
  if (lead == 0) {
    player_.play();
    return;
  }
  timer_lead_.setInterval(lead);
  timer_lead_.setEnabled(true);
}

void PhraseController::TimerLeadTimer() {
  timer_lead_.setEnabled(false);
  guarded([&] { player_.play(); });
}

void PhraseController::limitKeying(int64_t phrase_ms) {
  ptt_.limitKeying(phrase_ms + station_.leadMs() + station_.tailMs() + kWatchdogSlackMs, keying_);
}

void PhraseController::watchdogReleased(uint64_t keying) {
  if (keying != keying_) return;
  cutKeying("передатчик отпущен сторожевым таймером");
  ptt_.releaseLine();
  const std::string phrase = player_.FileName;
  StopAll();
  throw Error("Передатчик отпущен сторожевым таймером: фраза " + phrase +
              " звучала дольше, чем длится, и воспроизведение остановлено");
}

std::string PhraseController::copyTemplateFor(const std::string& phrase) {
  return CopyToReplacement(files_, kTemplateFile, phrase)->keep();
}

void PhraseController::RecordPhrase(int slot) {
  if (StopBusy) return;
  guarded([&] {
    StopAll();
    // A recording never transmits: release a line that playback may have keyed.
    ptt_.releaseLine();
    if (settings_.chConfRecord.ticked()) {
      if (ui_.confirmRecord() != kModalYes) return;
      // Switched off while the dialog was open: its keys are let go and its menu entries
      // disabled, so a recording started now could not be stopped.
      if (IconState == kIconSwitchedOff) return;
      // Another request may have started a recording while the dialog was open: finish it
      // rather than lose it. One may also have keyed the line for a phrase.
      if (Recording) StopAll();
      ptt_.releaseLine();
    }
    timer_tail_.setEnabled(false);
    checkDevice(station_.route().input, devices_.inputs());
    applyIfMixer(mixer_.MixerRecord);
    player_.close();
    const std::string phrase = PhraseFileName(slot);
    const std::string recording = copyTemplateFor(phrase);
    Recording = true;
    recording_phrase_ = phrase;
    player_.FileName = recording;
    player_.open();
    player_.startRecording();
    RepeatArmed = 0;
    TimerAuto.setEnabled(false);
  });
}

// Saved, closed and trimmed under its own name, the recording then replaces the phrase.
void PhraseController::finishRecording() {
  player_.save();
  player_.close();
  if (settings_.chAuto.ticked()) {
    TrimSilence(files_, player_.FileName, settings_.seBegin.Value(), settings_.seEnd.Value(),
                settings_.trimThreshold());
  }
  files_.rename(player_.FileName, recording_phrase_);
  player_.FileName = std::exchange(recording_phrase_, std::string());
  player_.open();
}

void PhraseController::StopAll() {
  guarded([&] {
    StopBusy = true;
    // A phrase stopped before the poll saw it play would leave no change for the poll to
    // see, and one within its lead never plays: the next poll releases the line either way.
    if (player_.mode() == kModePlaying || timer_lead_.enabled()) {
      cutKeying("фраза остановлена");
      release_due_ = true;
    }
    if (timer_lead_.enabled()) {
      timer_lead_.setEnabled(false);
      tail_ = Tail::Over;
    }
    // A device lost with its sound server plays and records nothing, so nothing is stopped;
    // the next phrase opens it afresh, once the server is back.
    if (player_.isOpen()) player_.stop();
    if (Recording) finishRecording();
    Recording = false;
    StopBusy = false;
    applyIfMixer(mixer_.MixerReceive);
    RepeatArmed = 0;
    TimerAuto.setEnabled(false);
  });
}

void PhraseController::TimerTimer() {
  const uint8_t mode = player_.mode();
  bool device_failed = false;
  if (mode != LastMode) {
    const bool was_playing = LastMode == kModePlaying;
    LastMode = mode;
    release_due_ = !IsActiveMode(mode);
    release_reported_ = false;
    if (release_due_ && !pending_ends_.empty() && pending_ends_.back().cut.empty()) {
      if (mode == kModeStopped) {
        pending_ends_.back().playedOut = true;
      } else {
        pending_ends_.back().cut = "звуковое устройство перестало играть";
        device_failed = was_playing;
      }
    }
    tail_ = Tail::NotBegun;
    timer_tail_.setEnabled(false);
  }
  // Within the lead the device is not playing yet, which is no end of a phrase.
  if (release_due_ && tail_ != Tail::Running && !timer_lead_.enabled()) releaseAfterPlayback();
  showIcon(player_.mode());
  // Nobody stopped it: the operator must know the phrase did not go on air whole.
  if (device_failed)
    throw Error("Звуковое устройство перестало играть: фраза передана не полностью");
}

// With a tail time the carrier stays that long after the last sample.
void PhraseController::TimerTailTimer() {
  timer_tail_.setEnabled(false);
  if (!release_due_ || tail_ != Tail::Running) return;
  tail_ = Tail::Over;
  releaseAfterPlayback();
}

void PhraseController::releaseAfterPlayback() {
  const int tail = station_.tailMs();
  if (tail_ == Tail::NotBegun && tail > 0 && ptt_.keyedLines().any()) {
    tail_ = Tail::Running;
    timer_tail_.setInterval(tail);
    timer_tail_.setEnabled(true);
    return;
  }
  tail_ = Tail::Over;
  try {
    ptt_.PttOff();
  } catch (...) {
    if (release_reported_) return;
    release_reported_ = true;
    throw;
  }
  release_due_ = false;
  if (RepeatArmed) {
    TimerAuto.setEnabled(false);
    TimerAuto.setInterval(static_cast<int>(std::min<int64_t>(settings_.repeatDelayMs(), INT_MAX)));
    TimerAuto.setEnabled(true);
  }
}

void PhraseController::showIcon(uint8_t mode) {
  int icon = IconState;
  if (mode == kModePlaying) {
    icon = 1;
  } else if (mode == kModeRecording) {
    icon = 2;
  } else if (RepeatArmed) {
    icon = 4;
  }
  ui_.showTrayIcon(icon);
}

void PhraseController::TimerAutoTimer() {
  try {
    guarded([&] {
      checkReadable(player_.FileName);
      keyAndPlay();
      TimerAuto.setEnabled(false);
    });
  } catch (...) {
    // A repeat that failed once would fail again, keyed, every time: end the cycle.
    RepeatArmed = 0;
    TimerAuto.setEnabled(false);
    throw;
  }
}

}  // namespace kelvado
