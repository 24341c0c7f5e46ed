#pragma once

#include <functional>
#include <string_view>

namespace kelvado {

class MainForm;

// What the settings window runs on the operator's actions; a front end's window holds one,
// filled with the main form's handlers (MainFormHandlers). Empty entries do nothing.
struct SettingsHandlers {
  std::function<void()> btSaveClick;  // also Enter and Esc, whatever has the focus
  std::function<void()> cbSerialNumChange;
  std::function<void()> cbInvChange;
  std::function<void()> rgSerialClick;
  std::function<void()> rgParallelClick;
  std::function<void()> rgDTRClick;
  std::function<void()> rgRTSClick;
  std::function<void()> sbMixerReciveClick;
  std::function<void()> sbMixerPlayClick;
  std::function<void()> sbMixerRecClick;
  // The close box, Alt+F4 and the window menu's close: the main form saves, then hides the
  // window or ends the program. The window never closes by itself.
  std::function<void()> closeRequest;
};

using SettingsHandler = std::function<void()> SettingsHandlers::*;

// The handler that the operator's action on the named control runs: a click on a button or
// an option button, a change of a drop-down list's text. Null for every other widget, whose
// setting acts when it is next read.
SettingsHandler SettingsHandlerOf(std::string_view widget);

// The settings window's handlers, each the main form's handler of the same name.
SettingsHandlers MainFormHandlers(MainForm& form);

}  // namespace kelvado
