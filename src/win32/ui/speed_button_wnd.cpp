/*
 * An owner-drawn BUTTON that tracks the mouse itself. A press captures the mouse and shows the
 * face pressed. Moving out and back in toggles the pressed look, and a release inside fires
 * onClick. Losing the capture cancels the press. onDrawItem draws a themed push-button face, or a
 * classic frame when no theme opens, and shifts the caption by a pixel while pressed.
 */
#include "ui/speed_button_wnd.h"

#include <uxtheme.h>
#include <vsstyle.h>
#include <windowsx.h>

#include <string>

#include "winapi/wide_text.h"

namespace kelvado::win32 {

SpeedButtonWnd::SpeedButtonWnd(HWND parent, int id, COLORREF text_color) : text_color_(text_color) {
  create(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, parent, id);
}

bool SpeedButtonWnd::pointerInside(LPARAM lparam) const {
  RECT client;
  GetClientRect(hwnd(), &client);
  const POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  return PtInRect(&client, point) != FALSE;
}

void SpeedButtonWnd::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  // FALSE skips erasing, because the owner draw covers the whole face.
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// The mouse is handled here and never by the button class, which would take the focus.
LRESULT SpeedButtonWnd::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    // A double click is treated as another press, so quick successive clicks each count.
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd());
      tracking_ = true;
      setPressed(true);
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) setPressed(pointerInside(lparam));
      return 0;
    case WM_LBUTTONUP: {
      // This is decided before ReleaseCapture, which sends WM_CAPTURECHANGED and clears tracking_.
      // onClick runs last, after the button's state has been reset.
      const bool clicked = tracking_ && pointerInside(lparam);
      tracking_ = false;
      setPressed(false);
      ReleaseCapture();
      if (clicked && onClick) onClick();
      return 0;
    }
    case WM_CAPTURECHANGED:
      tracking_ = false;
      setPressed(false);
      return 0;
    default:
      return Wnd::onMessage(message, wparam, lparam);
  }
}

bool SpeedButtonWnd::onDrawItem(const DRAWITEMSTRUCT& item) {
  RECT face = item.rcItem;
  if (const HTHEME theme = OpenThemeData(hwnd(), L"BUTTON")) {
    DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, pressed_ ? PBS_PRESSED : PBS_NORMAL, &face,
                        nullptr);
    CloseThemeData(theme);
  } else {
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
  }
  const std::wstring caption = Widen(text());
  // Moving the caption one pixel down and to the right makes it look pushed in.
  if (pressed_) OffsetRect(&face, 1, 1);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, text_color_);
  DrawTextW(item.hDC, caption.c_str(), -1, &face,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return true;
}

}  // namespace kelvado::win32
