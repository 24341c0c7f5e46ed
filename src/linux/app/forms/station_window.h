#pragma once

#include <QWidget>

#include "shell/station_handlers.h"
#include "station/station_settings.h"

namespace kelvado::qt {

// The "Станция" window, built from StationForm() and bound both ways to the station's
// settings; each operator action runs its handler. Its close box saves as its button does.
class StationWindow : public QWidget {
 public:
  StationWindow(StationSettings& settings, FormHandlers handlers);
  ~StationWindow() override;
  StationWindow(const StationWindow&) = delete;
  StationWindow& operator=(const StationWindow&) = delete;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  FormHandlers handlers_;
  QObject* bindings_;  // the context of every binding's connections
};

}  // namespace kelvado::qt
