#pragma once

#include <QDialog>

#include "settings/form_description.h"

namespace kelvado::qt {

// A modal dialog built from its description. A button with a modal result ends the modal
// wait with it; Enter and Esc press the default and cancel buttons; the close box gives
// kModalCancel.
class FormDialog : public QDialog {
 public:
  FormDialog(const FormDescription& form, QWidget& window);

  void reject() override;
};

// Each call creates its own dialog, runs it in a nested event loop modal to the program's
// window (timers, global keys, the tray icon and its menu keep working), destroys it and
// gives its modal result. A call made while another dialog is open opens a second one over
// it.
int RunConfirmDialog(QWidget& window);
void RunAboutDialog(QWidget& window);

}  // namespace kelvado::qt
