#pragma once

#include <memory>

#include "shell/station_handlers.h"
#include "station/station_settings.h"
#include "ui/form_wnd.h"

namespace kelvado::win32 {

// The "Станция" window, built from StationForm() and bound both ways to the station's
// settings; each operator action runs its handler. Its close box saves as its button does.
class StationWindow : public FormWnd {
 public:
  StationWindow(StationSettings& settings, FormHandlers handlers);
  ~StationWindow() override;

 private:
  FormHandlers handlers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvado::win32
