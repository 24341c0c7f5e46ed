/*
 * Turns wave result codes into Russian operator messages, filling in the file or device name the
 * command used. Codes it does not know give nullopt.
 */
#include "devices/wave_errors.h"

namespace kelvado {

namespace {

// An empty device means the system default was looked for, so the text says there is no device for
// this use instead of quoting an empty name.
std::string MissingDevice(const std::string& device, const char* use) {
  if (device.empty()) return std::string("Нет звукового устройства для ") + use;
  return "Не найдено звуковое устройство «" + device + "» для " + use;
}

}  // namespace

std::optional<std::string> WaveErrorText(uint32_t code, const std::string& file,
                                         const std::string& device) {
  // The prefix is built for every code but used only by the file-opening cases.
  const std::string cannot_open = "Не удалось открыть файл " + file + ": ";
  switch (code) {
    case kWaveNoDeviceOpen:
      return "Звуковое устройство не открыто";
    case kWaveFileNotFound:
      return cannot_open + "файл не найден";
    case kWaveFileAccessDenied:
      return cannot_open + "нет прав на чтение";
    case kWaveFileNotDecodable:
      return cannot_open + "это не звуковой файл или его формат не поддерживается";
    case kWaveFileNotRegular:
      return cannot_open + "это не обычный файл";
    case kWaveNoSoundServer:
      return "Не удалось открыть звуковое устройство: звуковой сервер (PulseAudio или PipeWire) "
             "не запущен";
    case kWaveSoundSystemNotResponding:
      return "Не удалось открыть звуковое устройство: звуковой сервер не отвечает";
    case kWaveStreamFailed:
      return "Звуковое устройство не смогло начать воспроизведение или запись";
    case kWaveOutputMissing:
      return MissingDevice(device, "воспроизведения");
    case kWaveInputMissing:
      return MissingDevice(device, "записи");
    case kWaveFileNotSaved:
      return "Не удалось сохранить файл " + file;
    // Success and unknown codes have no text here.
    default:
      return std::nullopt;
  }
}

}  // namespace kelvado
