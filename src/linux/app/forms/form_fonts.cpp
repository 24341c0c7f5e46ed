/*
 * Turns described fonts and settings-file fonts into QFonts. On first use, it installs
 * metric-compatible substitutes once for three faces common on Windows, so layouts measured with
 * those faces still fit.
 */
#include "form_fonts.h"

#include <QString>
#include <QStringList>
#include <cstdlib>

#include "form_metrics.h"

namespace kelvado::qt {
namespace {

void InstallFontSubstitutes() {
  // The static initialiser runs the substitutions once per process, however many fonts are made
  // later.
  static const bool installed = [] {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    return true;
  }();
  (void)installed;
}

QFont Face(const std::string& name) {
  InstallFontSubstitutes();
  QFont font(QString::fromStdString(name));
  // A face whose name contains "Courier" gets the typewriter hint, so Qt prefers a fixed-pitch
  // fallback when the face is missing; every other face gets the sans serif hint.
  const bool fixedPitch = name.find("Courier") != std::string::npos;
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  return font;
}

}  // namespace

QFont DescribedFont(const FontDescription& described, int ppi) {
  QFont font = Face(described.face);
  // The height is taken as its absolute value, so -13 and 13 give the same pixel size.
  font.setPixelSize(ScaleToScreen(std::abs(described.heightPx), ppi));
  font.setBold(described.bold);
  return font;
}

QFont ScreenFont(const FormFont& form, int ppi, int fallbackPixelSize) {
  QFont font = Face(form.name);
  // The size is in points, converted to pixels at `ppi`; zero or a negative size keeps the
  // caller's pixel size.
  font.setPixelSize(form.size > 0 ? PointsToPixels(form.size, ppi) : fallbackPixelSize);
  font.setBold(form.bold);
  font.setItalic(form.italic);
  font.setUnderline(form.underline);
  font.setStrikeOut(form.strikeOut);
  return font;
}

}  // namespace kelvado::qt
