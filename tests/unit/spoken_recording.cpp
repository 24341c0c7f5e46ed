#include "unit/spoken_recording.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <stdexcept>

#include "unit/wave_fixture.h"

namespace kelvado::test {

namespace {

constexpr double kRate = 22050;

uint32_t LeAt(const std::string& bytes, size_t offset, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  return v;
}

// The samples of espeak-ng's wave file: 16-bit mono at 22050 samples/s, its own format.
std::vector<double> ReadSpeech(const std::string& bytes) {
  size_t data = 0, data_size = 0;
  bool format_ok = false;
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + LeAt(bytes, at + 4, 4)) {
    const std::string id = bytes.substr(at, 4);
    if (id == "fmt ") {
      format_ok = LeAt(bytes, at + 8, 2) == 1 && LeAt(bytes, at + 10, 2) == 1 &&
                  LeAt(bytes, at + 12, 4) == kRate && LeAt(bytes, at + 22, 2) == 16;
    } else if (id == "data") {
      data = at + 8;
      data_size = std::min<size_t>(LeAt(bytes, at + 4, 4), bytes.size() - data);
      break;
    }
  }
  if (!format_ok || data == 0) throw std::runtime_error("espeak-ng gave no 16-bit mono 22050 Hz");
  std::vector<double> samples;
  for (size_t i = data; i + 1 < data + data_size; i += 2)
    samples.push_back(static_cast<int16_t>(LeAt(bytes, i, 2)));
  // Without the silence espeak-ng puts after each phrase: the test sets its pauses.
  while (!samples.empty() && samples.back() == 0) samples.pop_back();
  return samples;
}

std::vector<double> Speak(const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / "kelvado-speech-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  const std::string command = "espeak-ng -w " + path + " '" + text + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  const std::string bytes = ReadBytes(path);
  std::filesystem::remove(path);
  if (status != 0 || bytes.size() <= 44)
    throw std::runtime_error("espeak-ng did not speak (./kelvado test installs it)");
  return ReadSpeech(bytes);
}

}  // namespace

double Dbfs(double db) {
  return 32768 * std::pow(10, db / 20);
}

SpokenRecording::Part SpokenRecording::append(const std::vector<double>& sound, bool speech) {
  const Part part{speech_.size(), speech_.size() + sound.size()};
  speech_.resize(part.end);
  clicks_.resize(part.end);
  std::copy(sound.begin(), sound.end(), (speech ? speech_ : clicks_).begin() + part.first);
  return part;
}

void SpokenRecording::pause(double seconds) {
  append(std::vector<double>(static_cast<size_t>(seconds * kRate)), false);
}

SpokenRecording::Part SpokenRecording::say(const std::string& text, double peak) {
  std::vector<double> speech = Speak(text);
  double largest = 0;
  for (double s : speech) largest = std::max(largest, std::abs(s));
  for (double& s : speech) s *= peak / largest;
  const Part part = append(speech, true);
  const Part heard = audible(part);
  first_speech_ = std::min(first_speech_, heard.first);
  last_speech_ = std::max(last_speech_, heard.end - 1);
  return part;
}

SpokenRecording::Part SpokenRecording::click(double peak) {
  std::vector<double> burst(static_cast<size_t>(0.004 * kRate));
  for (size_t i = 0; i < burst.size(); ++i)
    burst[i] = peak * std::sin(2 * std::numbers::pi * 3000 * static_cast<double>(i) / kRate);
  return append(burst, false);
}

std::vector<int16_t> SpokenRecording::samples(double offset) const {
  std::mt19937 random(19);  // the same room every time
  std::normal_distribution<double> noise(0, noise_rms_);
  std::vector<int16_t> out(speech_.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const double v = std::round(speech_[i] + clicks_[i] + noise(random) + offset);
    out[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return out;
}

SpokenRecording::Part SpokenRecording::audible(Part part) const {
  Part heard{part.end, part.first};
  for (size_t i = part.first; i < part.end; ++i) {
    if (std::abs(speech_[i]) <= noise_rms_) continue;
    heard.first = std::min(heard.first, i);
    heard.end = i + 1;
  }
  return heard;
}

double SpokenRecording::energyKept(Part part, size_t first, size_t end) const {
  double all = 0, kept = 0;
  for (size_t i = part.first; i < part.end; ++i) {
    all += speech_[i] * speech_[i];
    if (i >= first && i < end) kept += speech_[i] * speech_[i];
  }
  return all > 0 ? kept / all : 1;
}

SpokenRecording QuietPhraseAndKeyClick(const std::string& text) {
  SpokenRecording r(Dbfs(-50));
  r.pause(0.5);
  r.say(text, Dbfs(-12));
  r.pause(0.6);
  r.click(Dbfs(-2));
  r.pause(0.4);
  return r;
}

}  // namespace kelvado::test
