/*
 * Builds the tray menu's fixed entries in display order, and supplies the text helpers and
 * picture-name tables the front ends draw the menu and tray icon with. The constructor's order is
 * the menu's order. Handlers reach an entry through entry() to change its enabled or checked state
 * in place, and MainForm::recorderOn reads the checked state of the first entry, so mnOnOff has to
 * stay first.
 */
#include "shell/popup_menu.h"

#include <stdexcept>

namespace kelvado {

PopupMenu::PopupMenu() {
  auto add = [this](std::string name, std::string caption, std::string shortcut, int image) {
    entries_.push_back({std::move(name), std::move(caption), std::move(shortcut), image});
  };
  add("mnOnOff", "Включить/выключить", "F11", -1);
  // The on/off entry starts checked, so the recorder counts as on until the operator turns it off.
  entries_.back().checked = true;
  // An empty caption is what makes an entry a separator (MenuEntry::separator).
  add("N3", "", "", -1);
  for (int n = 1; n <= 4; ++n) {
    // For n = 1..4 this gives shortcuts F1..F4 and images n-1 = 0..3, the four play pictures in
    // MenuImageNames.
    add("mnF" + std::to_string(n), "Воспроизвести  фразу " + std::to_string(n),
        "F" + std::to_string(n), n - 1);
  }
  add("N1", "", "", -1);
  for (int n = 1; n <= 4; ++n) {
    // For n = 1..4 this gives shortcuts F5..F8 and images n+3 = 4..7, the record pictures.
    add("mnF" + std::to_string(n + 4), "Записать  фразу " + std::to_string(n),
        "F" + std::to_string(n + 4), n + 3);
  }
  add("N2", "", "", -1);
  // Images 8, 10 and 9 below are the stop, settings and exit pictures in MenuImageNames.
  add("mnF9", "Стоп", "F9", 8);
  add("N5", "", "", -1);
  add("mnSetup", "Настройки...", "", 10);
  add("mnStation", "Станция...", "", -1);
  add("N4", "", "", -1);
  add("mnAbout", "О программе...", "", -1);
  add("mnExit", "Выход из программы", "", 9);
}

// Linear search; the first entry with the name wins. An unknown name throws std::out_of_range
// instead of returning some other entry.
MenuEntry& PopupMenu::entry(std::string_view name) {
  for (MenuEntry& e : entries_) {
    if (e.name == name) return e;
  }
  throw std::out_of_range("no menu entry " + std::string(name));
}

std::string MenuEntryText(const MenuEntry& entry) {
  if (entry.shortcut.empty()) return entry.caption;
  return entry.caption + "\t" + entry.shortcut;
}

std::string TrayToolTip(std::string_view hint) {
  constexpr size_t kMaxCharacters = 63;
  size_t characters = 0;
  // The check against 0xC0 short-circuits, so only lead bytes are counted. When the 64th
  // character's lead byte is reached, the text is cut just before it. For example, 70 two-byte
  // Cyrillic letters are cut at byte 126, which keeps 63 whole characters and never splits one.
  for (size_t i = 0; i < hint.size(); ++i) {
    // A UTF-8 character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(hint[i]) & 0xC0) != 0x80 && characters++ == kMaxCharacters) {
      return std::string(hint.substr(0, i));
    }
  }
  return std::string(hint);
}

const std::vector<std::string>& TrayPictureNames() {
  static const std::vector<std::string> names = {"tray-idle", "tray-playing", "tray-recording",
                                                 "tray-off", "tray-repeat"};
  return names;
}

const std::vector<std::string>& MenuImageNames() {
  static const std::vector<std::string> names = {
      "menu-play1",   "menu-play2",   "menu-play3", "menu-play4", "menu-record1", "menu-record2",
      "menu-record3", "menu-record4", "menu-stop",  "menu-exit",  "menu-settings"};
  return names;
}

}  // namespace kelvado
