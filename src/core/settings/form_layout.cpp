/*
 * Implements the layout rules: integer scaling with rounding, widget placement by scaled corners,
 * the focus behaviour each widget gets, the Tab visiting order, and the font a described window
 * keeps. TabOrder walks the widget list from the top level, where the parent is empty, and
 * recurses into each group box as it is reached, so a group's controls follow the group directly.
 */
#include "settings/form_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/form_colors.h"

namespace kelvado {

namespace {

// Collects the widgets whose parent is `parent` and that have a tab order (a negative one means
// none), then sorts them by it. stable_sort keeps equal tab orders in list order. It recurses by
// name into group boxes only, so children of any other kind of widget are never visited.
void AppendTabOrder(const FormDescription& form, const std::string& parent,
                    std::vector<const WidgetDescription*>& chain) {
  std::vector<const WidgetDescription*> siblings;
  for (const WidgetDescription& widget : form.widgets) {
    if (widget.parent == parent && widget.tabOrder >= 0) siblings.push_back(&widget);
  }
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (const WidgetDescription* widget : siblings) {
    chain.push_back(widget);
    if (widget->kind == WidgetKind::GroupBox) AppendTabOrder(form, widget->name, chain);
  }
}

}  // namespace

int MulDiv(int value, int numerator, int denominator) {
  // Computed in double so value × numerator cannot overflow int, and lround rounds halves away
  // from zero: MulDiv(11, 72, 96) is 8.25, giving 8, and MulDiv(-1, 3, 2) is -1.5, giving -2.
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

WindowRect ScaledPlace(const WidgetDescription& widget, int ppi) {
  const int left = ScaleToScreen(widget.left, ppi);
  const int top = ScaleToScreen(widget.top, ppi);
  // Only both sizes zero means no size; a widget with just one zero dimension still gets its far
  // corner scaled.
  if (widget.width == 0 && widget.height == 0) return {left, top, left, top};
  // For example, left 8 and width 213 at 120 ppi give left MulDiv(8, 120, 96) = 10 and right
  // MulDiv(221, 120, 96) = 276.25, giving 276.
  return {left, top, ScaleToScreen(widget.left + widget.width, ppi),
          ScaleToScreen(widget.top + widget.height, ppi)};
}

FocusTaking FocusTakingOf(const WidgetDescription& widget) {
  // An explicit tab stop wins over the kind's default.
  if (widget.tabStop == TabStop::Always) return FocusTaking::TabAndClick;
  if (widget.tabStop == TabStop::WhileSelected) return FocusTaking::WhileSelected;
  switch (widget.kind) {
    case WidgetKind::CheckBox:
    case WidgetKind::OptionButton:
    case WidgetKind::ComboBox:
    case WidgetKind::SpinEdit:
      return FocusTaking::Click;
    default:
      return FocusTaking::Never;
  }
}

std::vector<const WidgetDescription*> TabOrder(const FormDescription& form) {
  std::vector<const WidgetDescription*> chain;
  AppendTabOrder(form, {}, chain);
  return chain;
}

FormFont DescribedFormFont(const FontDescription& described) {
  FormFont font;
  font.name = described.face;
  font.color = kClWindowText;
  font.bold = described.bold;
  // heightPx may be negative, as the settings form's -11 is, so its magnitude is taken: 11 pixels
  // at 96 ppi is MulDiv(11, 72, 96) = 8 points.
  font.size = MulDiv(std::abs(described.heightPx), kPointsPerInch, kDesignPixelsPerInch);
  return font;
}

}  // namespace kelvado
