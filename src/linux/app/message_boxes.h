#pragma once

#include <QString>
#include <QWidget>

namespace kelvado::qt {

// The error message box: the application title, the text, the stop icon and OK. Modal to
// the program's window `owner`; timers, global keys, the tray icon and its menu keep working
// while it is open.
void ShowErrorBox(const QString& text, QWidget& owner);

// What a new dialog or box is modal to: the dialog open already, else the window.
QWidget& ModalOwner(QWidget& window);

// A notice that holds nothing up: the application title, the text, the information icon
// and OK, in a window of its own that goes when answered.
void ShowNotice(const QString& text);

// Told by a second copy of the keyer before it ends.
void ShowAlreadyRunningBox();

}  // namespace kelvado::qt
