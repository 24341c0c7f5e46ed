// Renders the settings window and the two dialogs off screen into PNG files for the
// operator's guide: form-screenshots <folder>.
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>

#include "dialogs/dialog_descriptions.h"
#include "form_dialog.h"
#include "settings/settings_record.h"
#include "settings_window.h"

namespace {

// Showing and then processing pending events lets layout and painting happen before the grab; a
// PNG that cannot be written is reported on stderr and gives false.
bool Save(QWidget& window, const QDir& folder, const char* file) {
  window.show();
  QApplication::processEvents();
  const QString path = folder.filePath(QString::fromLatin1(file));
  if (window.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // The offscreen platform is the default only when the caller chose none, and it must be set
  // before QApplication reads it.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));

  kelvado::SettingsRecord record;
  kelvado::qt::SettingsWindow settings;
  // Empty handlers: the window only needs its bound values to be drawn.
  settings.bind(record, {});
  // Both dialogs take the settings window as their parent.
  kelvado::qt::FormDialog about(kelvado::AboutDialog(), settings);
  kelvado::qt::FormDialog confirm(kelvado::ConfirmDialog(), settings);
  // && stops at the first file that fails, and the exit code is then 1.
  const bool saved = Save(settings, folder, "settings-window.png") &&
                     Save(about, folder, "about-dialog.png") &&
                     Save(confirm, folder, "confirm-dialog.png");
  return saved ? 0 : 1;
}
