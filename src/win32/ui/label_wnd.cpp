/*
 * Wraps the system STATIC control as a text label whose style comes from a LabelStyle. A shadowed
 * label becomes owner-drawn and is painted in onDrawItem, using the alignment flags that
 * drawFormat derives. Other labels are drawn by the control itself, and onControlColor gives them
 * a transparent background and the optional text colour. place() sizes a label given an empty
 * rectangle to its text with fitToText, measured in the control's font.
 */
#include "ui/label_wnd.h"

#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

DWORD AlignmentStyle(const LabelStyle& style) {
  // Shadow takes precedence over alignment. An owner-drawn label ignores the SS_ alignment styles,
  // and drawFormat supplies the alignment when drawing.
  if (style.shadow) return SS_OWNERDRAW;
  if (style.centred) return SS_CENTER;
  return style.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

}  // namespace

LabelWnd::LabelWnd(HWND parent, LabelStyle style) : style_(style) {
  create(L"STATIC", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | AlignmentStyle(style), 0, parent);
}

UINT LabelWnd::drawFormat() const {
  UINT format = DT_NOPREFIX | (style_.centred ? DT_CENTER : DT_LEFT);
  // Centred text wraps as well, matching SS_CENTER, which wraps words.
  if (style_.wordWrap || style_.centred) format |= DT_WORDBREAK;
  return format;
}

void LabelWnd::place(const RECT& bounds, int) {
  setBounds(bounds);
  // Only a zero-size rectangle counts as having no size. The position is kept and the size is
  // replaced by the text's.
  if (bounds.right == bounds.left && bounds.bottom == bounds.top) fitToText();
}

void LabelWnd::fitToText() {
  const HDC dc = GetDC(hwnd());
  const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring caption = Widen(text());
  RECT size = {0, 0, 0, 0};
  // With DT_CALCRECT and no DT_WORDBREAK, only explicit line breaks start new lines. The rectangle
  // receives the text's width and height.
  DrawTextW(dc, caption.c_str(), -1, &size, DT_CALCRECT | DT_NOPREFIX);
  // A last glyph that reaches past its advance would be cut off.
  ABC last = {};
  if (!caption.empty() && GetCharABCWidthsW(dc, caption.back(), caption.back(), &last) &&
      last.abcC < 0)
    size.right -= last.abcC;
  SelectObject(dc, previous);
  ReleaseDC(hwnd(), dc);
  RECT place = bounds();
  place.right = place.left + size.right;
  place.bottom = place.top + size.bottom;
  setBounds(place);
}

HBRUSH LabelWnd::onControlColor(HDC dc) {
  // Transparent mode lets the text sit on whatever background the container supplies.
  SetBkMode(dc, TRANSPARENT);
  if (style_.textColor) SetTextColor(dc, *style_.textColor);
  return nullptr;
}

bool LabelWnd::onDrawItem(const DRAWITEMSTRUCT& item) {
  // Drawn on the container's face, which the label asks for as any static control does.
  const auto face = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd()), WM_CTLCOLORSTATIC,
                                                          reinterpret_cast<WPARAM>(item.hDC),
                                                          reinterpret_cast<LPARAM>(hwnd())));
  RECT area = item.rcItem;
  // If the parent gives no brush, the area is left unpainted.
  if (face) FillRect(item.hDC, &area, face);
  const std::wstring caption = Widen(text());
  const COLORREF text_color = GetTextColor(item.hDC);
  SetBkMode(item.hDC, TRANSPARENT);
  RECT shadow = area;
  // The highlight copy is drawn first, one pixel up and to the left. The text is then drawn over
  // it in the DC's colour, so only the highlight's upper-left fringe shows.
  OffsetRect(&shadow, -1, -1);
  SetTextColor(item.hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawTextW(item.hDC, caption.c_str(), -1, &shadow, drawFormat());
  SetTextColor(item.hDC, text_color);
  DrawTextW(item.hDC, caption.c_str(), -1, &area, drawFormat());
  return true;
}

}  // namespace kelvado::win32
