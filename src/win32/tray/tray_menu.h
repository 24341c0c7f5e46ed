#pragma once

#include <windows.h>

#include <vector>

#include "shell/popup_menu.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// The tray's pop-up menu, drawn from core's entries as they stand when it opens: the
// 16×16 images, the shortcut texts at the right, separators, greyed entries, and the check
// mark of a checked entry in the image column. Either mouse button chooses an entry. The
// menu's hidden owner window draws the images, so their transparency shows on every system.
class TrayMenu : public Wnd {
 public:
  TrayMenu();
  ~TrayMenu() override;

  // Opens the menu with its top-left corner at (x, y), moved by the system where it would
  // not fit on the screen, and waits for a choice: the chosen entry's index, or -1.
  int choose(const std::vector<MenuEntry>& entries, int x, int y);

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HMENU build(const std::vector<MenuEntry>& entries) const;

  int image_size_;
  std::vector<HICON> images_;  // by core's menu image index
};

}  // namespace kelvado::win32
