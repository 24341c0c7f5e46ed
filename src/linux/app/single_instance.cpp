#include "single_instance.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvado::qt {

SingleInstance::SingleInstance(const QString& lock_path) {
  // Never through a link, and never waiting on whatever else might have that name.
  descriptor_ = ::open(QFile::encodeName(lock_path).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
  struct stat lock {};
  if (descriptor_ >= 0 && (::fstat(descriptor_, &lock) != 0 || !S_ISREG(lock.st_mode))) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  // A lock file that cannot be made claims nothing: better two copies than none.
  claimed_ = descriptor_ < 0 || ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

QString SingleInstance::DefaultLockPath() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
         QStringLiteral("/kelvado.lock");
}

}  // namespace kelvado::qt
