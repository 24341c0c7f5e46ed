/*
 * Runs described forms as dialogs modal to their window; their buttons end them with their modal
 * results.
 */
#include "form_dialog.h"

#include <QPushButton>

#include "dialogs/dialog_descriptions.h"
#include "form_builder.h"
#include "form_metrics.h"
#include "message_boxes.h"

namespace kelvado::qt {

FormDialog::FormDialog(const FormDescription& form, QWidget& window) : QDialog(&window) {
  BuildForm(form, *this, ScreenPixelsPerInch());
  // Modal to the window alone: a dialog modal to the whole program would block the tray icon.
  setWindowModality(Qt::WindowModal);
  for (const WidgetDescription& widget : form.widgets) {
    // A button whose modal result is 0 stays an ordinary button and does not close the dialog.
    if (widget.modalResult == 0) continue;
    auto* button = findChild<QPushButton*>(QString::fromStdString(widget.name));
    connect(button, &QPushButton::clicked, this,
            [this, result = widget.modalResult] { done(result); });
  }
}

// Esc and the close box both come through reject, so they end with kModalCancel instead of
// QDialog's Rejected.
void FormDialog::reject() {
  done(kModalCancel);
}

int RunConfirmDialog(QWidget& window) {
  // The dialog lives on the stack and is destroyed when exec() returns.
  FormDialog dialog(ConfirmDialog(), ModalOwner(window));
  return dialog.exec();
}

void RunAboutDialog(QWidget& window) {
  FormDialog dialog(AboutDialog(), ModalOwner(window));
  dialog.exec();
}

}  // namespace kelvado::qt
