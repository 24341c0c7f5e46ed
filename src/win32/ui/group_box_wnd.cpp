/*
 * Draws a captioned group frame as a child window of its own registered class, which paints
 * everything itself in WM_PAINT. The constructor keeps the face colour and a solid brush of it.
 * place() scales the corner radius to the screen's pixels per inch, and the next paint uses the
 * new radius. Its controls get the same brush through childBackground, which also sets the DC's
 * background colour to match, so their backgrounds blend with the inside of the frame. The font
 * arrives by WM_SETFONT and is used for the caption; without one the stock GUI font is used.
 */
#include "ui/group_box_wnd.h"

#include "settings/form_layout.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

GroupBoxWnd::GroupBoxWnd(HWND parent, COLORREF face)
    : face_color_(face), face_(CreateSolidBrush(face)) {
  create(RegisterOwnClass(L"KelvadoGroupBox", CS_HREDRAW | CS_VREDRAW),
         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent);
}

GroupBoxWnd::~GroupBoxWnd() {
  DeleteObject(face_);
}

void GroupBoxWnd::place(const RECT& bounds, int ppi) {
  corner_radius_ = ScaleToScreen(kGroupCornerRadius, ppi);
  setBounds(bounds);
}

HBRUSH GroupBoxWnd::childBackground(HDC dc) {
  SetBkColor(dc, face_color_);
  return face_;
}

LRESULT GroupBoxWnd::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      // lparam is the redraw flag of WM_SETFONT. Only when it is set is the window invalidated,
      // with erasing.
      if (lparam) InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd(), &ps);
      paint(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    default:
      return Wnd::onMessage(message, wparam, lparam);
  }
}

void GroupBoxWnd::paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd(), &client);
  // Outside the corners lies the window's own face, as it gives it to its controls.
  const auto outside = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd()), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(hwnd())));
  // When the parent answers WM_CTLCOLORSTATIC with no brush, the system button face is used
  // instead.
  FillRect(dc, &client, outside ? outside : GetSysColorBrush(COLOR_BTNFACE));
  // This is read before any text settings change, so the caption keeps whatever colour the
  // parent's WM_CTLCOLORSTATIC handler set on this DC.
  const COLORREF text_color = GetTextColor(dc);

  const HGDIOBJ old_font = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // The top edge runs through the middle of the caption; an etched line: highlight one pixel
  // to the lower right of the shadow.
  RECT frame = client;
  // Example: a font 16 pixels high puts the frame's top 8 pixels down, level with the middle of
  // the caption.
  frame.top += metrics.tmHeight / 2;
  // RoundRect takes the corner ellipse's width and height, so each is twice the radius.
  const int diameter = 2 * corner_radius_;
  const HGDIOBJ old_brush = SelectObject(dc, face_);
  const HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  const HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old_pen = SelectObject(dc, highlight);
  // This is drawn while the face brush is selected, so it fills the frame's interior with the face
  // colour as well as tracing the highlight.
  RoundRect(dc, frame.left + 1, frame.top + 1, frame.right, frame.bottom, diameter, diameter);
  // The null brush makes the second rectangle an outline only, keeping the fill and highlight just
  // drawn.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, shadow);
  RoundRect(dc, frame.left, frame.top, frame.right - 1, frame.bottom - 1, diameter, diameter);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  // The pens are deleted only after the old pen has been selected back, because GDI does not
  // delete an object still selected into a DC.
  DeleteObject(highlight);
  DeleteObject(shadow);

  const std::wstring caption = Widen(text());
  if (!caption.empty()) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    const int padding = metrics.tmAveCharWidth / 2 + 1;
    // The caption is centred horizontally with `padding` added on each side. Example: client width
    // 200, text 60 wide, average character width 6: padding is 4, left is 66 and right is 134.
    RECT area = {(client.right - size.cx) / 2 - padding, 0, 0, metrics.tmHeight};
    area.right = area.left + size.cx + 2 * padding;
    SetBkColor(dc, face_color_);
    SetTextColor(dc, text_color);
    // OPAQUE fills behind the glyphs with face_color_, so the frame line does not show through the
    // caption.
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, caption.c_str(), -1, &area, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The old font goes back into the DC before EndPaint releases it.
  SelectObject(dc, old_font);
}

}  // namespace kelvado::win32
