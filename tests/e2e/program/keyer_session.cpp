/*
 * Drives the keyer program end to end from a private scratch folder. The constructor builds the
 * working folder, the runtime folder and a symlink for each faked serial port, then starts the
 * tray host on the virtual desktop. launch() hands those paths to the program through its
 * environment. start() or begin() keep the child as program_, which trayIcon(), the menu helpers
 * and the line-log readers all use, so one of them must run first. Screen checks screenshot the
 * whole display through grab(), crop it and count pixels by colour; line checks reread the
 * recorder's log and keep only program_'s events.
 */
#include "program/keyer_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "line_log.h"
#include "settings/form_description.h"
#include "shell/popup_menu.h"
#include "support/polling.h"
#include "support/temp_directory.h"

namespace kelvado::e2e {
namespace {

// Where VirtualDesktop docks the tray host.
constexpr Rect kTrayHostArea{0, 0, 200, 24};
// X pointer button numbers as Click() takes them: 1 is the primary button, 3 the secondary one
// that opens the tray menu.
constexpr int kLeftButton = 1, kRightButton = 3;

// Anchored at both ends, so only a window whose whole title matches counts; start() and
// settingsWindow() both wait on it.
const char kSettingsTitle[] = "^Настройки$";

// Scans every row and column of the image and counts the pixels for which test holds.
int PixelsWhere(const QImage& image, const std::function<bool(QColor)>& test) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) ++count;
  return count;
}

// Painted, not just mapped: most of a window or menu is light.
bool Drawn(const QImage& image) {
  // More than half of the area must have a value above 180 on Qt's 0-255 scale. A 100 by 50 image
  // needs over 2500 such pixels, so a window that is mapped but still black fails.
  return PixelsWhere(image, [](QColor c) { return c.value() > 180; }) >
         image.width() * image.height() / 2;
}

// The link standing for a serial port: "/dev/ttyS0" has "ttyS0".
std::string PortLink(const TempDirectory& scratch, const std::string& port) {
  // The link sits directly in the scratch folder, so plugIn() and fakePorts() derive the same path
  // for a port without storing it.
  return scratch / std::filesystem::path(port).filename().string();
}

// Turns a wait that found nothing into an exception with the given message, so callers get a plain
// value.
template <typename T>
T Must(std::optional<T> value, const std::string& what) {
  if (!value) throw std::runtime_error(what);
  return *value;
}

}  // namespace

// scratch_ is declared before work_ and desktop_, so it exists when both are built from it.
KeyerSession::KeyerSession() : work_(scratch_ / "work"), desktop_(scratch_.path()) {
  std::filesystem::create_directory(work_);
  // The XDG base directory rules expect the runtime folder to be private to the user, hence mode
  // 0700.
  mkdir((scratch_ / "runtime").c_str(), 0700);
  std::filesystem::copy_file(KELVADO_TEMPLATE_WAV, workFile("signature.wav"));
  // Both faked ports get a pseudo terminal and a link before any launch, since fakePorts() names
  // those links.
  for (const char* port : {kComOne, kUsbSerial}) plugIn(port);
  // The tray host runs before begin() or start() launch the program, so the icon has a host to
  // dock in.
  desktop_.startTrayHost();
}

std::string KeyerSession::workFile(const std::string& name) const {
  return work_ + "/" + name;
}

std::string KeyerSession::settingsFile() const {
  return scratch_ / "config/kelvado/Kelvado.ini";
}

std::string KeyerSession::programOutput() const {
  return FileText(scratch_ / "program.log");
}

std::unique_ptr<ChildProcess> KeyerSession::launch(
    const std::map<std::string, std::string>& changes) {
  // Each run points the program at this session's display, config and runtime folders, and
  // preloads the line recorder, telling it where to log and which ports to fake.
  std::map<std::string, std::string> environment = {
      {"DISPLAY", display()},
      {"QT_QPA_PLATFORM", "xcb"},
      {"XDG_CONFIG_HOME", scratch_ / "config"},
      {"XDG_RUNTIME_DIR", scratch_ / "runtime"},
      {"LD_PRELOAD", KELVADO_LINE_RECORDER},
      {"KELVADO_LINE_LOG", scratch_ / "lines.log"},
      {"KELVADO_FAKE_PORTS", fakePorts()},
      // An X11 session, whatever session the tests run in.
      {"XDG_SESSION_TYPE", "x11"},
      {"WAYLAND_DISPLAY", ""},
  };
  // Entries in changes override or extend the defaults. A test can, for example, replace
  // KELVADO_FAKE_PORTS with fakePortsWithParallel().
  for (const auto& [name, value] : changes) environment[name] = value;
  // The program runs in work_, so relative phrase names resolve there, and its output goes to
  // program.log for programOutput().
  return std::make_unique<ChildProcess>(
      std::vector<std::string>{KELVADO_PROGRAM},
      ChildOptions{
          .environment = environment, .directory = work_, .output = scratch_ / "program.log"});
}

std::string KeyerSession::fakePorts() const {
  std::string ports;
  // Builds pairs like "/dev/ttyS0=<scratch>/ttyS0;/dev/ttyUSB0=<scratch>/ttyUSB0;". Each pair adds
  // a trailing ';'.
  for (const char* port : {kComOne, kUsbSerial})
    ports += std::string(port) + "=" + PortLink(scratch_, port) + ";";
  // Drops the last ';'. The list always has two entries, so it is never empty here.
  ports.pop_back();
  return ports;
}

std::string KeyerSession::fakePortsWithParallel() const {
  const std::string base_address = scratch_ / "base-addr";
  // The file is written afresh on every call, before its path goes into the list.
  std::ofstream(base_address) << "888\t0\n";
  // The parallel entries follow the serial ones, and /dev/parport0 itself is mapped to /dev/null.
  return fakePorts() +
         ";/dev/parport0=/dev/null;/proc/sys/dev/parport/parport0/base-addr=" + base_address;
}

const std::string& KeyerSession::terminalOf(const std::string& port) const {
  // at() throws for a port never plugged in, and value() throws std::bad_optional_access while the
  // port is unplugged.
  return terminals_.at(port).value().slavePath();
}

void KeyerSession::unplug(const std::string& port) {
  // Resetting the optional destroys the pseudo terminal but keeps the map entry and the link. The
  // link dangles until plugIn() replaces it.
  terminals_.at(port).reset();
}

void KeyerSession::plugIn(const std::string& port) {
  const std::string link = PortLink(scratch_, port);
  // The old link goes first because create_symlink fails when the name already exists.
  std::filesystem::remove(link);
  // emplace() builds a fresh pseudo terminal in the optional, destroying any previous one, and the
  // link then points at its new slave path.
  std::filesystem::create_symlink(terminals_[port].emplace().slavePath(), link);
}

void KeyerSession::begin(const std::map<std::string, std::string>& changes) {
  // Assigning replaces program_ and destroys any previous child object.
  program_ = launch(changes);
}

Clock::duration KeyerSession::start(const std::map<std::string, std::string>& changes) {
  begin(changes);
  if (!WaitForWindow(display(), kSettingsTitle))
    throw std::runtime_error("no settings window at start:\n" + programOutput());
  // The clock starts when the window was first found, not at launch, so the result is how long the
  // start-up window stayed up.
  const auto seen = Clock::now();
  if (!WaitForNoWindow(display(), kSettingsTitle))
    throw std::runtime_error("the settings window stays after the start");
  return Clock::now() - seen;
}

void KeyerSession::press(const std::vector<std::string>& keys) const {
  PressKeys(display(), keys);
}

Rect KeyerSession::trayIcon() const {
  std::optional<Rect> icon;
  // Polls until one of the program's windows lies wholly inside the tray host's area and shows a
  // picture.
  WaitUntil([&] {
    for (const std::string& window : WindowsOfProcess(display(), program_->pid())) {
      const std::optional<Rect> place = WindowGeometry(display(), window);
      if (place && place->width > 0 && place->x + place->width <= kTrayHostArea.width &&
          place->y + place->height <= kTrayHostArea.height) {
        // A picture on the host's background: the host has drawn the icon, so clicks there
        // reach it.
        const QImage picture = grab(*place);
        // Pixel (0,0) of the crop is taken as the host's background colour.
        const QColor background = picture.pixelColor(0, 0);
        // A pixel counts when its red, green and blue distances from the background sum past 120.
        // For example, background (40,40,40) against pixel (200,60,40) gives 160+20+0 = 180. The
        // icon must have more such pixels than the window is wide.
        if (PixelsWhere(picture, [&](QColor c) {
              return std::abs(c.red() - background.red()) +
                         std::abs(c.green() - background.green()) +
                         std::abs(c.blue() - background.blue()) >
                     120;
            }) > place->width) {
          icon = place;
          return true;
        }
      }
    }
    return false;
  });
  return Must(icon, "no tray icon docked in the tray host");
}

Rect KeyerSession::openTrayMenu() const {
  const Rect icon = trayIcon();
  // Right-clicks the icon's centre; an icon at x 10 with width 22 is clicked at x 21.
  Click(display(), icon.x + icon.width / 2, icon.y + icon.height / 2, kRightButton);
  std::optional<Rect> menu;
  WaitUntil([&] {
    for (const std::string& window : WindowsOfProcess(display(), program_->pid())) {
      const std::optional<Rect> place = WindowGeometry(display(), window);
      // Only a window taller than four icons and mostly bright counts as the menu, which excludes
      // the icon window itself.
      if (place && place->height > 4 * icon.height && Drawn(grab(*place))) {
        menu = place;
        return true;
      }
    }
    return false;
  });
  return Must(menu, "the tray menu does not open");
}

void KeyerSession::highlightMenuEntry(const std::string& name) const {
  // Up from no entry goes to the last one, and every arrow skips separators.
  const kelvado::PopupMenu menu;
  const std::vector<MenuEntry>& entries = menu.entries();
  std::vector<std::string> keys = {"Up"};
  bool found = false;
  for (const MenuEntry& entry : entries) {
    // One Up reaches the last entry, and each non-separator entry after the wanted one adds
    // another. With entries A, separator, B, C and name A, found turns true at A, then B and C
    // push one Up each. That gives three Ups in all, and the separator adds none.
    if (found && !entry.separator()) keys.push_back("Up");
    found = found || entry.name == name;
  }
  // An unknown name throws before any key is sent.
  if (!found) throw std::invalid_argument("no menu entry " + name);
  press(keys);
}

void KeyerSession::chooseMenuEntry(const std::string& name) const {
  highlightMenuEntry(name);
  press({"Return"});
}

std::vector<std::string> KeyerSession::messageBoxes() const {
  std::vector<std::string> boxes;
  for (const std::string& window : FindWindows(display(), "^Кельвадо$")) {
    const std::optional<Rect> place = WindowGeometry(display(), window);
    // Boxes share a title with the tray icon window. Windows no taller than twice the host's
    // height, 48 pixels, are dropped, which removes the icon.
    if (place && place->height > 2 * kTrayHostArea.height) boxes.push_back(window);  // not the icon
  }
  return boxes;
}

std::string KeyerSession::errorBox() const {
  std::optional<std::string> box;
  WaitUntil([&] {
    const std::vector<std::string> boxes = messageBoxes();
    // When several boxes show, the last one listed is taken.
    if (!boxes.empty()) box = boxes.back();
    return box.has_value();
  });
  return Must(box, "no error box");
}

std::string KeyerSession::errorBoxText() const {
  const std::string box = errorBox();
  // Focus first, so the Ctrl+C presses reach the box.
  FocusWindow(display(), box);
  // A message box copies its caption and text on Ctrl+C; the clipboard's owner is then the
  // program, so reading it shows that the copy has been made.
  std::string text;
  WaitUntil([&] {
    // The copy is pressed again on every poll, so it is retried until the clipboard holds text.
    press({"ctrl+c"});
    // Until the copy is made, xclip finds nothing to read and says so.
    text = RunCommand({"sh", "-c", "xclip -o -selection clipboard 2>/dev/null"},
                      {{"DISPLAY", display()}})
               .output;
    return !text.empty();
  });
  // If the wait ends without a copy, an empty string is returned.
  return text;
}

void KeyerSession::answerErrorBox() const {
  const std::string box = errorBox();
  FocusWindow(display(), box);
  press({"Return"});
  const bool closed = WaitUntil([&] {
    const auto windows = FindWindows(display(), "^Кельвадо$");
    // Closed means this window id is gone from the titled windows; other boxes may remain.
    return std::find(windows.begin(), windows.end(), box) == windows.end();
  });
  if (!closed) throw std::runtime_error("the error box does not close");
}

std::string KeyerSession::openSettingsWindow() const {
  openTrayMenu();
  // mnSetup is matched against the entry names that highlightMenuEntry() reads.
  chooseMenuEntry("mnSetup");
  return settingsWindow();
}

std::string KeyerSession::settingsWindow() const {
  const std::string window =
      Must(WaitForWindow(display(), kSettingsTitle), "the settings window does not open");
  const Rect place = Must(WindowGeometry(display(), window), "the settings window has gone");
  // Polls the window's place as found once, until Drawn() sees more than half of it bright.
  if (!WaitUntil([&] { return Drawn(grab(place)); }))
    throw std::runtime_error("the settings window is not drawn");
  return window;
}

void KeyerSession::clickControl(const std::string& window, const std::string& control,
                                const FormDescription& form) const {
  const WidgetDescription* widget = form.find(control);
  if (widget == nullptr) throw std::invalid_argument("no control " + control);
  int left = widget->left, top = widget->top;
  // A control inside a group is offset by the group's left and top; a control whose parent is not
  // found keeps its own position.
  if (const WidgetDescription* group = form.find(widget->parent)) {
    left += group->left;
    top += group->top;
  }
  const Rect place = Must(WindowGeometry(display(), window), "the window has gone");
  // The window is laid out at the screen's pixels per inch; its width gives the scale.
  const double scale = static_cast<double>(place.width) / form.clientWidth;
  // Clicks at most 8 units right of the left edge, so a check box is hit on its box. With left 20,
  // top 30, height 20 and scale 1.5, the click lands at window x+42, y+60.
  const int x = place.x + static_cast<int>((left + std::min(8, widget->width / 2)) * scale);
  const int y = place.y + static_cast<int>((top + widget->height / 2) * scale);
  Click(display(), x, y, kLeftButton);
}

void KeyerSession::typeInto(const std::string& window, const std::string& control,
                            const std::string& text, const FormDescription& form) const {
  clickControl(window, control, form);
  // Ctrl+A selects the existing text, so the typed text replaces it.
  press({"ctrl+a"});
  TypeText(display(), text);
}

QImage KeyerSession::grab(const Rect& area) const {
  const std::string path = scratch_ / "screen.png";
  // Each call takes a fresh full-screen shot into the same file, then copies out the requested
  // rectangle.
  Screenshot(display(), path);
  return QImage(QString::fromStdString(path)).copy(area.x, area.y, area.width, area.height);
}

bool KeyerSession::trayIconShows(Tint tint) const {
  const Rect icon = trayIcon();
  return PixelsWhere(grab(icon), [tint](QColor c) {
           // Red needs green below 80, orange needs green from 80 to 179, and both need red above
           // 160 and blue below 80. So (220,120,30) counts as orange. The icon shows a tint when
           // it has more matching pixels than it is wide.
           const bool hue = tint == Tint::Red ? c.green() < 80 : c.green() >= 80 && c.green() < 180;
           return c.red() > 160 && hue && c.blue() < 80;
         }) > icon.width;
}

std::vector<PttEdge> KeyerSession::pttEdges(const std::string& port) const {
  // Rereads the whole line log on every call, filtered by the program's pid and the port.
  return ReadSerialLine(test::ReadLineLog(scratch_ / "lines.log"), program_->pid(), port).edges;
}

bool KeyerSession::serialPortOpen(const std::string& port) const {
  return ReadSerialLine(test::ReadLineLog(scratch_ / "lines.log"), program_->pid(), port).open;
}

std::vector<test::LineEvent> KeyerSession::lineEvents() const {
  std::vector<test::LineEvent> events;
  // Events from any other pid in the shared log are left out.
  for (test::LineEvent& event : test::ReadLineLog(scratch_ / "lines.log"))
    if (event.pid == program_->pid()) events.push_back(std::move(event));
  return events;
}

std::vector<int> KeyerSession::parallelBytes() const {
  std::vector<int> bytes;
  for (const test::LineEvent& event : lineEvents())
    if (event.call == "PPWDATA") bytes.push_back(std::stoi(event.field("value"), nullptr, 16));
  return bytes;
}

}  // namespace kelvado::e2e
