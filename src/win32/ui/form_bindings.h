#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/controls.h"
#include "ui/form_wnd.h"

namespace kelvado::win32 {

// What an operator's action on the named widget runs (a button's or an option's click, a
// list's change); empty for a widget whose setting acts when it is next read.
using HandlerLookup = std::function<std::function<void()>(const std::string& widget)>;

// Binds every model to the form's control of its name both ways: every keystroke and click
// reaches the model at once, and a change of the model (a restore) shows in the control
// without running a handler. Buttons run their handlers. The models' callbacks do nothing
// once `alive` is false (the form is gone).
void BindForm(FormWnd& form, const std::vector<Control*>& models, const HandlerLookup& handlers,
              const std::shared_ptr<bool>& alive);

}  // namespace kelvado::win32
