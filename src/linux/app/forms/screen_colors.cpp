/*
 * Turns a stored colour value into a QColor. ColorShown sorts the value into a system colour, a
 * plain RGB colour or nothing. A system colour is read from the application palette through a
 * fixed table of group and role pairs, one per system colour index.
 */
#include "screen_colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "settings/form_colors.h"

namespace kelvado::qt {
namespace {

// One palette lookup: the colour group and the role that stand for a system colour.
struct PaletteColor {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The Windows system colours by index, as the nearest roles of a Qt palette.
constexpr std::array<PaletteColor, kSystemColorCount> kSystemColors{{
    {QPalette::Active, QPalette::Mid},                // clScrollBar
    {QPalette::Active, QPalette::Window},             // clBackground
    {QPalette::Active, QPalette::Highlight},          // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight},        // clInactiveCaption
    {QPalette::Active, QPalette::Window},             // clMenu
    {QPalette::Active, QPalette::Base},               // clWindow
    {QPalette::Active, QPalette::Shadow},             // clWindowFrame
    {QPalette::Active, QPalette::WindowText},         // clMenuText
    {QPalette::Active, QPalette::WindowText},         // clWindowText
    {QPalette::Active, QPalette::HighlightedText},    // clCaptionText
    {QPalette::Active, QPalette::Window},             // clActiveBorder
    {QPalette::Inactive, QPalette::Window},           // clInactiveBorder
    {QPalette::Active, QPalette::Mid},                // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},          // clHighlight
    {QPalette::Active, QPalette::HighlightedText},    // clHighlightText
    {QPalette::Active, QPalette::Button},             // clBtnFace
    {QPalette::Active, QPalette::Dark},               // clBtnShadow
    {QPalette::Disabled, QPalette::WindowText},       // clGrayText
    {QPalette::Active, QPalette::ButtonText},         // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText},  // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},              // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},             // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},           // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},        // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},        // clInfoBk
}};

}  // namespace

// System colours are read from the current palette at each call, so a palette change shows on the
// next lookup.
QColor ScreenColor(int32_t value) {
  const ShownColor shown = ColorShown(value);
  switch (shown.kind) {
    case ShownColor::Kind::System: {
      // systemIndex indexes the table directly, so ColorShown must keep it from 0 to below
      // kSystemColorCount.
      const PaletteColor& color = kSystemColors[static_cast<size_t>(shown.systemIndex)];
      return QGuiApplication::palette().color(color.group, color.role);
    }
    case ShownColor::Kind::Standard:
      return QColor(shown.red, shown.green, shown.blue);
    case ShownColor::Kind::Nothing:
      break;
  }
  // Nothing gives a default-constructed QColor, which is invalid.
  return {};
}

}  // namespace kelvado::qt
