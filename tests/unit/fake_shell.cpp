/*
 * Logs each request the main form makes of the shell, and answers dialogs from queues the test
 * fills.
 */
#include "unit/fake_shell.h"

namespace kelvado::test {

bool FakeShellUi::registerHotKey(int id, int virtual_key) {
  // The key is named from its virtual key code, 0x70 giving F1. Ids in refusedKeys fail after
  // being logged.
  log_.add("register F" + std::to_string(virtual_key - 0x6F));
  if (refusedKeys.count(id)) return false;
  registeredKeys.insert(id);
  return true;
}

void FakeShellUi::unregisterHotKey(int id) {
  // The key is named from the id, id 0 giving F1.
  log_.add("unregister F" + std::to_string(id + 1));
  registeredKeys.erase(id);
}

void FakeShellUi::popupMenu(int x, int y) {
  log_.add("menu at " + std::to_string(x) + "," + std::to_string(y));
}

void FakeShellUi::showWindow() {
  log_.add("show window");
  window_.shown = true;
}

void FakeShellUi::hideWindow() {
  log_.add("hide window");
  window_.shown = false;
}

int FakeShellUi::showConfirmDialog() {
  log_.add("confirm dialog");
  // With no queued answer, the dialog returns 6.
  if (confirmAnswers.empty()) return 6;
  Answer answer = confirmAnswers.front();
  confirmAnswers.erase(confirmAnswers.begin());
  if (answer.whileOpen) answer.whileOpen();
  log_.add("confirm closed " + std::to_string(answer.result));
  return answer.result;
}

void FakeShellUi::showAboutDialog() {
  log_.add("about dialog");
  // std::exchange clears the action before running it, so it runs at most once even if the dialog
  // opens again inside it.
  if (auto action = std::exchange(whileAboutOpen, {})) action();
  log_.add("about closed");
}

void FakeShellUi::showError(const std::string& text) {
  log_.add("error: " + text);
  errors.push_back(text);
  if (auto action = std::exchange(whileErrorOpen, {})) action();
}

void FakeShellUi::logError(const std::string& text) {
  log_.add("log: " + text);
  logged.push_back(text);
}

}  // namespace kelvado::test
