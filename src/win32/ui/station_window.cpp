/*
 * The station form window. Constructing it binds the station settings to the controls, taking each
 * widget's action from handlers_ by name, and makes the close box press the save button. The
 * destructor clears alive_, so callbacks kept by the binding can tell that the window is gone.
 */
#include "ui/station_window.h"

#include "station/station_form.h"
#include "ui/form_bindings.h"

namespace kelvado::win32 {

namespace {

constexpr const char* kSaveButton = "btStationSave";

}  // namespace

StationWindow::StationWindow(StationSettings& settings, FormHandlers handlers)
    : FormWnd(StationForm()), handlers_(std::move(handlers)) {
  BindForm(
      *this, settings.controls(),
      [this](const std::string& widget) -> std::function<void()> {
        // A widget without a handler gets an empty action.
        if (!handlers_.contains(widget)) return {};
        return [this, widget] { handlers_.at(widget)(); };
      },
      alive_);
  onClose = [this] { pressButton(kSaveButton); };
}

StationWindow::~StationWindow() {
  *alive_ = false;
}

}  // namespace kelvado::win32
