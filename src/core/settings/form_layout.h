#pragma once

#include <vector>

#include "settings/form_description.h"
#include "settings/form_window.h"

namespace kelvado {

// The rules by which a front end lays out a described window on its screen.

// Window descriptions are laid out at 96 pixels per inch; font sizes are in points.
inline constexpr int kDesignPixelsPerInch = 96;
inline constexpr int kPointsPerInch = 72;

// value × numerator / denominator, rounded half away from zero (as Windows' MulDiv).
int MulDiv(int value, int numerator, int denominator);

// A length at 96 pixels per inch, scaled to `ppi`.
inline int ScaleToScreen(int design_pixels, int ppi) {
  return MulDiv(design_pixels, ppi, kDesignPixelsPerInch);
}

// The character height in pixels of a font of `points` at `ppi`.
inline int PointsToPixels(int points, int ppi) {
  return MulDiv(points, ppi, kPointsPerInch);
}

// Where a widget lies in its parent at `ppi`, right and bottom exclusive. Corners are scaled
// rather than sizes, so that neighbours stay flush at any scale. A widget described without
// a size (a label sized to its text) gets none: right equals left and bottom equals top.
WindowRect ScaledPlace(const WidgetDescription& widget, int ppi);

// How a widget takes the keyboard focus.
enum class FocusTaking {
  TabAndClick,    // a tab stop
  Click,          // no tab stop, but a click gives it the focus (check boxes, for one)
  WhileSelected,  // an option button: a tab stop while selected, else as Click
  Never,          // passive widgets, and buttons without a tab stop (flat speed buttons)
};
FocusTaking FocusTakingOf(const WidgetDescription& widget);

// The widgets in the order Tab visits them: siblings by their tab order, a group box's
// controls in the group box's place among its siblings. A group box comes just before its
// controls; widgets without a tab order are left out.
std::vector<const WidgetDescription*> TabOrder(const FormDescription& form);

// A described font as the settings file keeps a window's font: the size in points, the
// window-text colour.
FormFont DescribedFormFont(const FontDescription& font);

}  // namespace kelvado
