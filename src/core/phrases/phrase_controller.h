#pragma once

#include <cstdint>
#include <string>

#include "common/file_system.h"
#include "common/timer.h"
#include "mixer/mixer_presets.h"
#include "phrases/media_player.h"
#include "ptt/ptt_control.h"
#include "settings/settings_record.h"
#include "station/sound_route.h"
#include "station/station_settings.h"

namespace kelvado {

// What the phrase controller asks of the user interface.
class PhraseUi {
 public:
  virtual ~PhraseUi() = default;
  // Shows a new record-confirmation dialog modally and returns its modal result (6 is yes).
  // Other operations may run while it is open.
  virtual int confirmRecord() = 0;
  virtual void showTrayIcon(int index) = 0;
};

inline constexpr int kModalYes = 6;
// The tray picture while the recorder is switched off (IconState); 0 while it is on.
inline constexpr uint8_t kIconSwitchedOff = 3;
// How much longer than its phrase a keying may last before the watchdog releases it.
inline constexpr int64_t kWatchdogSlackMs = 2000;
inline constexpr const char* kTemplateFile = "signature.wav";

// "F1.wav" to "F4.wav".
std::string PhraseFileName(int slot);

// How a keying for a phrase ended, told once the transmitter has been released after it.
struct KeyingEnd {
  uint64_t keying = 0;
  bool whole = false;  // its phrase played out by itself, to the last sample
  std::string reason;  // otherwise why not, for the operator
};

// Plays, records, stops and repeats the four phrases, and releases the transmitter when the
// poll sees playback end. Every operation that fails leaves a safe state behind: the PTT
// line released, no recording pending, a device open and StopBusy clear.
//
// A recording goes into a file of its own beside the phrase, a copy of the template, which
// takes the phrase's name only once it has been saved (and trimmed) completely: until then
// the phrase recorded before stays as it was, whatever fails on the way.
class PhraseController {
 public:
  // The timers it runs: the repeat delay, and the PTT lead and tail of the station.
  struct Timers {
    Timer& autoRepeat;
    Timer& lead;
    Timer& tail;
  };
  struct Station {
    StationSettings& settings;
    SoundDeviceCatalog& devices;
  };

  PhraseController(SettingsRecord& settings, MediaPlayer& player, PttControl& ptt,
                   MixerPresets& mixer, Timers timers, PhraseUi& ui, FileSystem& files,
                   Station station)
      : settings_(settings),
        player_(player),
        ptt_(ptt),
        mixer_(mixer),
        TimerAuto(timers.autoRepeat),
        timer_lead_(timers.lead),
        timer_tail_(timers.tail),
        ui_(ui),
        files_(files),
        station_(station.settings),
        devices_(station.devices) {
    ptt_.onReleased = [this] { tellKeyingEnds(); };
  }

  void PlayPhrase(int slot);
  // Any file the device can play, on air as a phrase of its own: keyed, with the transmit
  // preset, repeated and stopped as a phrase is. Raises "Cannot open file %s" for a file
  // that is not there.
  void PlayFile(const std::string& path);
  void RecordPhrase(int slot);
  void StopAll();
  void TimerTimer();
  void TimerAutoTimer();
  // The PTT lead ran out: the phrase starts. The PTT tail ran out: the line is released.
  void TimerLeadTimer();
  void TimerTailTimer();
  // The guard released the transmitter because keying `keying` outlasted its phrase: the
  // phrase stops and the operator learns why (raised as an error). A report about an
  // earlier keying than the last is stale and ignored.
  void watchdogReleased(uint64_t keying);

  // The last keying for a phrase (0 before the first), and its end once released.
  uint64_t keying() const { return keying_; }
  std::function<void(const KeyingEnd&)> onKeyingEnd;
  // What plays or was last played.
  const std::string& fileName() const { return player_.FileName; }
  uint8_t mode() { return player_.mode(); }

  bool Recording = false;
  bool StopBusy = false;
  uint8_t RepeatArmed = 0;
  uint8_t LastMode = 0;
  uint8_t IconState = 0;  // written by the on/off switch

 private:
  template <typename Operation>
  void guarded(Operation operation);
  void recover() noexcept;
  void applyIfMixer(const MixerSnapshot& preset);
  // Raises "Cannot open file %s" unless the phrase can be read: checked before keying.
  void checkReadable(const std::string& file_name);
  // A new file beside the phrase holding a copy of the template; returns its name.
  std::string copyTemplateFor(const std::string& phrase);
  void finishRecording();
  // Keys the line for the player's file and plays it, with the watchdog's limit: the
  // phrase's length once the device has opened it, none of it before.
  void keyAndPlay();
  void limitKeying(int64_t phrase_ms);
  // The chosen sound device is there, or an error naming it: checked before keying.
  void checkDevice(const std::string& chosen, const std::vector<SoundDevice>& listed);

  void discardRecording() noexcept;
  // The poll's release after playback ended; retried on every tick until it succeeds, and
  // reported once.
  void releaseAfterPlayback();
  void showIcon(uint8_t mode);
  // The end of the keyings not yet told: why a keying was cut short, or that it played out.
  void cutKeying(const std::string& reason);
  void tellKeyingEnds();

  SettingsRecord& settings_;
  MediaPlayer& player_;
  PttControl& ptt_;
  MixerPresets& mixer_;
  Timer& TimerAuto;
  Timer& timer_lead_;
  Timer& timer_tail_;
  PhraseUi& ui_;
  FileSystem& files_;
  StationSettings& station_;
  SoundDeviceCatalog& devices_;
  std::string recording_phrase_;  // the phrase the running recording is to replace
  bool release_due_ = false;
  bool release_reported_ = false;
  uint64_t keying_ = 0;  // counts the keyings for phrases
  struct PendingEnd {
    uint64_t keying;
    bool playedOut = false;
    std::string cut;  // why it was cut short; empty while it was not
  };
  std::vector<PendingEnd> pending_ends_;  // keyings whose release is still to come
  // The tail before the poll's release: not yet begun, running, or over.
  enum class Tail { NotBegun, Running, Over };
  Tail tail_ = Tail::NotBegun;
};

}  // namespace kelvado
