#include "devices/termios_serial_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace kelvado {

namespace {

bool ConfigureRaw9600(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// A console, the controlling terminal, or the terminal the program's standard streams use.
// Typing a device path opens each of its prefixes on the way ("/dev/tty" before
// "/dev/ttyUSB0"), and such a terminal must never be switched to raw mode or have its lines
// changed.
bool IsTerminalOfUser(int fd) {
  struct stat device {};
  if (fstat(fd, &device) != 0 || !S_ISCHR(device.st_mode)) return false;
  const unsigned major_number = major(device.st_rdev);
  const unsigned minor_number = minor(device.st_rdev);
  if (major_number == 5 && minor_number <= 2) return true;  // /dev/tty, console, ptmx
  if (major_number == 4 && minor_number < 64) return true;  // virtual consoles /dev/ttyN
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (fstat(stream, &own) == 0 && S_ISCHR(own.st_mode) && own.st_rdev == device.st_rdev)
      return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> SerialDevicePath(const SerialPortChoice& port) {
  if (!port.name.empty()) {
    if (port.name.starts_with("/dev/")) return port.name;
    return std::nullopt;
  }
  if (port.number < 1) return std::nullopt;
  return "/dev/ttyS" + std::to_string(port.number - 1);
}

bool TermiosSerialPort::namesDevice(const std::string& text) const {
  return text.starts_with("/dev/");
}

bool TermiosSerialPort::open(const SerialPortChoice& port) {
  close();
  const auto path = SerialDevicePath(port);
  if (!path) return false;
  UniqueFd fd(::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid() || IsTerminalOfUser(fd.get())) return false;
  // The advisory lock keeps out cooperating programs and other root processes, which
  // TIOCEXCL does not stop.
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ioctl(fd.get(), TIOCEXCL) != 0 ||
      !ConfigureRaw9600(fd.get())) {
    return false;
  }
  fd_ = std::move(fd);
  setDtr(true);
  setRts(true);
  return true;
}

void TermiosSerialPort::close() {
  vanished_ = false;
  if (!fd_.valid()) return;
  ioctl(fd_.get(), TIOCNXCL);
  fd_.reset();
}

void TermiosSerialPort::setDtr(bool asserted) {
  setLine(TIOCM_DTR, asserted);
}

void TermiosSerialPort::setRts(bool asserted) {
  setLine(TIOCM_RTS, asserted);
}

void TermiosSerialPort::setDropLinesOnClose(bool drop) {
  termios tio{};
  if (!fd_.valid() || tcgetattr(fd_.get(), &tio) != 0) return;
  const bool dropping = (tio.c_cflag & HUPCL) != 0;
  if (dropping == drop) return;
  if (drop) {
    tio.c_cflag |= HUPCL;
  } else {
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  }
  tcsetattr(fd_.get(), TCSANOW, &tio);
}

void TermiosSerialPort::setLine(int line, bool asserted) {
  if (!fd_.valid() || ioctl(fd_.get(), asserted ? TIOCMBIS : TIOCMBIC, &line) == 0) return;
  // An unplugged adapter hangs its terminal up: every call on it fails with EIO from then
  // on, or with ENODEV/ENXIO once the driver has let go of it.
  if (errno == EIO || errno == ENODEV || errno == ENXIO) vanished_ = true;
}

}  // namespace kelvado
