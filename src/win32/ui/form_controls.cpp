/*
 * Turns a widget description into a control window of the matching class, created in its parent
 * but not placed. MakeControl calls MakeBare, which switches on the widget kind; labels and
 * buttons go through MakeLabel and MakeButton because their description chooses the style or the
 * class. MakeControl then gives every control except a picture its caption as window text.
 */
#include "ui/form_controls.h"

#include "settings/form_layout.h"
#include "ui/check_box_wnd.h"
#include "ui/combo_box_wnd.h"
#include "ui/group_box_wnd.h"
#include "ui/label_wnd.h"
#include "ui/line_wnds.h"
#include "ui/option_button_wnd.h"
#include "ui/picture_wnd.h"
#include "ui/push_button_wnd.h"
#include "ui/speed_button_wnd.h"
#include "ui/spin_edit_wnd.h"

namespace kelvado::win32 {

namespace {

COLORREF ToColorRef(Rgb rgb) {
  return RGB(rgb.red, rgb.green, rgb.blue);
}

std::unique_ptr<Wnd> MakeLabel(const WidgetDescription& widget, HWND parent) {
  LabelStyle style;
  style.centred = widget.centred;
  style.wordWrap = widget.wordWrap;
  style.shadow = widget.shadow;
  // A text colour equal to a default Rgb leaves style.textColor unset, so the label keeps the
  // colour it uses by default.
  if (widget.textColor != Rgb{}) style.textColor = ToColorRef(widget.textColor);
  return std::make_unique<LabelWnd>(parent, style);
}

std::unique_ptr<Wnd> MakeButton(const WidgetDescription& widget, HWND parent, int id,
                                bool is_default) {
  const FocusTaking focus = FocusTakingOf(widget);
  // A button that never takes the focus becomes a speed button drawn in the widget's text colour;
  // any other becomes a push button, which is a tab stop only when it takes the focus on both Tab
  // and click.
  if (focus == FocusTaking::Never)
    return std::make_unique<SpeedButtonWnd>(parent, id, ToColorRef(widget.textColor));
  return std::make_unique<PushButtonWnd>(parent, id, is_default, focus == FocusTaking::TabAndClick);
}

std::unique_ptr<Wnd> MakeBare(const WidgetDescription& widget, HWND parent, int id,
                              bool is_default) {
  // Only the combo box and the spin edit take tab_stop; the other kinds decide their focus
  // themselves.
  const bool tab_stop = FocusTakingOf(widget) == FocusTaking::TabAndClick;
  switch (widget.kind) {
    case WidgetKind::GroupBox:
      // Every group box is drawn in the shared kGroupFace colour, not in a colour from its own
      // description.
      return std::make_unique<GroupBoxWnd>(parent, ToColorRef(kGroupFace));
    case WidgetKind::CheckBox:
      return std::make_unique<CheckBoxWnd>(parent, id, widget.flat);
    case WidgetKind::OptionButton:
      return std::make_unique<OptionButtonWnd>(parent, id);
    case WidgetKind::ComboBox:
      return std::make_unique<ComboBoxWnd>(parent, id, tab_stop, widget.items,
                                           widget.dropDownCount);
    case WidgetKind::SpinEdit:
      return std::make_unique<SpinEditWnd>(parent, id, tab_stop);
    case WidgetKind::Label:
      return MakeLabel(widget, parent);
    case WidgetKind::RuledLine:
      return std::make_unique<RuledLineWnd>(parent);
    case WidgetKind::Button:
      return MakeButton(widget, parent, id, is_default);
    case WidgetKind::Image:
      return std::make_unique<PictureWnd>(parent, widget.caption);
    case WidgetKind::Bevel:
      return std::make_unique<BevelWnd>(parent);
  }
  // A kind outside the switch gives null, and MakeControl then sets no caption.
  return nullptr;
}

}  // namespace

std::unique_ptr<Wnd> MakeControl(const WidgetDescription& widget, HWND parent, int id,
                                 bool is_default) {
  std::unique_ptr<Wnd> control = MakeBare(widget, parent, id, is_default);
  // A picture's caption names its artwork; every other caption is text.
  if (control && widget.kind != WidgetKind::Image && !widget.caption.empty())
    control->setText(widget.caption);
  return control;
}

}  // namespace kelvado::win32
