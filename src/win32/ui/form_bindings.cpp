/*
 * Connects settings models to the form's controls. BindForm hands each model to BindControl, which
 * picks its case by the model's runtime type, finds the control of the same name, mirrors the
 * model into it and routes the control's operator events back into the model and the widget's
 * handler. Buttons are not models and only receive their handlers. The shared alive flag, held
 * weakly, decides whether a model's change callback may still touch the controls.
 */
#include "ui/form_bindings.h"

#include "ui/check_box_wnd.h"
#include "ui/combo_box_wnd.h"
#include "ui/option_button_wnd.h"
#include "ui/push_button_wnd.h"
#include "ui/speed_button_wnd.h"
#include "ui/spin_edit_wnd.h"

namespace kelvado::win32 {

namespace {

// Shows the model in the control now and after each change of the model, while the form
// lives.
template <typename Model, typename Refresh>
void Mirror(Model& model, const std::shared_ptr<bool>& alive, Refresh refresh) {
  // The control shows the model's current value at once, before any change.
  refresh();
  // This replaces any earlier changed callback on the model. It holds the flag only weakly, so it
  // refreshes nothing once the flag's owners have let it go or the flag is false.
  model.changed = [alive = std::weak_ptr<bool>(alive), refresh] {
    if (auto form = alive.lock(); form && *form) refresh();
  };
}

void BindControl(FormWnd& form, Control& control, const HandlerLookup& handlers,
                 const std::shared_ptr<bool>& alive) {
  const std::string& name = control.name();
  if (auto* combo = dynamic_cast<ComboBox*>(&control)) {
    auto* box = form.control<ComboBoxWnd>(name);
    Mirror(*combo, alive, [combo, box] {
      box->setItems(combo->items());
      box->setText(combo->text());
    });
    // The handler is looked up once, at binding time, and kept in the lambda.
    box->onTextChanged = [combo, changed = handlers(name)](const std::string& text) {
      // Text equal to the model's neither updates the model nor runs the handler.
      if (text == combo->text()) return;
      combo->setText(text);
      if (changed) changed();
    };
  } else if (auto* check = dynamic_cast<CheckBox*>(&control)) {
    auto* box = form.control<CheckBoxWnd>(name);
    Mirror(*check, alive, [check, box] { box->setState(check->state()); });
    // The click only asks the model to change; the model's change callback then sets the box
    // through Mirror.
    box->onClick = [check] { check->click(); };
  } else if (auto* option = dynamic_cast<OptionButton*>(&control)) {
    auto* button = form.control<OptionButtonWnd>(name);
    Mirror(*option, alive, [option, button] { button->setSelected(option->selected()); });
    button->onClick = [option, clicked = handlers(name)] {
      // The model is selected first, so the handler sees the option already selected.
      option->setSelected(true);
      if (clicked) clicked();
    };
  } else if (auto* spin = dynamic_cast<SpinEdit*>(&control)) {
    auto* edit = form.control<SpinEditWnd>(name);
    Mirror(*spin, alive, [spin, edit] { edit->setText(spin->text()); });
    edit->onTextChanged = [spin](const std::string& text) { spin->setText(text); };
    // A positive step count steps up once, any other count steps down once.
    edit->onStep = [spin](int steps) { steps > 0 ? spin->stepUp() : spin->stepDown(); };
    edit->onFocusLost = [spin] { spin->focusLost(); };
  }
}

}  // namespace

void BindForm(FormWnd& form, const std::vector<Control*>& models, const HandlerLookup& handlers,
              const std::shared_ptr<bool>& alive) {
  for (Control* model : models) BindControl(form, *model, handlers, alive);
  for (const WidgetDescription& widget : form.description().widgets) {
    if (widget.kind != WidgetKind::Button) continue;
    // The button may have been made as either kind; whichever one it is gets the handler.
    if (auto* push = form.control<PushButtonWnd>(widget.name))
      push->onClick = handlers(widget.name);
    if (auto* speed = form.control<SpeedButtonWnd>(widget.name))
      speed->onClick = handlers(widget.name);
  }
}

}  // namespace kelvado::win32
