/*
 * Maps the station window's widget names to MainForm handlers. All four PTT option buttons share
 * one lambda, and every lambda holds a reference to the form.
 */
#include "shell/station_handlers.h"

#include "shell/main_form.h"

namespace kelvado {

FormHandlers StationHandlers(MainForm& form) {
  const auto kind = [&form] { form.rgPttKindClick(); };
  return {
      {"btStationSave", [&form] { form.btStationSaveClick(); }},
      {"cbSoundOut", [&form] { form.cbSoundOutChange(); }},
      {"cbSoundIn", [&form] { form.cbSoundInChange(); }},
      {"rgPttPorts", kind},
      {"rgPttCat", kind},
      {"rgPttCm108", kind},
      {"rgPttRigctld", kind},
  };
}

}  // namespace kelvado
