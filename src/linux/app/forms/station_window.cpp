/*
 * Builds the station window from its form description, binds its controls both ways to the station
 * settings through the child `bindings_` object that every connection hangs on, and turns a close
 * from the window system into the save handler.
 */
#include "station_window.h"

#include <QCloseEvent>

#include "control_bindings.h"
#include "form_builder.h"
#include "form_metrics.h"
#include "station/station_form.h"

namespace kelvado::qt {

StationWindow::StationWindow(StationSettings& settings, FormHandlers handlers)
    : handlers_(std::move(handlers)), bindings_(new QObject(this)) {
  BuildForm(StationForm(), *this, ScreenPixelsPerInch());
  BindForm(*this, settings.controls(), handlers_, *bindings_);
}

StationWindow::~StationWindow() {
  // Nothing the widgets do while they are torn down reaches the settings.
  delete bindings_;
}

void StationWindow::closeEvent(QCloseEvent* event) {
  // The program's own close() is not spontaneous and closes the window; the close box is, and
  // leaves the window open unless the save handler closes it.
  if (!event->spontaneous()) {
    event->accept();
    return;
  }
  event->ignore();
  if (const auto save = handlers_.find("btStationSave"); save != handlers_.end()) save->second();
}

}  // namespace kelvado::qt
