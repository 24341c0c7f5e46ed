#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/form_description.h"
#include "settings/form_window.h"
#include "ui/fonts.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// A top-level window built from its description: frame, caption, fixed client size, font,
// colour, and its controls in their places, laid out at the pixels per inch of the screen it
// is on and again when it moves to a screen of another scale. Tab walks the controls in the
// described order; Enter presses the focused push button or the default button, Esc the
// cancel button, whatever control has the focus; the first tab stop has the focus when the
// window first becomes active. The window is made hidden at its design place, or centred on
// the screen when so described.
class FormWnd : public Wnd {
 public:
  explicit FormWnd(const FormDescription& form);
  ~FormWnd() override;

  const FormDescription& description() const { return form_; }
  // The control of a described widget; null when there is none of that name and type.
  template <typename Control>
  Control* control(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : dynamic_cast<Control*>(found->second);
  }

  int ppi() const { return ppi_; }
  // Lays the window and its controls out anew at `ppi`: sizes, places and fonts.
  void layout(int ppi);

  // The window's colour and font, as the settings file knows them: kept as given, and shown
  // where they show anything (clNone leaves the colour shown as it is).
  int32_t color() const { return color_; }
  void setColor(int32_t color);
  const FormFont& windowFont() const { return window_font_; }
  void setWindowFont(const FormFont& font);

  // Runs what pressing the named button runs.
  void pressButton(const std::string& name);

  // The close box, Alt+F4 and the window menu's close; without a handler they do nothing.
  std::function<void()> onClose;

  // Keyboard navigation (Tab, Enter, Esc, arrows) for the forms: every message loop offers
  // each message here first and dispatches it only when this gives false.
  static bool TranslateKeyboard(MSG& message);

 protected:
  LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  HBRUSH childBackground(HDC dc) override;

 private:
  void build();
  void addToolTips();
  void placeOnScreen();
  int defaultButtonId() const;
  void activated(bool active);

  const FormDescription& form_;
  std::vector<std::pair<const WidgetDescription*, std::unique_ptr<Wnd>>> controls_;
  std::map<std::string, Wnd*> by_name_;
  int ppi_ = 96;
  FormFont window_font_;
  FontHandle window_font_handle_;
  std::map<std::string, FontHandle> own_fonts_;
  int32_t color_ = 0;
  HBRUSH face_ = nullptr;
  bool face_owned_ = false;
  COLORREF face_color_ = 0;
  COLORREF text_color_ = 0;
  HWND tool_tips_ = nullptr;
  HWND saved_focus_ = nullptr;
};

}  // namespace kelvado::win32
