#include "devices/linux_line_guard.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KELVADO_HAS_PORT_IO 1
#endif

namespace kelvado {

namespace {

// What releases the lines, published for the watchdog and the handlers. `armed` is cleared
// while the rest changes, so a handler never acts on half an update.
struct Release {
  std::atomic<bool> armed{false};
  std::atomic<int> serial_fd{-1};
  std::atomic<int> serial_assert{0};  // TIOCM bits that go up to release
  std::atomic<int> serial_clear{0};   // and those that go down
  std::atomic<int> parport_fd{-1};
  std::atomic<int> direct_address{-1};
  std::atomic<int> byte{0};
};

Release g_release;

void OnFatalSignal(int signal) {
  LinuxLineGuard::ReleaseNow();
  // The handler was reset on entry: the signal now does what it would have done.
  std::raise(signal);
}

}  // namespace

LinuxLineGuard::LinuxLineGuard(TermiosSerialPort& serial, LinuxIoPort& io, ReleasedHandler released)
    : serial_(serial), io_(io), watchdog_([] { ReleaseNow(); }, std::move(released)) {}

LinuxLineGuard::~LinuxLineGuard() {
  g_release.armed.store(false);
}

void LinuxLineGuard::changing() {
  watchdog_.changing();
}

void LinuxLineGuard::changed(const KeyedLines& keyed) {
  publish(keyed);
  watchdog_.changed(keyed.any());
}

void LinuxLineGuard::limit(int64_t ms, uint64_t keying) {
  watchdog_.limit(ms, keying);
}

void LinuxLineGuard::publish(const KeyedLines& keyed) {
  g_release.armed.store(false);
  int up = 0, down = 0;
  if (keyed.dtr) (*keyed.dtr ? up : down) |= TIOCM_DTR;
  if (keyed.rts) (*keyed.rts ? up : down) |= TIOCM_RTS;
  g_release.serial_fd.store(up | down ? serial_.descriptor() : -1);
  g_release.serial_assert.store(up);
  g_release.serial_clear.store(down);
  g_release.parport_fd.store(-1);
  g_release.direct_address.store(-1);
  if (keyed.parallel) {
    const uint16_t address = keyed.parallel->address;
    g_release.byte.store(keyed.parallel->released);
    g_release.parport_fd.store(io_.claimedDescriptor(address));
    if (io_.writesDirectly(address)) g_release.direct_address.store(address);
  }
  g_release.armed.store(keyed.any());
}

void LinuxLineGuard::ReleaseNow() noexcept {
  if (!g_release.armed.exchange(false)) return;
  if (const int fd = g_release.serial_fd.load(); fd >= 0) {
    int up = g_release.serial_assert.load();
    int down = g_release.serial_clear.load();
    if (up) ioctl(fd, TIOCMBIS, &up);
    if (down) ioctl(fd, TIOCMBIC, &down);
  }
  unsigned char byte = static_cast<unsigned char>(g_release.byte.load());
  if (const int fd = g_release.parport_fd.load(); fd >= 0) ioctl(fd, PPWDATA, &byte);
#ifdef KELVADO_HAS_PORT_IO
  if (const int address = g_release.direct_address.load(); address >= 0) {
    outb(byte, static_cast<unsigned short>(address));
  }
#endif
}

void LinuxLineGuard::InstallEmergencyRelease() {
  std::atexit([] { ReleaseNow(); });
  struct sigaction action = {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

}  // namespace kelvado
