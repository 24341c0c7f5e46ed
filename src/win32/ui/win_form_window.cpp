/*
 * Answers a form's window queries from the Windows API. It converts placement to and from the
 * program's WindowPlacement field by field. It also reports visibility, minimized state, screen
 * size, pixels per inch, border sizes and the outer frame. It keeps a reference to the form, so
 * the form must outlive it, and each call reads the window's current state.
 */
#include "ui/win_form_window.h"

namespace kelvado::win32 {

WinFormWindow::WinFormWindow(FormWnd& form) : form_(form) {}

WindowPlacement WinFormWindow::placement() {
  WINDOWPLACEMENT system = {};
  // GetWindowPlacement requires the length to be set before the call.
  system.length = sizeof system;
  GetWindowPlacement(form_.hwnd(), &system);
  WindowPlacement placement;
  placement.flags = static_cast<int32_t>(system.flags);
  placement.showCmd = static_cast<int32_t>(system.showCmd);
  placement.minPosition = {system.ptMinPosition.x, system.ptMinPosition.y};
  placement.maxPosition = {system.ptMaxPosition.x, system.ptMaxPosition.y};
  const RECT& normal = system.rcNormalPosition;
  // The normal position is the restored rectangle, which is kept even while the window is
  // minimized or maximized.
  placement.normalPosition = {normal.left, normal.top, normal.right, normal.bottom};
  return placement;
}

void WinFormWindow::setPlacement(const WindowPlacement& placement) {
  WINDOWPLACEMENT system = {};
  // SetWindowPlacement also requires the length to be set.
  system.length = sizeof system;
  system.flags = static_cast<UINT>(placement.flags);
  system.showCmd = static_cast<UINT>(placement.showCmd);
  system.ptMinPosition = {placement.minPosition.x, placement.minPosition.y};
  system.ptMaxPosition = {placement.maxPosition.x, placement.maxPosition.y};
  const WindowRect& normal = placement.normalPosition;
  system.rcNormalPosition = {normal.left, normal.top, normal.right, normal.bottom};
  SetWindowPlacement(form_.hwnd(), &system);
}

bool WinFormWindow::visible() {
  return IsWindowVisible(form_.hwnd()) != FALSE;
}

bool WinFormWindow::minimizedMainWindow() {
  return IsIconic(form_.hwnd()) != FALSE;
}

int32_t WinFormWindow::screenWidth() {
  // SM_CXSCREEN and SM_CYSCREEN give the primary display's size.
  return GetSystemMetrics(SM_CXSCREEN);
}

int32_t WinFormWindow::screenHeight() {
  return GetSystemMetrics(SM_CYSCREEN);
}

int32_t WinFormWindow::pixelsPerInch() {
  return form_.ppi();
}

int32_t WinFormWindow::borderWidth() {
  // Border sizes are taken at the form's own pixels per inch, not the system's.
  return GetSystemMetricsForDpi(SM_CXBORDER, static_cast<UINT>(form_.ppi()));
}

int32_t WinFormWindow::borderHeight() {
  return GetSystemMetricsForDpi(SM_CYBORDER, static_cast<UINT>(form_.ppi()));
}

// The outer window rectangle in screen coordinates, frame and caption included. A failed call
// leaves it all zeros.
RECT WinFormWindow::frame() const {
  RECT rect = {};
  GetWindowRect(form_.hwnd(), &rect);
  return rect;
}

int32_t WinFormWindow::left() {
  return frame().left;
}

int32_t WinFormWindow::top() {
  return frame().top;
}

int32_t WinFormWindow::width() {
  const RECT rect = frame();
  // Example: left 100 and right 740 give a width of 640.
  return rect.right - rect.left;
}

int32_t WinFormWindow::height() {
  const RECT rect = frame();
  return rect.bottom - rect.top;
}

}  // namespace kelvado::win32
