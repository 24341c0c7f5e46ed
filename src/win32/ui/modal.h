#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/form_description.h"

namespace kelvado::win32 {

// Runs the program's message loop, with the forms' keyboard navigation, until `finished`
// holds after a message or the program quits. A quit met inside is posted again for the
// loop outside. Returns the quit's exit code, or nothing when `finished` ended the loop.
std::optional<int> RunMessagesUntil(const std::function<bool()>& finished);

// While it lives, the program's other shown windows take no input, as under a modal window;
// hidden windows (the tray icon's among them) stay as they are, so the tray icon and its
// menu, the global keys and the timers keep working.
class ModalScope {
 public:
  explicit ModalScope(HWND modal = nullptr);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  std::vector<HWND> disabled_;
};

// The error message box: caption "Кельвадо", the text, the stop icon and OK.
void ShowErrorBox(const std::string& text);
// The information box of a second copy of the keyer before it ends.
void ShowAlreadyRunningBox();

// Creates a dialog from its description without an owner, runs it modally and destroys it;
// its result is the pressed button's modal result, or kModalCancel for the close box.
int RunFormDialog(const FormDescription& form);

}  // namespace kelvado::win32
