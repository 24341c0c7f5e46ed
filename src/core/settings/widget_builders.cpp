/*
 * Builds widget descriptions for window definitions. Each helper calls Widget, or calls
 * DescribeWidget directly, with the kind, any fixed size and the tab stop that kind gets, then
 * sets the extra field it needs: a tab order, a hint or a list of items. Widget itself sets only
 * the tab order and tab stop on what DescribeWidget returns.
 */
#include "settings/widget_builders.h"

namespace kelvado {

WidgetDescription Group(std::string name, std::string caption, int l, int t, int w, int h,
                        int tab) {
  // Group boxes are top-level, with an empty parent, and keep DescribeWidget's tab stop; only
  // their tab order is set.
  WidgetDescription d =
      DescribeWidget(WidgetKind::GroupBox, std::move(name), {}, l, t, w, h, std::move(caption));
  d.tabOrder = tab;
  return d;
}

WidgetDescription Widget(WidgetKind kind, std::string name, std::string parent, int l, int t, int w,
                         int h, std::string caption, int tab, TabStop stop) {
  WidgetDescription d =
      DescribeWidget(kind, std::move(name), std::move(parent), l, t, w, h, std::move(caption));
  d.tabOrder = tab;
  d.tabStop = stop;
  return d;
}

WidgetDescription Label(std::string name, std::string parent, int l, int t, std::string text) {
  // Width and height 0 mark a label sized to its text, and Widget's default tab order of -1 keeps
  // it out of TabOrder.
  return Widget(WidgetKind::Label, std::move(name), std::move(parent), l, t, 0, 0, std::move(text));
}

WidgetDescription Spin(std::string name, std::string parent, int l, int t, int w, int h, int tab,
                       std::string hint) {
  // Spin edits and combo boxes are always tab stops and have no caption.
  WidgetDescription d = Widget(WidgetKind::SpinEdit, std::move(name), std::move(parent), l, t, w, h,
                               {}, tab, TabStop::Always);
  d.hint = std::move(hint);
  return d;
}

WidgetDescription Combo(std::string name, std::string parent, int l, int t, int w, int h, int tab,
                        std::vector<std::string> items) {
  WidgetDescription d = Widget(WidgetKind::ComboBox, std::move(name), std::move(parent), l, t, w, h,
                               {}, tab, TabStop::Always);
  d.items = std::move(items);
  return d;
}

WidgetDescription Option(std::string name, std::string parent, int l, int t, int w,
                         std::string caption, int tab) {
  // Option buttons are a fixed 17 pixels high and are tab stops only while selected.
  return Widget(WidgetKind::OptionButton, std::move(name), std::move(parent), l, t, w, 17,
                std::move(caption), tab, TabStop::WhileSelected);
}

WidgetDescription Check(std::string name, std::string parent, int l, int t, int w,
                        std::string caption, int tab) {
  // Check boxes keep Widget's TabStop::Never, so FocusTakingOf gives them Click: a click focuses
  // them, but Tab does not stop on them.
  return Widget(WidgetKind::CheckBox, std::move(name), std::move(parent), l, t, w, 17,
                std::move(caption), tab);
}

}  // namespace kelvado
