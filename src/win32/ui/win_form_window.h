#pragma once

#include "settings/form_window.h"
#include "ui/form_wnd.h"

namespace kelvado::win32 {

// A form window as the settings storage sees it, through the window system's own placement
// (GetWindowPlacement, SetWindowPlacement) and metrics. Applying a placement with the show
// command "hide" leaves a hidden window hidden.
class WinFormWindow : public FormWindow {
 public:
  explicit WinFormWindow(FormWnd& form);

  WindowPlacement placement() override;
  void setPlacement(const WindowPlacement& placement) override;
  bool visible() override;
  bool minimizedMainWindow() override;

  int32_t screenWidth() override;
  int32_t screenHeight() override;
  int32_t pixelsPerInch() override;
  int32_t borderWidth() override;
  int32_t borderHeight() override;

  int32_t left() override;
  int32_t top() override;
  int32_t width() override;
  int32_t height() override;

  int32_t color() override { return form_.color(); }
  void setColor(int32_t color) override { form_.setColor(color); }
  FormFont font() override { return form_.windowFont(); }
  void setFont(const FormFont& font) override { form_.setWindowFont(font); }

 private:
  RECT frame() const;

  FormWnd& form_;
};

}  // namespace kelvado::win32
