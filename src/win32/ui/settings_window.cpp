#include "ui/settings_window.h"

#include "settings/form_description.h"
#include "ui/check_box_wnd.h"
#include "ui/combo_box_wnd.h"
#include "ui/option_button_wnd.h"
#include "ui/push_button_wnd.h"
#include "ui/speed_button_wnd.h"
#include "ui/spin_edit_wnd.h"

namespace kelvado::win32 {

namespace {

// Shows the model in the control now and after each change of the model, while the window
// lives.
template <typename Model, typename Refresh>
void Mirror(Model& model, const std::shared_ptr<bool>& alive, Refresh refresh) {
  refresh();
  model.changed = [alive = std::weak_ptr<bool>(alive), refresh] {
    if (auto window = alive.lock(); window && *window) refresh();
  };
}

}  // namespace

SettingsWindow::SettingsWindow() : FormWnd(SettingsForm()), form_window_(*this) {}

SettingsWindow::~SettingsWindow() {
  *alive_ = false;
}

std::function<void()> SettingsWindow::handlerFor(const std::string& widget) {
  const SettingsHandler handler = SettingsHandlerOf(widget);
  if (!handler) return {};
  return [this, handler] {
    if (handlers_.*handler) (handlers_.*handler)();
  };
}

void SettingsWindow::bindControl(Control& control) {
  const std::string& name = control.name();
  if (auto* combo = dynamic_cast<ComboBox*>(&control)) {
    auto* box = this->control<ComboBoxWnd>(name);
    Mirror(*combo, alive_, [combo, box] { box->setText(combo->text()); });
    box->onTextChanged = [combo, changed = handlerFor(name)](const std::string& text) {
      if (text == combo->text()) return;
      combo->setText(text);
      if (changed) changed();
    };
  } else if (auto* check = dynamic_cast<CheckBox*>(&control)) {
    auto* box = this->control<CheckBoxWnd>(name);
    Mirror(*check, alive_, [check, box] { box->setState(check->state()); });
    box->onClick = [check] { check->click(); };
  } else if (auto* option = dynamic_cast<OptionButton*>(&control)) {
    auto* button = this->control<OptionButtonWnd>(name);
    Mirror(*option, alive_, [option, button] { button->setSelected(option->selected()); });
    button->onClick = [option, clicked = handlerFor(name)] {
      option->setSelected(true);
      if (clicked) clicked();
    };
  } else if (auto* spin = dynamic_cast<SpinEdit*>(&control)) {
    auto* edit = this->control<SpinEditWnd>(name);
    Mirror(*spin, alive_, [spin, edit] { edit->setText(spin->text()); });
    edit->onTextChanged = [spin](const std::string& text) { spin->setText(text); };
    edit->onStep = [spin](int steps) { steps > 0 ? spin->stepUp() : spin->stepDown(); };
    edit->onFocusLost = [spin] { spin->focusLost(); };
  }
}

void SettingsWindow::bind(SettingsRecord& record, SettingsHandlers handlers) {
  handlers_ = std::move(handlers);
  for (Control* control : record.controls()) bindControl(*control);
  for (const WidgetDescription& widget : description().widgets) {
    if (widget.kind != WidgetKind::Button) continue;
    if (auto* push = control<PushButtonWnd>(widget.name)) push->onClick = handlerFor(widget.name);
    if (auto* speed = control<SpeedButtonWnd>(widget.name))
      speed->onClick = handlerFor(widget.name);
  }
  onClose = [this] {
    if (handlers_.closeRequest) handlers_.closeRequest();
  };
}

LRESULT SettingsWindow::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HOTKEY:
      if (onHotKey) onHotKey(static_cast<int>(wparam));
      return 0;
    case kWatchdogReleased:
      if (onWatchdogReleased) onWatchdogReleased(static_cast<uint64_t>(wparam));
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam && onEndSession) onEndSession();
      return 0;
    default:
      return FormWnd::onMessage(message, wparam, lparam);
  }
}

}  // namespace kelvado::win32
