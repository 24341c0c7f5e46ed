/*
 * Links the settings window's widget names to the SettingsHandlers members they fire, and fills
 * those members with calls into MainForm. A front end looks a widget up with SettingsHandlerOf,
 * then invokes the returned member pointer on the SettingsHandlers that MainFormHandlers gave it.
 */
#include "shell/settings_handlers.h"

#include "shell/main_form.h"

namespace kelvado {

namespace {

struct NamedHandler {
  std::string_view widget;
  SettingsHandler handler;
};

// closeRequest is absent because it comes from the window's close, not from a named widget.
constexpr NamedHandler kHandlers[] = {
    {"btSave", &SettingsHandlers::btSaveClick},
    {"cbSerialNum", &SettingsHandlers::cbSerialNumChange},
    {"cbInv", &SettingsHandlers::cbInvChange},
    {"rgSerial", &SettingsHandlers::rgSerialClick},
    {"rgParallel", &SettingsHandlers::rgParallelClick},
    {"rgDTR", &SettingsHandlers::rgDTRClick},
    {"rgRTS", &SettingsHandlers::rgRTSClick},
    {"sbMixerRecive", &SettingsHandlers::sbMixerReciveClick},
    {"sbMixerPlay", &SettingsHandlers::sbMixerPlayClick},
    {"sbMixerRec", &SettingsHandlers::sbMixerRecClick},
};

}  // namespace

SettingsHandler SettingsHandlerOf(std::string_view widget) {
  for (const NamedHandler& named : kHandlers) {
    if (named.widget == widget) return named.handler;
  }
  // The caller must test for null before applying the pointer with .*, because applying a null
  // member pointer is undefined.
  return nullptr;
}

// Every lambda captures the form by reference, so the form must outlive the returned handlers.
SettingsHandlers MainFormHandlers(MainForm& form) {
  SettingsHandlers handlers;
  handlers.btSaveClick = [&form] { form.btSaveClick(); };
  handlers.cbSerialNumChange = [&form] { form.cbSerialNumChange(); };
  handlers.cbInvChange = [&form] { form.cbInvChange(); };
  handlers.rgSerialClick = [&form] { form.rgSerialClick(); };
  handlers.rgParallelClick = [&form] { form.rgParallelClick(); };
  handlers.rgDTRClick = [&form] { form.rgDTRClick(); };
  handlers.rgRTSClick = [&form] { form.rgRTSClick(); };
  handlers.sbMixerReciveClick = [&form] { form.sbMixerReciveClick(); };
  handlers.sbMixerPlayClick = [&form] { form.sbMixerPlayClick(); };
  handlers.sbMixerRecClick = [&form] { form.sbMixerRecClick(); };
  // The window ignores closeRequest's result of whether the program is ending.
  handlers.closeRequest = [&form] { form.closeRequest(); };
  return handlers;
}

}  // namespace kelvado
