/*
 * Reads the primary screen's logical horizontal DPI, or falls back to the design DPI without a
 * screen.
 */
#include "form_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace kelvado::qt {

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchX()) : kDesignPixelsPerInch;
}

}  // namespace kelvado::qt
