#pragma once

#include <windows.h>

#include <string>

namespace kelvado::win32 {

// A window the program owns, and the base of every control kind: it holds the HWND, routes
// the window's messages to this object (a subclass over the class's own procedure), and
// reflects what a parent receives on behalf of a control (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR*, WM_DRAWITEM) back to the control that sent it, so no window procedure grows
// a switch over control ids. The window is destroyed with the object.
class Wnd {
 public:
  Wnd() = default;
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The object of a window made by a Wnd; null for any other window.
  static Wnd* FromHandle(HWND hwnd);

  std::string text() const;
  void setText(const std::string& text);
  void setFont(HFONT font);
  void setBounds(const RECT& bounds);
  // Takes its described place, scaled to `ppi` (an empty rectangle: a place without a size);
  // controls with parts of their own arrange them.
  virtual void place(const RECT& bounds, int /*ppi*/) { setBounds(bounds); }
  RECT bounds() const;  // in the parent's client coordinates
  void setVisible(bool visible);
  bool visible() const;

 protected:
  // Creates the window and takes over its messages. `window_class` is a system class
  // (BUTTON, EDIT, ...) or one registered with RegisterOwnClass.
  void create(const wchar_t* window_class, DWORD style, DWORD ex_style, HWND parent, int id = 0,
              const wchar_t* text = L"");

  // Every message of the window; the default runs the window class's own procedure.
  virtual LRESULT onMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT defaultProcedure(UINT message, WPARAM wparam, LPARAM lparam);

  // Reflected from the parent. True when the control handled it (`result` then answers).
  virtual bool onCommand(WORD /*code*/) { return false; }
  virtual bool onNotify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  // Colours of a static control or button: `dc` comes with the container's face and text
  // colours set; the control may change them and return a brush of its own.
  virtual HBRUSH onControlColor(HDC /*dc*/) { return nullptr; }
  virtual bool onDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

  // The face a container gives its static controls and buttons, setting the colours of `dc`
  // (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN); null: the system's.
  virtual HBRUSH childBackground(HDC /*dc*/) { return nullptr; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR subclass, DWORD_PTR data);
  // A message a control sent its parent, given back to the control; true when it answered.
  bool reflect(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  HWND hwnd_ = nullptr;
};

// Registers a window class of the program whose procedure is DefWindowProc (a Wnd takes the
// messages over); once per name.
const wchar_t* RegisterOwnClass(const wchar_t* name, UINT style = 0, HBRUSH background = nullptr);

HINSTANCE ProgramInstance();

}  // namespace kelvado::win32
