/*
 * Ties settings controls to Qt widgets both ways. Each Bind function first mirrors the model into
 * the widget through Mirror, which also takes over the model's `changed` callback. It then
 * connects the widget's operator signals so that they write into the model. BindForm walks a list
 * of models and picks the binding by each model's dynamic type. It finds the widget by the model's
 * name, so every model needs a widget of that name and of the matching class. Afterwards it
 * connects each push button whose object name has a handler.
 */
#include "control_bindings.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstdlib>

namespace kelvado::qt {
namespace {

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// Shows the model in the widget now and after each change of the model.
template <typename Widget, typename Refresh>
void Mirror(Control& model, Widget& widget, Refresh refresh) {
  // Refreshes once now so the widget starts out showing the model. The assignment below replaces
  // any earlier `changed` callback, so a model mirrors only into the widget bound last.
  refresh(widget);
  model.changed = [guard = QPointer<Widget>(&widget), refresh] {
    // QPointer clears itself when the widget is destroyed, so a model that outlives its widget
    // leaves it alone.
    if (!guard) return;
    // With the widget's signals blocked, the refresh cannot pass for an operator edit and feed
    // back into the model.
    const QSignalBlocker blocker(guard.data());
    refresh(*guard);
  };
}

Qt::CheckState ToQt(CheckState state) {
  switch (state) {
    case CheckState::Checked:
      return Qt::Checked;
    case CheckState::Grayed:
      return Qt::PartiallyChecked;
    case CheckState::Unchecked:
      break;
  }
  return Qt::Unchecked;
}

}  // namespace

void BindComboBox(QComboBox& box, ComboBox& model, QObject& context,
                  std::function<void()> onOperatorChange) {
  // Refills the list only when its items differ from the model's, so an unchanged list is not
  // cleared and refilled on every change.
  Mirror(model, box, [&model](QComboBox& widget) {
    QStringList items;
    for (const std::string& item : model.items()) items.append(ToQString(item));
    QStringList shown;
    for (int i = 0; i < widget.count(); ++i) shown.append(widget.itemText(i));
    if (shown != items) {
      widget.clear();
      widget.addItems(items);
    }
    const QString text = ToQString(model.text());
    if (widget.currentText() != text) widget.setEditText(text);
  });
  // Text equal to the model's is dropped, so re-picking the chosen item runs no handler. Any other
  // text is stored first, and only then does onOperatorChange run.
  const auto take = [&model, onOperatorChange](const QString& text) {
    const std::string value = text.toStdString();
    if (value == model.text()) return;
    model.setText(value);
    if (onOperatorChange) onOperatorChange();
  };
  // textEdited fires only for typing, not for setEditText, and activated only for a pick from the
  // list; between them they cover both ways the operator changes the text. lineEdit() exists
  // because the box is editable.
  QObject::connect(box.lineEdit(), &QLineEdit::textEdited, &context, take);
  QObject::connect(&box, &QComboBox::activated, &context,
                   [&box, take](int) { take(box.currentText()); });
}

void BindCheckBox(FormCheckBox& box, CheckBox& model, QObject& context) {
  Mirror(model, box, [&model](FormCheckBox& widget) { widget.setCheckState(ToQt(model.state())); });
  // The click is handed to the model instead of toggling the widget; the model's `changed` refresh
  // then sets the shown state.
  QObject::connect(&box, &FormCheckBox::clickRequested, &context, [&model] { model.click(); });
}

void BindOptionButton(FormOptionButton& button, OptionButton& model, QObject& context,
                      std::function<void()> onClick) {
  Mirror(model, button,
         [&model](FormOptionButton& widget) { widget.setSelected(model.selected()); });
  // The model is selected first and its refresh shows the selection; onClick runs separately on
  // every click.
  QObject::connect(&button, &FormOptionButton::selectRequested, &context,
                   [&model] { model.setSelected(true); });
  QObject::connect(&button, &QAbstractButton::clicked, &context, [onClick] {
    if (onClick) onClick();
  });
}

void BindSpinEdit(FormSpinEdit& edit, SpinEdit& model, QObject& context) {
  Mirror(model, edit, [&model](FormSpinEdit& widget) { widget.setText(ToQString(model.text())); });
  QObject::connect(&edit, &FormSpinEdit::textEdited, &context,
                   [&model](const QString& text) { model.setText(text.toStdString()); });
  // A request of n steps calls the model n times in the sign's direction. For example, -3 gives
  // three stepDown calls, and 0 gives none.
  QObject::connect(&edit, &FormSpinEdit::stepRequested, &context, [&model](int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
      if (steps > 0) {
        model.stepUp();
      } else {
        model.stepDown();
      }
    }
  });
  QObject::connect(&edit, &FormSpinEdit::focusLost, &context, [&model] { model.focusLost(); });
}

void BindForm(QWidget& window, const std::vector<Control*>& models,
              const std::map<std::string, std::function<void()>>& handlers, QObject& context) {
  // Gives an empty function for a name with no handler; the Bind functions and the button loop
  // below both treat that as no handler.
  const auto handlerFor = [&handlers](const std::string& name) -> std::function<void()> {
    const auto found = handlers.find(name);
    return found == handlers.end() ? std::function<void()>() : found->second;
  };
  for (Control* control : models) {
    const QString name = QString::fromStdString(control->name());
    if (auto* combo = dynamic_cast<ComboBox*>(control)) {
      BindComboBox(*window.findChild<QComboBox*>(name), *combo, context,
                   handlerFor(control->name()));
    } else if (auto* check = dynamic_cast<CheckBox*>(control)) {
      BindCheckBox(*window.findChild<FormCheckBox*>(name), *check, context);
    } else if (auto* option = dynamic_cast<OptionButton*>(control)) {
      BindOptionButton(*window.findChild<FormOptionButton*>(name), *option, context,
                       handlerFor(control->name()));
    } else if (auto* spin = dynamic_cast<SpinEdit*>(control)) {
      BindSpinEdit(*window.findChild<FormSpinEdit*>(name), *spin, context);
    }
  }
  // Buttons have no model; a push button is connected only when its object name keys a handler.
  for (auto* button : window.findChildren<QPushButton*>()) {
    if (auto handler = handlerFor(button->objectName().toStdString()))
      QObject::connect(button, &QPushButton::clicked, &context, handler);
  }
}

}  // namespace kelvado::qt
