/*
 * Builds the settings window from its form description and ties its widgets to a SettingsRecord.
 * bind runs once and parents every binding connection to a single QObject child, bindings_.
 * Deleting bindings_ in the destructor therefore cuts those connections before the widgets are
 * destroyed. Handlers are members of SettingsHandlers, reached through the member pointers that
 * SettingsHandlerOf maps from widget names. A close the user starts is turned into the
 * closeRequest handler.
 */
#include "settings_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <utility>

#include "control_bindings.h"
#include "form_builder.h"
#include "form_fonts.h"
#include "form_metrics.h"
#include "settings/form_colors.h"
#include "settings/form_description.h"
#include "shell/popup_menu.h"

namespace kelvado::qt {
SettingsWindow::SettingsWindow()
    : formWindow_(*this, kClBtnFace, DescribedFormFont(SettingsForm().font)) {
  BuildForm(SettingsForm(), *this, ScreenPixelsPerInch());
  formWindow_.setColor(kClBtnFace);
  // The taskbar names the program, while the title bar names the window.
  setWindowIconText(QString::fromUtf8(kApplicationTitle));
}

SettingsWindow::~SettingsWindow() {
  // Nothing the widgets do while they are torn down reaches the record.
  delete bindings_;
}

// Runs nothing when the name mapped to no member or the chosen member is empty.
void SettingsWindow::runHandler(SettingsHandler handler) const {
  if (handler && handlers_.*handler) (handlers_.*handler)();
}

void SettingsWindow::bind(SettingsRecord& record, SettingsHandlers handlers) {
  // bind may run only once; debug builds assert it.
  Q_ASSERT(!bindings_);
  bindings_ = new QObject(this);
  handlers_ = std::move(handlers);
  // Each handler reads its member through handlers_ when it runs, so it always uses the handlers
  // as last set.
  const auto handlerFor = [this](const std::string& name) -> std::function<void()> {
    const SettingsHandler handler = SettingsHandlerOf(name);
    if (!handler) return {};
    return [this, handler] { runHandler(handler); };
  };

  for (Control* control : record.controls()) {
    const QString name = QString::fromStdString(control->name());
    if (auto* combo = dynamic_cast<ComboBox*>(control)) {
      BindComboBox(*findChild<QComboBox*>(name), *combo, *bindings_, handlerFor(control->name()));
    } else if (auto* check = dynamic_cast<CheckBox*>(control)) {
      BindCheckBox(*findChild<FormCheckBox*>(name), *check, *bindings_);
    } else if (auto* option = dynamic_cast<OptionButton*>(control)) {
      BindOptionButton(*findChild<FormOptionButton*>(name), *option, *bindings_,
                       handlerFor(control->name()));
    } else if (auto* spin = dynamic_cast<SpinEdit*>(control)) {
      BindSpinEdit(*findChild<FormSpinEdit*>(name), *spin, *bindings_);
    }
  }
  for (auto* button : findChildren<QPushButton*>()) {
    if (const SettingsHandler handler = SettingsHandlerOf(button->objectName().toStdString())) {
      connect(button, &QPushButton::clicked, bindings_, [this, handler] { runHandler(handler); });
    }
  }
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  // A close the program asks for goes through at once. The user's close from the window system is
  // refused and passed to closeRequest, which then decides.
  if (!event->spontaneous()) {
    event->accept();
    return;
  }
  event->ignore();
  runHandler(&SettingsHandlers::closeRequest);
}

}  // namespace kelvado::qt
