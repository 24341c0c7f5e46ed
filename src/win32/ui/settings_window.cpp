/*
 * The main window. It routes hot keys, notices posted from other threads and the end of the
 * session to its callbacks. bind() ties the form's controls to a settings record and looks up each
 * widget's handler by name.
 */
#include "ui/settings_window.h"

#include "settings/form_description.h"
#include "ui/form_bindings.h"

namespace kelvado::win32 {

SettingsWindow::SettingsWindow() : FormWnd(SettingsForm()), form_window_(*this) {}

SettingsWindow::~SettingsWindow() {
  *alive_ = false;
}

void SettingsWindow::bind(SettingsRecord& record, SettingsHandlers handlers) {
  handlers_ = std::move(handlers);
  BindForm(
      *this, record.controls(),
      [this](const std::string& widget) -> std::function<void()> {
        // SettingsHandlerOf maps a widget name to a member pointer into SettingsHandlers. A widget
        // with no mapping gets an empty action.
        const SettingsHandler handler = SettingsHandlerOf(widget);
        if (!handler) return {};
        return [this, handler] {
          // The member is looked up in handlers_ on each call, so an unset handler does nothing
          // and handlers stored by a later bind() take effect.
          if (handlers_.*handler) (handlers_.*handler)();
        };
      },
      alive_);
  onClose = [this] {
    if (handlers_.closeRequest) handlers_.closeRequest();
  };
}

LRESULT SettingsWindow::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HOTKEY:
      if (onHotKey) onHotKey(static_cast<int>(wparam));
      return 0;
    case kWatchdogReleased:
      if (onWatchdogReleased) onWatchdogReleased(static_cast<uint64_t>(wparam));
      return 0;
    case kControlRequests:
      if (onControlRequests) onControlRequests();
      return 0;
    case WM_QUERYENDSESSION:
      // The window always agrees that the session may end. The work is done in WM_ENDSESSION, and
      // only when wparam says the session really ends.
      return TRUE;
    case WM_ENDSESSION:
      if (wparam && onEndSession) onEndSession();
      return 0;
    default:
      return FormWnd::onMessage(message, wparam, lparam);
  }
}

}  // namespace kelvado::win32
