#pragma once

namespace kelvado::qt {

// A Wayland session: the desktop says so, or a Wayland display is there. X11 key grabs then
// act only while an X11 program has the focus.
bool WaylandSession();

// In a Wayland session with XWayland, draws through XWayland unless the user chose a Qt
// platform: window placement, the menu's place beside the pointer and, without the desktop's
// shortcut portal, the key grabs are X11 features. Call before the QApplication exists.
void PreferXWayland();

}  // namespace kelvado::qt
