#include "message_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>

#include "shell/error_text.h"
#include "shell/popup_menu.h"

namespace kelvado::qt {
namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text, QWidget* owner) {
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, owner);
  // Modal to the window alone: a box modal to the whole program would block the tray icon.
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  // Ctrl+C copies the caption and the text, as a Windows message box does, so that an
  // operator can pass an error on word for word.
  QObject::connect(new QShortcut(QKeySequence::Copy, &box), &QShortcut::activated, &box, [&box] {
    QGuiApplication::clipboard()->setText(box.windowTitle() + '\n' + box.text());
  });
  box.exec();
}

}  // namespace

QWidget& ModalOwner(QWidget& window) {
  QWidget* open = QApplication::activeModalWidget();
  return open ? *open : window;
}

void ShowErrorBox(const QString& text, QWidget& owner) {
  ShowBox(QMessageBox::Critical, text, &ModalOwner(owner));
}

void ShowNotice(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(kApplicationTitle), text,
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void ShowAlreadyRunningBox() {
  ShowBox(QMessageBox::Information, QString::fromUtf8(kAlreadyRunningText), nullptr);
}

}  // namespace kelvado::qt
