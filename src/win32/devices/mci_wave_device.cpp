/*
 * Drives one MCI waveaudio device for playing and recording a file, with every command's
 * notifications aimed at a hidden message-only window. open hands the driver a private copy from
 * DriverCopies when one can be made and applies the input and output route; close gives that copy
 * back. stop notes when a recording ended, and save and close first wait out a short settling time
 * after it. Each call returns the MCI error code, zero on success, and errorText turns a code into
 * words.
 */
#include "devices/mci_wave_device.h"

#include <mmsystem.h>

#include <thread>
#include <utility>

#include "devices/wave_sound_catalog.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// How long save and close wait after a recording was stopped before they act.
constexpr auto kRecordingSettleTime = std::chrono::milliseconds(150);

DWORD_PTR Callback(HWND window) {
  return reinterpret_cast<DWORD_PTR>(window);
}

}  // namespace

// HWND_MESSAGE makes a message-only window: it is never shown and serves only to receive MCI
// notifications.
MciWaveDevice::MciWaveDevice()
    : callback_window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr)) {}

MciWaveDevice::~MciWaveDevice() {
  if (device_ != 0) close();
  if (callback_window_) DestroyWindow(callback_window_);
}

uint32_t MciWaveDevice::open(const std::string& element) {
  // A device left open by a close that failed is not leaked.
  if (device_ != 0) close();
  const std::wstring name = Widen(element);
  // Without a copy (a missing file) the driver is given the name, and says what is wrong.
  const std::wstring copy = name.empty() ? std::wstring() : copies_.make(name);
  MCI_OPEN_PARMSW parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  parameters.lpstrDeviceType = L"WaveAudio";
  parameters.lpstrElementName = copy.empty() ? name.c_str() : copy.c_str();
  const MCIERROR result = mciSendCommandW(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                          reinterpret_cast<DWORD_PTR>(&parameters));
  // On success the copy is held until close. On failure it is released at once; release skips an
  // empty one.
  if (result == 0) {
    device_ = parameters.wDeviceID;
    held_copy_ = copy;
    applyRoute();
  } else {
    copies_.release(copy);
  }
  return result;
}

uint32_t MciWaveDevice::close() {
  settleAfterRecording();
  MCI_GENERIC_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  const MCIERROR result =
      mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parameters));
  // device_ and the held copy are dropped only when the close succeeded, so a later open or the
  // destructor tries the close again.
  if (result == 0) {
    device_ = 0;
    copies_.release(std::exchange(held_copy_, std::wstring()));
  }
  recording_ = false;
  return result;
}

uint32_t MciWaveDevice::play() {
  recording_ = false;
  MCI_PLAY_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  // MCI_NOTIFY returns at once, and completion arrives at the callback window.
  return mciSendCommandW(device_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&parameters));
}

uint32_t MciWaveDevice::record() {
  MCI_RECORD_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  const MCIERROR result =
      mciSendCommandW(device_, MCI_RECORD, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&parameters));
  // Marked as recording only when the recording actually started, so stop sets a settling time
  // only then.
  recording_ = result == 0;
  return result;
}

uint32_t MciWaveDevice::stop() {
  MCI_GENERIC_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  const MCIERROR result =
      mciSendCommandW(device_, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parameters));
  // The time is noted only for a running recording; stopping playback adds no wait.
  if (recording_) recording_stopped_ = std::chrono::steady_clock::now();
  recording_ = false;
  return result;
}

uint32_t MciWaveDevice::save(const std::string& file) {
  settleAfterRecording();
  const std::wstring name = Widen(file);
  MCI_SAVE_PARMSW parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  parameters.lpfilename = name.c_str();
  return mciSendCommandW(device_, MCI_SAVE, MCI_WAIT | MCI_SAVE_FILE,
                         reinterpret_cast<DWORD_PTR>(&parameters));
}

uint32_t MciWaveDevice::mode(uint8_t& mode) {
  MCI_STATUS_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  parameters.dwItem = MCI_STATUS_MODE;
  const MCIERROR result = mciSendCommandW(device_, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM,
                                          reinterpret_cast<DWORD_PTR>(&parameters));
  // The MCI mode constants are consecutive, so not ready gives 0 and the following modes count up
  // from it.
  if (result == 0) mode = static_cast<uint8_t>(parameters.dwReturn - MCI_MODE_NOT_READY);
  return result;
}

uint32_t MciWaveDevice::length(uint32_t& ms) {
  MCI_STATUS_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  parameters.dwItem = MCI_STATUS_LENGTH;
  const MCIERROR result = mciSendCommandW(device_, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM,
                                          reinterpret_cast<DWORD_PTR>(&parameters));
  if (result == 0) ms = static_cast<uint32_t>(parameters.dwReturn);
  return result;
}

std::optional<std::string> MciWaveDevice::errorText(uint32_t code) {
  wchar_t text[MAXERRORLENGTH] = {};
  // Gives nothing for a code that has no text.
  if (!mciGetErrorStringW(code, text, MAXERRORLENGTH)) return std::nullopt;
  return Narrow(text);
}

void MciWaveDevice::applyRoute() {
  MCI_WAVE_SET_PARMS parameters = {};
  parameters.dwCallback = Callback(callback_window_);
  DWORD flags = 0;
  if (const auto output = WaveOutputNumber(route_.output)) {
    parameters.wOutput = *output;
    flags |= MCI_WAVE_OUTPUT;
  }
  if (const auto input = WaveInputNumber(route_.input)) {
    parameters.wInput = *input;
    flags |= MCI_WAVE_INPUT;
  }
  // MCI_SET is sent only when the route names an input or an output that the catalog resolves. Its
  // result is ignored.
  if (flags != 0) {
    mciSendCommandW(device_, MCI_SET, MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&parameters));
  }
}

void MciWaveDevice::settleAfterRecording() {
  if (!recording_stopped_) return;
  // Returns at once if the settling time has already passed. The reset makes the wait happen only
  // once per stop.
  std::this_thread::sleep_until(*recording_stopped_ + kRecordingSettleTime);
  recording_stopped_.reset();
}

}  // namespace kelvado::win32
