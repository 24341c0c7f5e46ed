/*
 * Detects a Wayland session from the environment and, before Qt starts, points Qt at its X11
 * backend when XWayland is there.
 */
#include "desktop_session.h"

#include <QByteArray>
#include <QtGlobal>

namespace kelvado::qt {

bool WaylandSession() {
  return qgetenv("XDG_SESSION_TYPE") == "wayland" ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PreferXWayland() {
  if (WaylandSession() && !qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace kelvado::qt
