#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_descriptions.h"
#include "phrases/phrase_controller.h"
#include "settings/form_layout.h"
#include "ui/combo_box_wnd.h"
#include "ui/form_wnd.h"
#include "ui/modal.h"
#include "ui/settings_window.h"
#include "ui/spin_edit_wnd.h"
#include "ui/station_window.h"
#include "unit/window_test_cases.h"

namespace kelvado::win32 {
namespace {

std::string NameOf(const FormWnd& form, HWND window) {
  for (const WidgetDescription& widget : form.description().widgets) {
    const Wnd* control = form.control<Wnd>(widget.name);
    if (control && control->hwnd() == window) return widget.name;
  }
  return "?";
}

RECT ClientRect(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return client;
}

class FormLayoutTest : public ::testing::TestWithParam<test::FormLayoutCase> {};

// Every control lies at its described place, scaled corner by corner; a label without a
// size sits at its place with the size of its text. The window is not resizable.
TEST_P(FormLayoutTest, ControlsSitAtTheirScaledPlaces) {
  const int ppi = GetParam().ppi;
  FormWnd form(GetParam().describe());
  form.layout(ppi);
  const RECT client = ClientRect(form.hwnd());
  EXPECT_EQ(client.right, ScaleToScreen(form.description().clientWidth, ppi));
  EXPECT_EQ(client.bottom, ScaleToScreen(form.description().clientHeight, ppi));
  const auto style = GetWindowLongPtrW(form.hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) << "the window must not be resizable";
  for (const WidgetDescription& widget : form.description().widgets) {
    SCOPED_TRACE(widget.name);
    const Wnd* control = form.control<Wnd>(widget.name);
    ASSERT_NE(control, nullptr);
    const WindowRect place = ScaledPlace(widget, ppi);
    const RECT bounds = control->bounds();
    EXPECT_EQ(bounds.left, place.left);
    if (widget.kind == WidgetKind::Bevel) {
      EXPECT_EQ(bounds.bottom, place.bottom);
      continue;
    }
    EXPECT_EQ(bounds.top, place.top);
    if (place.right == place.left) {
      EXPECT_GT(bounds.right - bounds.left, 0);
    } else if (widget.kind == WidgetKind::SpinEdit) {
      // The arrows take the field's right end.
      EXPECT_EQ(control->bounds().bottom, place.bottom);
      RECT arrows;
      GetWindowRect(dynamic_cast<const SpinEditWnd*>(control)->arrows(), &arrows);
      EXPECT_EQ(bounds.right + (arrows.right - arrows.left), place.right);
    } else if (widget.kind == WidgetKind::Image) {
      EXPECT_EQ(bounds.right - bounds.left, ScaleToScreen(32, ppi));
    } else {
      EXPECT_EQ(bounds.right, place.right);
      // A drop-down list's window reaches below its field to hold the open list.
      if (widget.kind != WidgetKind::ComboBox) {
        EXPECT_EQ(bounds.bottom, place.bottom);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FormsAndScreens, FormLayoutTest,
                         ::testing::ValuesIn(test::FormLayoutCases()), [](const auto& instance) {
                           return test::FormLayoutCaseName(instance.param);
                         });

// The settings window, shown and bound to a record; every handler counts its calls.
class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.bind(record, test::CountingHandlers(calls));
    ShowWindow(window.hwnd(), SW_SHOW);
    SetForegroundWindow(window.hwnd());
  }

  HWND hwndOf(const char* name) { return window.control<Wnd>(name)->hwnd(); }
  // A key pressed in the focused control, through the keyboard navigation of the forms.
  void press(HWND focus, WPARAM key) {
    SetFocus(focus);
    MSG message = {focus, WM_KEYDOWN, key, 0, 0, {}};
    if (!FormWnd::TranslateKeyboard(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  void type(HWND field, const std::string& text) {
    for (char c : text) SendMessageW(field, WM_CHAR, static_cast<WPARAM>(c), 0);
  }

  SettingsRecord record;
  SettingsWindow window;
  std::map<std::string, int> calls;
};

TEST_F(SettingsWindowTest, TabStopsAtListsSpinEditsTheSelectedOptionsAndTheSaveButton) {
  std::vector<std::string> stops;
  HWND focus = hwndOf("btSave");
  for (int i = 0; i < 20; ++i) {
    focus = GetNextDlgTabItem(window.hwnd(), focus, FALSE);
    stops.push_back(NameOf(window, focus));
    if (stops.back() == "btSave") break;
  }
  EXPECT_EQ(stops,
            (std::vector<std::string>{"seAuto", "cbAdress", "cbSerialNum", "rgDTR", "rgSerial",
                                      "cbInv", "sePorog", "seBegin", "seEnd", "btSave"}));
}

TEST_F(SettingsWindowTest, EnterAndEscPressTheSaveButtonWhateverHasTheFocus) {
  press(hwndOf("sePorog"), VK_RETURN);
  press(hwndOf("chkBit3"), VK_ESCAPE);
  press(GetWindow(hwndOf("cbAdress"), GW_CHILD), VK_RETURN);
  EXPECT_EQ(calls["btSaveClick"], 3);
  EXPECT_EQ(calls.size(), 1u);
}

// The model's key filter refuses letters; the arrows step and clamp; leaving the field puts
// a number outside the range at its bound, and the record has every keystroke at once.
TEST_F(SettingsWindowTest, SpinEditsFilterKeysStepAndClampWhenLeft) {
  const HWND edit = hwndOf("seAuto");
  SendMessageW(edit, EM_SETSEL, 0, -1);
  type(edit, "5x0a0");
  EXPECT_EQ(record.seAuto.text(), "500");
  EXPECT_EQ(record.seAuto.Value(), 500) << "read as typed until the field is left";
  SetFocus(edit);
  SetFocus(hwndOf("btSave"));
  EXPECT_EQ(record.seAuto.text(), "120");
  EXPECT_EQ(window.control<SpinEditWnd>("seAuto")->text(), "120");
  press(hwndOf("seBegin"), VK_UP);
  EXPECT_EQ(record.seBegin.Value(), 300);
  NMUPDOWN arrow = {};
  arrow.hdr = {window.control<SpinEditWnd>("seBegin")->arrows(), 0, UDN_DELTAPOS};
  arrow.iDelta = -1;
  SendMessageW(GetParent(arrow.hdr.hwndFrom), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&arrow));
  EXPECT_EQ(record.seBegin.Value(), 200);
}

TEST_F(SettingsWindowTest, ControlsChangeTheRecordAndRunTheirHandlers) {
  const HWND field = GetWindow(hwndOf("cbSerialNum"), GW_CHILD);
  SendMessageW(field, EM_SETSEL, 5, 5);
  type(field, "2");
  EXPECT_EQ(record.cbSerialNum.text(), "COM 12");
  EXPECT_EQ(calls["cbSerialNumChange"], 1);

  SendMessageW(hwndOf("chMixer"), BM_CLICK, 0, 0);
  EXPECT_TRUE(record.chMixer.ticked());
  EXPECT_EQ(SendMessageW(hwndOf("chMixer"), BM_GETCHECK, 0, 0), BST_CHECKED);

  SendMessageW(hwndOf("rgRTS"), BM_CLICK, 0, 0);
  EXPECT_TRUE(record.rgRTS.selected());
  EXPECT_FALSE(record.rgDTR.selected());
  EXPECT_EQ(calls["rgRTSClick"], 1);
  EXPECT_TRUE(GetWindowLongPtrW(hwndOf("rgRTS"), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrW(hwndOf("rgDTR"), GWL_STYLE) & WS_TABSTOP);

  // A flat button clicked with the mouse runs its handler and leaves the focus where it was.
  SetFocus(hwndOf("seEnd"));
  const HWND button = hwndOf("sbMixerPlay");
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(calls["sbMixerPlayClick"], 1);
  EXPECT_EQ(GetFocus(), hwndOf("seEnd"));
}

// A restore shows the record in the controls and runs no handler.
TEST_F(SettingsWindowTest, ARestoreShowsTheRecordWithoutHandlers) {
  record.cbSerialNum.setText("COM 3");
  record.chAuto.setState(CheckState::Grayed);
  record.rgParallel.setSelected(true);
  record.sePorog.setValue(300);
  EXPECT_EQ(window.control<ComboBoxWnd>("cbSerialNum")->text(), "COM 3");
  EXPECT_EQ(SendMessageW(hwndOf("chAuto"), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_EQ(SendMessageW(hwndOf("rgParallel"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(hwndOf("rgSerial"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(window.control<SpinEditWnd>("sePorog")->text(), "255");
  EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsWindowTest, TheCloseBoxIsACloseRequest) {
  SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(calls["closeRequest"], 1);
  EXPECT_TRUE(IsWindow(window.hwnd()));
}

// The "Станция" window lists the devices its settings offer, binds its controls, and its
// close box saves as its button does.
TEST(StationWindowTest, ShowsTheOfferedDevicesAndSavesOnClose) {
  StationSettings settings;
  std::map<std::string, int> calls;
  FormHandlers handlers;
  for (const char* name : {"btStationSave", "cbSoundOut", "rgPttCat"})
    handlers[name] = [&calls, name] { ++calls[name]; };
  StationWindow window(settings, handlers);
  settings.listDevices({{"speakers", "Динамики"}}, {});
  const HWND out = window.control<ComboBoxWnd>("cbSoundOut")->hwnd();
  EXPECT_EQ(SendMessageW(out, CB_GETCOUNT, 0, 0), 2) << "the system's default and the speakers";
  SendMessageW(out, CB_SETCURSEL, 1, 0);
  SendMessageW(GetParent(out), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(out), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(out));
  EXPECT_EQ(settings.cbSoundOut.text(), "Динамики");
  EXPECT_EQ(calls["cbSoundOut"], 1);
  SendMessageW(window.control<Wnd>("rgPttCat")->hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(settings.rgPttCat.selected());
  SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(calls["btStationSave"], 1);
}

// A dialog gives the result of the button pressed: Enter the default button's, or the
// focused button's; Esc and the close box cancel.
TEST(FormDialog, GivesThePressedButtonsResult) {
  struct Case {
    const char* what;
    void (*act)(HWND dialog);
    int result;
  };
  const Case cases[] = {
      {"Enter", [](HWND) { keybd_event(VK_RETURN, 0, 0, 0); }, kModalYes},
      {"Esc", [](HWND) { keybd_event(VK_ESCAPE, 0, 0, 0); }, kModalCancel},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }, kModalCancel},
      {"Tab, Enter",
       [](HWND) {
         keybd_event(VK_TAB, 0, 0, 0);
         keybd_event(VK_RETURN, 0, 0, 0);
       },
       kModalCancel},
  };
  for (const Case& c : cases) {
    static const Case* current = nullptr;
    current = &c;
    // Acts once the dialog runs its modal loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      const HWND dialog = FindWindowW(L"KelvadoForm", L"Вы уверены?");
      if (dialog) current->act(dialog);
    });
    EXPECT_EQ(RunFormDialog(ConfirmDialog()), c.result) << c.what;
    KillTimer(nullptr, timer);
  }
}

}  // namespace
}  // namespace kelvado::win32
