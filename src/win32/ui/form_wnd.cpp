/*
 * Builds and runs a top-level form window from a FormDescription. The constructor registers the
 * form in a process-wide list, creates each described control under its parent, orders the
 * controls for Tab, adds tool tips and lays everything out at the window's DPI; layout runs again
 * on a DPI change and on a new window font. The form paints its background with a brush it may own
 * and gives child controls the same face and text colour. Enter and Esc map to the default and
 * cancel buttons, and the focus is kept across deactivation. TranslateKeyboard sends keyboard
 * messages from any message loop to the form that holds the target window.
 */
#include "ui/form_wnd.h"

#include <commctrl.h>

#include <algorithm>

#include "settings/form_colors.h"
#include "settings/form_layout.h"
#include "ui/form_controls.h"
#include "ui/push_button_wnd.h"
#include "ui/spin_edit_wnd.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// Ordinary controls count up from here, leaving the low ids IDOK and IDCANCEL to the default and
// cancel buttons.
constexpr int kFirstControlId = 100;

// A function-local static, so the list exists before the first form registers; each form stays in
// it from construction to destruction.
std::vector<FormWnd*>& LiveForms() {
  static std::vector<FormWnd*> forms;
  return forms;
}

DWORD FrameStyle(BorderStyle border) {
  const DWORD common = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // A tool window is a pop-up without a minimize box; any other border gives an overlapped window
  // that can be minimized.
  return border == BorderStyle::ToolWindow ? WS_POPUP | common
                                           : WS_OVERLAPPED | WS_MINIMIZEBOX | common;
}

DWORD FrameExStyle(BorderStyle border) {
  // WS_EX_CONTROLPARENT lets dialog navigation step into controls that hold controls of their own,
  // such as group boxes.
  return WS_EX_CONTROLPARENT | (border == BorderStyle::ToolWindow ? WS_EX_TOOLWINDOW : 0);
}

RECT ToRect(const WindowRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

COLORREF ToColorRef(const ShownColor& shown) {
  // A system colour is read when it is converted, so it follows the current system scheme at that
  // moment.
  if (shown.kind == ShownColor::Kind::System) return GetSysColor(shown.systemIndex);
  return RGB(shown.red, shown.green, shown.blue);
}

}  // namespace

FormWnd::FormWnd(const FormDescription& form) : form_(form) {
  // The style lacks WS_VISIBLE, so the form starts hidden.
  create(RegisterOwnClass(L"KelvadoForm", CS_DBLCLKS), FrameStyle(form.border),
         FrameExStyle(form.border), nullptr, 0, Widen(form.caption).c_str());
  LiveForms().push_back(this);
  // Only the font's description is kept here; layout creates the font handle itself.
  window_font_ = DescribedFormFont(form.font);
  // setColor runs before build, so face_ already exists when the controls first ask for their
  // background.
  setColor(kClBtnFace);
  text_color_ = GetSysColor(COLOR_WINDOWTEXT);
  build();
  // A described position is set now and kept by layout's SWP_NOMOVE; a centred form is placed
  // inside layout, once its size is known.
  if (!form.screenCentre) {
    SetWindowPos(hwnd(), nullptr, form.left, form.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  layout(static_cast<int>(GetDpiForWindow(hwnd())));
}

FormWnd::~FormWnd() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  controls_.clear();
  // A system colour brush is not the form's to delete, so only a brush made by setColor is
  // deleted.
  if (face_owned_) DeleteObject(face_);
}

void FormWnd::build() {
  int next_id = kFirstControlId;
  for (const WidgetDescription& widget : form_.widgets) {
    // A parent must come before its children in the description: by_name_.at throws
    // std::out_of_range for a parent that has not been built yet.
    const HWND parent = widget.parent.empty() ? hwnd() : by_name_.at(widget.parent)->hwnd();
    int id = next_id++;
    // The id counter advances even for the default and cancel buttons. A widget named as both gets
    // IDOK.
    if (widget.name == form_.defaultButton) {
      id = IDOK;
    } else if (widget.name == form_.cancelButton) {
      id = IDCANCEL;
    }
    auto control = MakeControl(widget, parent, id, widget.name == form_.defaultButton);
    by_name_[widget.name] = control.get();
    controls_.emplace_back(&widget, std::move(control));
  }
  // Tab follows the order of the windows among their siblings.
  for (const WidgetDescription* widget : TabOrder(form_)) {
    // Sending each window to the bottom in turn leaves the siblings in TabOrder's order, first at
    // the top.
    SetWindowPos(by_name_.at(widget->name)->hwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  addToolTips();
}

void FormWnd::addToolTips() {
  for (const auto& [widget, control] : controls_) {
    if (widget->hint.empty()) continue;
    // The tool-tip window is created only when the first widget with a hint is found.
    if (!tool_tips_) {
      tool_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, hwnd(),
                                   nullptr, ProgramInstance(), nullptr);
    }
    std::wstring tip = Widen(widget->hint);
    std::vector<HWND> parts = {control->hwnd()};
    // A spin edit's arrows show the same tip as its field.
    if (auto* spin = dynamic_cast<SpinEditWnd*>(control.get())) parts.push_back(spin->arrows());
    for (HWND part : parts) {
      TOOLINFOW tool = {};
      tool.cbSize = sizeof tool;
      // With TTF_IDISHWND, uId is the tool's window handle; TTF_SUBCLASS lets the tool tip see
      // that window's mouse messages itself.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = hwnd();
      tool.uId = reinterpret_cast<UINT_PTR>(part);
      tool.lpszText = tip.data();
      SendMessageW(tool_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
}

void FormWnd::layout(int ppi) {
  ppi_ = ppi;
  window_font_handle_ = WindowFont(window_font_, form_.font, ppi);
  // Fonts of their own are made again at the new ppi on each layout.
  own_fonts_.clear();
  for (const auto& [widget, control] : controls_) {
    HFONT font = window_font_handle_.get();
    // A widget with its own face gets its own font, kept in own_fonts_ until the next layout;
    // every other control shares the window font.
    if (!widget->font.face.empty()) {
      own_fonts_[widget->name] = DescribedFont(widget->font, ppi);
      font = own_fonts_[widget->name].get();
    }
    control->setFont(font);
    control->place(ToRect(ScaledPlace(*widget, ppi)), ppi);
  }
  RECT frame = {0, 0, ScaleToScreen(form_.clientWidth, ppi),
                ScaleToScreen(form_.clientHeight, ppi)};
  // The frame is the system's, at the scale of the screen the window is on.
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)),
                           GetDpiForWindow(hwnd()));
  SetWindowPos(hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring comes after the resize so that it uses the final frame size.
  if (form_.screenCentre) placeOnScreen();
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void FormWnd::placeOnScreen() {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  // MONITOR_DEFAULTTOPRIMARY makes a window that is on no monitor centre on the primary one.
  GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame;
  GetWindowRect(hwnd(), &frame);
  const RECT& screen = monitor.rcMonitor;
  // Example: a 1920-pixel-wide monitor and a 400-pixel-wide frame give a left edge of 760.
  SetWindowPos(hwnd(), nullptr,
               screen.left + (screen.right - screen.left - (frame.right - frame.left)) / 2,
               screen.top + (screen.bottom - screen.top - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWnd::setColor(int32_t color) {
  color_ = color;
  const ShownColor shown = ColorShown(color);
  // clNone and other colours that show nothing keep the brush shown, though color_ still records
  // the value given.
  if (shown.kind == ShownColor::Kind::Nothing) return;
  if (face_owned_) DeleteObject(face_);
  face_color_ = ToColorRef(shown);
  // Only a standard RGB colour gets a brush of the form's own; a system colour uses the shared
  // system brush.
  face_owned_ = shown.kind == ShownColor::Kind::Standard;
  face_ = face_owned_ ? CreateSolidBrush(face_color_) : GetSysColorBrush(shown.systemIndex);
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void FormWnd::setWindowFont(const FormFont& font) {
  window_font_ = font;
  const ShownColor shown = ColorShown(font.color);
  // The text colour changes only when the font's colour shows something; layout then remakes the
  // fonts and reflows.
  if (shown.kind != ShownColor::Kind::Nothing) text_color_ = ToColorRef(shown);
  layout(ppi_);
}

HBRUSH FormWnd::childBackground(HDC dc) {
  // Children draw on the form's face colour with its text colour, and the returned brush fills
  // their backgrounds.
  SetBkColor(dc, face_color_);
  SetTextColor(dc, text_color_);
  return face_;
}

void FormWnd::pressButton(const std::string& name) {
  const auto found = by_name_.find(name);
  if (found == by_name_.end()) return;
  if (auto* button = dynamic_cast<PushButtonWnd*>(found->second)) button->click();
}

int FormWnd::defaultButtonId() const {
  const HWND focus = GetFocus();
  // A push button that has the focus inside this form is the default button for Enter while it is
  // focused.
  if (dynamic_cast<PushButtonWnd*>(Wnd::FromHandle(focus)) && IsChild(hwnd(), focus))
    return GetDlgCtrlID(focus);
  // Without a focused push button, IDOK stands for the described default button; 0 means the form
  // has none.
  return by_name_.count(form_.defaultButton) ? IDOK : 0;
}

// As a dialog does: the focus is kept while another window is active and given back, or
// given to the first tab stop.
void FormWnd::activated(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    // Only a focus inside this form is saved, so activating another window never steals a foreign
    // handle.
    if (focus && IsChild(hwnd(), focus)) saved_focus_ = focus;
    return;
  }
  // The saved control is reused only while it still exists and is visible; otherwise the first tab
  // stop takes the focus.
  HWND focus = saved_focus_ && IsWindow(saved_focus_) && IsWindowVisible(saved_focus_)
                   ? saved_focus_
                   : GetNextDlgTabItem(hwnd(), nullptr, FALSE);
  if (focus) SetFocus(focus);
}

LRESULT FormWnd::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd(), &client);
      // Returning 1 tells the system the background is already erased.
      FillRect(reinterpret_cast<HDC>(wparam), &client, face_);
      return 1;
    }
    case WM_CLOSE:
      // The message is not passed on, so the window is not destroyed here; onClose decides what
      // closing means.
      if (onClose) onClose();
      return 0;
    case DM_GETDEFID: {
      const int id = defaultButtonId();
      // IsDialogMessage asks for this id when Enter is pressed; DC_HASDEFID in the high word marks
      // the id as valid.
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_COMMAND:
      // Enter and Esc when no control stands for IDOK or IDCANCEL itself.
      if (LOWORD(wparam) == IDOK) pressButton(form_.defaultButton);
      if (LOWORD(wparam) == IDCANCEL) pressButton(form_.cancelButton);
      return 0;
    case WM_ACTIVATE:
      activated(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED: {
      // HIWORD holds the new DPI; the window is laid out first and then moved to the system's
      // suggested position, keeping the size layout chose.
      layout(HIWORD(wparam));
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      return Wnd::onMessage(message, wparam, lparam);
  }
}

bool FormWnd::TranslateKeyboard(MSG& message) {
  // Anything but keyboard messages goes straight back to the caller to be dispatched.
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (FormWnd* form : LiveForms()) {
    const HWND window = form->hwnd();
    // The first form that is or contains the target window handles it; IsDialogMessageW returning
    // nonzero means the message was consumed.
    if (window && (message.hwnd == window || IsChild(window, message.hwnd)))
      return IsDialogMessageW(window, &message) != FALSE;
  }
  return false;
}

}  // namespace kelvado::win32
