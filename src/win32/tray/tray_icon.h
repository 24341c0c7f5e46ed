#pragma once

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <functional>
#include <string>

#include "shell/shell_ui.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// The notification-area icon, with a hidden window of its own that the shell talks to (a
// modal window never disables it, so the icon and its menu keep working under one). A press
// and release of the left or right button over the icon is one click, reported with the
// pointer's screen position at the release; the middle button gives no click, and a double
// click gives only the click of its first press and release. When Explorer starts again
// ("TaskbarCreated"), the icon is added again.
class TrayIcon : public Wnd {
 public:
  using ClickHandler = std::function<void(MouseButton button, int x, int y)>;

  TrayIcon(const std::string& tool_tip, ClickHandler on_click);
  ~TrayIcon() override;

  // Shows tray picture `picture` (0..4); showing the one shown costs nothing. An icon the
  // shell did not take is offered again at the next call.
  void show(int picture);
  void remove();

  int picture() const { return picture_; }
  bool added() const { return added_; }

  // What the shell sends the icon's window, and the icon's id.
  static constexpr UINT kCallbackMessage = WM_APP + 1;
  static constexpr UINT kIconId = 1;

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  enum class Pressed { None, Left, Right };

  bool notify(DWORD command);
  void mouse(UINT event);

  ClickHandler on_click_;
  std::wstring tool_tip_;
  std::array<HICON, 5> pictures_{};
  int picture_ = -1;
  bool added_ = false;
  Pressed pressed_ = Pressed::None;
  UINT taskbar_created_ = 0;
};

}  // namespace kelvado::win32
