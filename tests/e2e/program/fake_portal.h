#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/session_bus.h"

namespace kelvado::e2e {

// The desktop portal's global shortcuts as tests/e2e/portal/fake_portal.py serves them, on
// a private session bus of its own: what a program asked of it, and shortcut presses.
class FakePortal {
 public:
  enum class Binding { Granted, Declined };  // what the user answers BindShortcuts

  FakePortal(const std::string& directory, Binding binding = Binding::Granted);

  const std::string& busAddress() const { return bus_.address(); }

  // The events so far, one tab-separated line each ("register\torg.kelvado.Kelvado").
  std::vector<std::vector<std::string>> events() const;
  std::vector<std::vector<std::string>> eventsOf(const std::string& kind) const;
  // The desktop reports shortcut `id` pressed; false when no session has bound it.
  bool press(const std::string& id) const;

 private:
  std::string log_;
  SessionBus bus_;
  ChildProcess portal_;
};

}  // namespace kelvado::e2e
