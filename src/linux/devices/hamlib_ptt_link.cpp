#include "devices/hamlib_ptt_link.h"

#include <fcntl.h>
#include <hamlib/rig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/error.h"

namespace kelvado {

namespace {

using namespace std::chrono_literals;

// A rig answers a command within tens of milliseconds; rigctld answers once its own rig has.
constexpr int kCatTimeoutMs = 300;
constexpr int kCatRetries = 1;
constexpr int kRigctldTimeoutMs = 1000;
constexpr int kRigctldPort = 4532;
constexpr int kNetworkAttempts = 3;
constexpr auto kReachLimit = 1500ms;

std::string Reason(int code) {
  switch (-code) {
    case RIG_ETIMEOUT:
      return "нет ответа";
    case RIG_EIO:
      return "связь прервана";
    case RIG_EPROTO:
      return "непонятный ответ";
    case RIG_ERJCTED:
      return "команда отклонена";
    case RIG_ENIMPL:
    case RIG_ENAVAIL:
      return "команда PTT не поддерживается";
    case RIG_ECONF:
    case RIG_EINVAL:
      return "неверные настройки";
    default:
      return "ошибка Hamlib " + std::to_string(-code);
  }
}

bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool Accessible(const std::string& path) {
  return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// Why a device cannot be opened for reading and writing; 0 when it can. Only for devices
// that opening leaves as they are: opening a serial port may change its lines.
int OpenError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

HamlibPttLink::HamlibPttLink(const CommandPttSetup& setup) : setup_(setup) {
  switch (setup.kind) {
    case PttKind::Cat:
      connectCat();
      break;
    case PttKind::Cm108:
      connectCm108();
      break;
    case PttKind::Rigctld:
      connectRigctld();
      break;
    case PttKind::Ports:
      throw Error("PTT по команде не выбрано");
  }
}

void HamlibPttLink::create(int model) {
  rig_ = HamlibRig::Create(model);
  if (!rig_) throw Error(kind_ + ": модели трансивера " + std::to_string(model) + " нет в Hamlib");
}

void HamlibPttLink::configure(const char* name, const std::string& value) {
  if (rig_->set(name, value) != RIG_OK)
    throw Error(kind_ + " (" + subject_ + "): Hamlib не принимает " + name + "=" + value);
}

void HamlibPttLink::limitWaiting(int timeout_ms, int retries) {
  configure("timeout", std::to_string(std::min(rig_->defaultTimeoutMs(), timeout_ms)));
  configure("retry", std::to_string(std::min(rig_->defaultRetries(), retries)));
}

// The library would wait for minutes to connect to a host that drops the packets. The
// connection made here to find out is held until the library has made its own, so that
// closing it cannot cost the library's its socket (see open()).
TcpReach HamlibPttLink::reach(const std::string& address, const std::string& hint) const {
  const auto endpoint = ParseTcpEndpoint(address, kRigctldPort);
  if (!endpoint) throw Error(kind_ + ": «" + address + "» не адрес вида хост:порт");
  TcpReach reach = ReachWithin(*endpoint, kReachLimit);
  switch (reach.result) {
    case TcpReach::Listening:
      return reach;
    case TcpReach::Unresolved:
      throw Error(kind_ + ": хост «" + endpoint->host + "» не найден");
    case TcpReach::NotListening:
      throw Error(kind_ + ": на " + address + " никто не слушает" + hint);
    case TcpReach::NoAnswer:
      break;
  }
  throw Error(kind_ + ": " + address + " не отвечает");
}

void HamlibPttLink::connectCat() {
  kind_ = "PTT по CAT";
  const std::string& port = setup_.rigPort;
  create(setup_.rigModel);
  subject_ = "трансивер " + rig_->name() + " на " + port;
  if (!rig_->keysByCommand())
    throw Error(kind_ + ": трансивер " + rig_->name() + " не включает передачу командой CAT");
  TcpReach network;
  if (rig_->hasSerialPort()) {
    if (!Exists(port)) throw Error(kind_ + ": нет порта " + port);
    if (!Accessible(port))
      throw Error(kind_ + ": нет доступа к порту " + port + " (нужна группа dialout)");
    if (rig_->set("serial_speed", std::to_string(setup_.rigSpeed)) != RIG_OK)
      throw Error(kind_ + ": скорость " + std::to_string(setup_.rigSpeed) +
                  " не подходит трансиверу " + rig_->name());
    configure("rig_pathname", port);
  } else {
    network = reach(port, "");
    configure("rig_pathname", network.address);
  }
  configure("ptt_type", "RIG");
  limitWaiting(kCatTimeoutMs, kCatRetries);
  open();
  // Some rigs take commands without answering them: ask for the PTT state to hear one.
  bool keyed = false;
  if (rig_->readsPtt()) {
    const int code = rig_->getPtt(keyed);
    if (code == -RIG_ETIMEOUT || code == -RIG_EIO) failNoAnswer();
  }
}

void HamlibPttLink::connectCm108() {
  kind_ = "PTT через CM108";
  const std::string& device = setup_.cm108Device;
  subject_ = "GPIO" + std::to_string(setup_.cm108Gpio) + " на " + device;
  const int error = OpenError(device);
  if (error == ENOENT) throw Error(kind_ + ": нет устройства " + device);
  if (error == EACCES || error == EPERM)
    throw Error(kind_ + ": нет доступа к " + device + " (нужно правило udev для hidraw)");
  // The pin is driven by the library's own PTT code; the dummy rig stands in for a rig.
  create(RIG_MODEL_DUMMY);
  const std::string bit = std::to_string(setup_.cm108Gpio - 1);
  configure("ptt_type", "CM108");
  configure("ptt_pathname", device);
  configure("ptt_bitnum", bit);
  if (rig_->open() != RIG_OK)
    throw Error(kind_ + ": " + device + " не звуковая карта CM108 или совместимая");
  // Opening puts the pin number back to its default (GPIO3).
  configure("ptt_bitnum", bit);
}

void HamlibPttLink::connectRigctld() {
  kind_ = "PTT через rigctld";
  subject_ = "rigctld на " + setup_.rigctld;
  const TcpReach network = reach(setup_.rigctld, " (rigctld не запущен?)");
  create(RIG_MODEL_NETRIGCTL);
  configure("rig_pathname", network.address);
  limitWaiting(kRigctldTimeoutMs, 0);
  open();
}

void HamlibPttLink::open() {
  // rigctld closes a finished client's socket twice, and a connection it accepts just then
  // loses its socket at once; with other clients coming and going, a few may.
  const int attempts = rig_->hasSerialPort() ? 1 : kNetworkAttempts;
  int code = rig_->open();
  for (int attempt = 2; code == -RIG_EIO && attempt <= attempts; ++attempt) code = rig_->open();
  if (code == RIG_OK) return;
  if (code == -RIG_ETIMEOUT) failNoAnswer();
  if (code == -RIG_EIO) throw Error(kind_ + ": " + subject_ + " — не удаётся подключиться");
  throw Error(kind_ + " (" + subject_ + "): " + Reason(code));
}

void HamlibPttLink::failNoAnswer() const {
  const std::string speed =
      rig_->hasSerialPort() ? " (" + std::to_string(setup_.rigSpeed) + " бод)" : "";
  throw Error(kind_ + ": " + subject_ + speed + " не отвечает");
}

void HamlibPttLink::setPtt(bool keyed) {
  const int code = rig_->setPtt(keyed);
  if (code == RIG_OK) return;
  lost_ = code == -RIG_EIO;
  throw Error(kind_ + " (" + subject_ + "): " + Reason(code));
}

}  // namespace kelvado
