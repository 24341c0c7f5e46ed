/*
 * Thin lines built on the STATIC control. A black-rectangle static forms the ruled line, and an
 * etched horizontal static forms a bevel kept to the bottom 2 pixels of its area.
 */
#include "ui/line_wnds.h"

namespace kelvado::win32 {

RuledLineWnd::RuledLineWnd(HWND parent) {
  create(L"STATIC", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, parent);
}

BevelWnd::BevelWnd(HWND parent) {
  create(L"STATIC", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, parent);
}

void BevelWnd::place(const RECT& area, int) {
  RECT edge = area;
  edge.top = edge.bottom - 2;
  setBounds(edge);
}

}  // namespace kelvado::win32
