#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvado::test {

// A sample value `db` decibels below full scale.
double Dbfs(double db);

// A recording at 22050 samples/s as a desk microphone gives it: room noise throughout, with
// phrases spoken by espeak-ng (Debian package espeak-ng) and key clicks laid on it at chosen
// levels. The speech is kept apart, so that a test can tell how much of it a trimmed copy
// still holds.
class SpokenRecording {
 public:
  // Samples [first, end) of the recording, numbered from 0.
  struct Part {
    size_t first;
    size_t end;
  };

  // `noise_rms`: the room's noise, a sample value.
  explicit SpokenRecording(double noise_rms) : noise_rms_(noise_rms) {}

  void pause(double seconds);
  // Speaks `text`, scaled so that its largest magnitude is `peak`. Throws when espeak-ng
  // cannot be run.
  Part say(const std::string& text, double peak);
  // A key heard by the microphone: 4 ms of a 3 kHz burst.
  Part click(double peak);

  // The microphone's samples, `offset` (a cheap interface's DC offset) added.
  std::vector<int16_t> samples(double offset = 0) const;
  size_t size() const { return speech_.size(); }
  // All the speech said so far.
  Part speech() const { return {first_speech_, last_speech_ + 1}; }
  // What the noise does not hide of `part`: from its first to its last speech sample above
  // the noise's level.
  Part audible(Part part) const;
  // The share of `part`'s speech energy that lies in samples [first, end).
  double energyKept(Part part, size_t first, size_t end) const;

 private:
  Part append(const std::vector<double>& sound, bool speech);

  double noise_rms_;
  std::vector<double> speech_;
  std::vector<double> clicks_;
  size_t first_speech_ = SIZE_MAX;
  size_t last_speech_ = 0;
};

// A quiet speaker (peaks at -12 dBFS, under the keyer's default threshold) over room noise of
// -50 dBFS, then the key that ends the recording as the microphone hears it: a click at
// -2 dBFS, 0.6 s after the speech and 0.4 s before the end.
SpokenRecording QuietPhraseAndKeyClick(const std::string& text);

}  // namespace kelvado::test
