/*
 * Gives each program window a C++ object that receives its messages. create makes the window,
 * stores the object pointer as a window property (read back by FromHandle) and installs a subclass
 * procedure whose data is that same pointer. Procedure first offers each message to reflect, which
 * hands a control's notifications that arrive at its parent back to the control's own object. It
 * then detaches the object on WM_NCDESTROY, or else passes the message to the overridable
 * onMessage. The destructor detaches in the same way before it destroys the window.
 */
#include "ui/wnd.h"

#include <commctrl.h>

#include <set>

#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The property name under which create stores the object pointer; a window that lacks it gives
// null from FromHandle.
constexpr const wchar_t* kObjectProperty = L"Kelvado.Wnd";
// The same id must be used in SetWindowSubclass and in both RemoveWindowSubclass calls, or removal
// leaves the subclass in place.
constexpr UINT_PTR kSubclassId = 1;

}  // namespace

HINSTANCE ProgramInstance() {
  return GetModuleHandleW(nullptr);
}

const wchar_t* RegisterOwnClass(const wchar_t* name, UINT style, HBRUSH background) {
  // A name is recorded before it is registered, so a second call with the same name returns at
  // once, whatever the first registration gave.
  static std::set<std::wstring> registered;
  if (registered.insert(name).second) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = style;
    // Messages sent while CreateWindowExW runs, before create installs the subclass, go to
    // DefWindowProcW; later ones reach the Wnd.
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = ProgramInstance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = background;
    window_class.lpszClassName = name;
    RegisterClassExW(&window_class);
  }
  return name;
}

Wnd::~Wnd() {
  // Detaching comes before DestroyWindow, so the WM_DESTROY and WM_NCDESTROY it sends never reach
  // an object whose derived part is already gone.
  if (!hwnd_) return;
  // A local copy is needed because hwnd_ is cleared before the window is destroyed.
  const HWND hwnd = hwnd_;
  RemoveWindowSubclass(hwnd, Procedure, kSubclassId);
  RemovePropW(hwnd, kObjectProperty);
  hwnd_ = nullptr;
  DestroyWindow(hwnd);
}

Wnd* Wnd::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<Wnd*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

void Wnd::create(const wchar_t* window_class, DWORD style, DWORD ex_style, HWND parent, int id,
                 const wchar_t* text) {
  // For a child window the menu parameter carries the control id, which WM_COMMAND and WM_NOTIFY
  // report; a top-level window gets no menu.
  const HMENU menu_or_id =
      (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
  // The window starts at the origin with no size; setBounds or place sizes it later.
  hwnd_ = CreateWindowExW(ex_style, window_class, text, style, 0, 0, 0, 0, parent, menu_or_id,
                          ProgramInstance(), nullptr);
  // On failure hwnd_ stays null and no property or subclass is set, so the destructor does
  // nothing.
  if (!hwnd_) return;
  SetPropW(hwnd_, kObjectProperty, this);
  SetWindowSubclass(hwnd_, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Wnd::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR data) {
  // `data` is the `this` that create passed to SetWindowSubclass.
  auto* self = reinterpret_cast<Wnd*>(data);
  LRESULT result = 0;
  // Reflection runs before onMessage, so a notification that a control handles never reaches its
  // parent's onMessage.
  if (self->reflect(message, wparam, lparam, result)) return result;
  if (message == WM_NCDESTROY) {
    // The window goes by itself (its parent was destroyed): the object lets it go.
    RemoveWindowSubclass(hwnd, Procedure, kSubclassId);
    RemovePropW(hwnd, kObjectProperty);
    // With hwnd_ null, the destructor later skips DestroyWindow on a handle that no longer exists.
    self->hwnd_ = nullptr;
    // The subclass is already removed, so DefSubclassProc passes WM_NCDESTROY on to the class
    // procedure, and onMessage does not see it.
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  return self->onMessage(message, wparam, lparam);
}

bool Wnd::reflect(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      // lparam is zero for menu and accelerator commands, so FromHandle gives null and the message
      // goes on to onMessage.
      Wnd* control = FromHandle(reinterpret_cast<HWND>(lparam));
      // The check against `this` keeps a window from answering its own WM_COMMAND as if it were
      // reflected; HIWORD(wparam) is the notification code.
      if (control && control != this && control->onCommand(HIWORD(wparam))) {
        result = 0;
        return true;
      }
      return false;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      Wnd* control = FromHandle(header->hwndFrom);
      return control && control != this && control->onNotify(*header, result);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      Wnd* control = FromHandle(item->hwndItem);
      if (!control || control == this || !control->onDrawItem(*item)) return false;
      // TRUE tells the system that the item was drawn.
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // The container sets the face and text colours, then the control may set its own.
      const auto dc = reinterpret_cast<HDC>(wparam);
      // Example: the container gives brush B and the control returns null, so B answers; if the
      // control returns C, C answers; if both are null, the message goes on unhandled.
      HBRUSH brush = childBackground(dc);
      Wnd* control = FromHandle(reinterpret_cast<HWND>(lparam));
      if (control && control != this) {
        if (HBRUSH own = control->onControlColor(dc)) brush = own;
      }
      if (!brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    default:
      return false;
  }
}

LRESULT Wnd::onMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return defaultProcedure(message, wparam, lparam);
}

LRESULT Wnd::defaultProcedure(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(hwnd_, message, wparam, lparam);
}

std::string Wnd::text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  // One extra character leaves room for the terminating null; the resize keeps only what
  // GetWindowTextW copied, which may be less than the length asked for.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
  return Narrow(text);
}

void Wnd::setText(const std::string& text) {
  SetWindowTextW(hwnd_, Widen(text).c_str());
}

void Wnd::setFont(HFONT font) {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Wnd::setBounds(const RECT& bounds) {
  // RECT edges become a size: {10,20,110,50} places a 100×30 window at (10,20), leaving z-order
  // and activation as they were.
  SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Wnd::bounds() const {
  RECT rect = {};
  GetWindowRect(hwnd_, &rect);
  // The two corners are mapped as two POINTs from screen coordinates into the parent's client
  // area.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Wnd::setVisible(bool visible) {
  ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Wnd::visible() const {
  // This is also false when the window itself is visible but an ancestor is hidden.
  return IsWindowVisible(hwnd_) != FALSE;
}

}  // namespace kelvado::win32
