#include "program/paths.h"

#include <QDir>

namespace kelvado::qt {
namespace {

// A base folder of the XDG layout: the variable when it holds an absolute path, else the
// default under the home folder.
QString XdgFolder(const char* variable, const QString& default_under_home) {
  const QString base = qEnvironmentVariable(variable);
  if (!base.isEmpty() && QDir::isAbsolutePath(base)) return base;
  return QDir::homePath() + "/" + default_under_home;
}

}  // namespace

QString SettingsFolder() {
  const QString folder = XdgFolder("XDG_CONFIG_HOME", ".config") + "/kelvado";
  QDir().mkpath(folder);
  return folder;
}

QString SettingsFile() {
  return SettingsFolder() + "/Kelvado.ini";
}

QString DataFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/kelvado";
}

}  // namespace kelvado::qt
