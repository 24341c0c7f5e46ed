#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_descriptions.h"
#include "settings/form_description.h"
#include "shell/settings_handlers.h"

// What the front ends' window tests share: both front ends build the same descriptions and
// must behave alike.
namespace kelvado::test {

// Settings-window handlers that count their calls, by handler name, in `calls`.
inline SettingsHandlers CountingHandlers(std::map<std::string, int>& calls) {
  const auto count = [&calls](const char* name) { return [&calls, name] { ++calls[name]; }; };
  SettingsHandlers handlers;
  handlers.btSaveClick = count("btSaveClick");
  handlers.cbSerialNumChange = count("cbSerialNumChange");
  handlers.cbInvChange = count("cbInvChange");
  handlers.rgSerialClick = count("rgSerialClick");
  handlers.rgParallelClick = count("rgParallelClick");
  handlers.rgDTRClick = count("rgDTRClick");
  handlers.rgRTSClick = count("rgRTSClick");
  handlers.sbMixerReciveClick = count("sbMixerReciveClick");
  handlers.sbMixerPlayClick = count("sbMixerPlayClick");
  handlers.sbMixerRecClick = count("sbMixerRecClick");
  handlers.closeRequest = count("closeRequest");
  return handlers;
}

// A window described at 96 pixels per inch, built at another scale.
struct FormLayoutCase {
  const char* form;
  const FormDescription& (*describe)();
  int ppi;
};

inline std::vector<FormLayoutCase> FormLayoutCases() {
  return {{"Settings", SettingsForm, 96},
          {"Settings", SettingsForm, 120},
          {"Settings", SettingsForm, 144},
          {"About", AboutDialog, 120},
          {"Confirm", ConfirmDialog, 144}};
}

inline std::string FormLayoutCaseName(const FormLayoutCase& layout) {
  return std::string(layout.form) + std::to_string(layout.ppi);
}

// Tab from the save button round to it again, with the default settings.
inline const std::vector<std::string> kSettingsTabChain = {
    "seAuto", "cbAdress", "cbSerialNum", "rgDTR", "rgSerial",
    "cbInv",  "sePorog",  "seBegin",     "seEnd", "btSave"};

}  // namespace kelvado::test
