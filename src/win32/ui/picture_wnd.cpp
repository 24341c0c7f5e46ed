/*
 * Shows a named picture in a STATIC icon control. Each place() loads the icon at the side scaled
 * for the screen, gives it to the control and destroys the previous one, so at most one icon is
 * owned at a time; the destructor frees it.
 */
#include "ui/picture_wnd.h"

#include "settings/form_layout.h"
#include "ui/artwork.h"

namespace kelvado::win32 {

PictureWnd::PictureWnd(HWND parent, std::string picture) : picture_(std::move(picture)) {
  create(L"STATIC", WS_CHILD | WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL, 0, parent);
}

PictureWnd::~PictureWnd() {
  if (icon_) DestroyIcon(icon_);
}

void PictureWnd::place(const RECT& bounds, int ppi) {
  const int side = ScaleToScreen(kPictureSize, ppi);
  const HICON icon = LoadPicture(picture_, side);
  SendMessageW(hwnd(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  // The old icon is destroyed only after the control holds the new one, so the control never
  // refers to a destroyed icon.
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
  setBounds({bounds.left, bounds.top, bounds.left + side, bounds.top + side});
}

}  // namespace kelvado::win32
