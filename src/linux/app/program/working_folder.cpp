#include "program/working_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "common/error.h"
#include "phrases/phrase_controller.h"
#include "program/paths.h"

namespace kelvado::qt {
namespace {

void Log(const QString& text) {
  std::fprintf(stderr, "kelvado: %s\n", qPrintable(text));
  std::fflush(stderr);
}

// The template as installed with the program, read-only: the data folder lies at the same
// place beside the program in an installed prefix and in a build folder.
QString InstalledTemplate() {
  return QCoreApplication::applicationDirPath() + "/" KELVADO_DATA_FROM_PROGRAM "/" +
         QString::fromUtf8(kTemplateFile);
}

}  // namespace

void EnterWorkingFolder(FileSystem& files) {
  if (files.exists(kTemplateFile)) return;
  const QString folder = DataFolder();
  if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
    Log("cannot work in " + folder + "; working in " + QDir::currentPath());
    return;
  }
  if (!files.exists(kTemplateFile)) {
    try {
      CopyToReplacement(files, InstalledTemplate().toStdString(), kTemplateFile)->commit();
    } catch (const Error& error) {
      Log("no recording template in " + folder + ": " + QString::fromStdString(error.what()));
    }
  }
}

}  // namespace kelvado::qt
