/*
 * Carries the eleven hot keys along one of two paths chosen at construction: X11 grabs by default,
 * or portal shortcuts when a Wayland session offers them, all bound at once. While the portal
 * carries the keys, registerKey only records id and virtual key in `registered_`, and activated()
 * maps a pressed shortcut name back to a recorded id. If the portal refuses later, portalFailed
 * hands the recorded keys to the X11 grabs and tellX11Only logs the reason and passes the notice
 * text to the handler.
 */
#include "global_keys.h"

#include <cstdio>

#include "desktop_session.h"
#include "portal_global_shortcuts.h"
#include "shell/hot_keys.h"
#include "shell/popup_menu.h"

namespace kelvado::qt {
namespace {

const char kX11OnlyNotice[] =
    "Глобальные клавиши F1–F11 в этом сеансе Wayland действуют, только пока активно окно "
    "программы X11: рабочий стол не предоставил их Кельвадо.\n\n"
    "Чтобы клавиши действовали везде, разрешите их Кельвадо в настройках сочетаний клавиш "
    "рабочего стола и перезапустите программу (нужна служба глобальных сочетаний клавиш: "
    "KDE Plasma 5.27 и новее, GNOME 48 и новее) или войдите в сеанс X11 на экране входа.\n\n"
    "Значок в области уведомлений и его меню работают как обычно.";

// F10 has no menu entry: it is claimed and does nothing.
const char kReservedKeyDescription[] = "Зарезервирована (ничего не делает)";

QString KeyName(int id) {
  // Id 0 gives "F1" and id 10 gives "F11"; the same name is the portal shortcut id, its preferred
  // trigger and the name activated() matches against.
  return QStringLiteral("F%1").arg(id + 1);
}

// The eleven keys under their own names, described by the menu entries they share a key with.
QList<PortalShortcut> KeyerShortcuts() {
  const PopupMenu menu;
  QList<PortalShortcut> shortcuts;
  for (int id = 0; id < kHotKeyCount; ++id) {
    const QString key = KeyName(id);
    QString description = QString::fromUtf8(kReservedKeyDescription);
    // A key that no entry names keeps the reserved description; if several entries name it, the
    // last one wins.
    for (const MenuEntry& entry : menu.entries())
      if (QString::fromStdString(entry.shortcut) == key)
        description = QString::fromStdString(entry.caption);
    shortcuts.append({key, description, key});
  }
  return shortcuts;
}

}  // namespace

GlobalKeys::GlobalKeys(Handler on_hot_key, NoticeHandler on_x11_only)
    : on_hot_key_(std::move(on_hot_key)),
      on_x11_only_(std::move(on_x11_only)),
      x11_([this](int id) { on_hot_key_(id); }) {
  // Outside Wayland the X11 grabs, built in the initializer list, carry the keys and no notice is
  // given.
  if (!WaylandSession()) return;
  portal_ = std::make_unique<PortalGlobalShortcuts>(QStringLiteral(KELVADO_APP_ID));
  if (!portal_->offered()) {
    portal_.reset();
    tellX11Only(QStringLiteral("the desktop offers no global shortcuts portal"));
    return;
  }
  // Set before bind, so registerKey calls from here on are only recorded; the portal's answer
  // comes later and may still end in portalFailed.
  through_portal_ = true;
  portal_->bind(
      KeyerShortcuts(), [this](const QString& shortcut) { activated(shortcut); },
      [this](const QString& reason) { portalFailed(reason); });
}

GlobalKeys::~GlobalKeys() = default;

bool GlobalKeys::registerKey(int id, int virtual_key) {
  if (!through_portal_) return x11_.registerKey(id, virtual_key);
  // Always succeeds, since the portal already holds all eleven keys; registering an id again
  // overwrites its virtual key.
  registered_[id] = virtual_key;
  return true;
}

void GlobalKeys::unregisterKey(int id) {
  if (through_portal_)
    registered_.erase(id);
  else
    x11_.unregisterKey(id);
}

void GlobalKeys::activated(const QString& shortcut) {
  for (const auto& [id, virtual_key] : registered_) {
    if (KeyName(id) == shortcut) {
      on_hot_key_(id);  // may let go of keys: the lookup ends here
      return;
    }
  }
}

void GlobalKeys::portalFailed(const QString& reason) {
  through_portal_ = false;
  for (const auto& [id, virtual_key] : registered_) x11_.registerKey(id, virtual_key);
  registered_.clear();
  tellX11Only(reason);
}

void GlobalKeys::tellX11Only(const QString& reason) {
  std::fprintf(stderr, "kelvado: global keys through X11 grabs only: %s\n", qPrintable(reason));
  std::fflush(stderr);
  on_x11_only_(QString::fromUtf8(kX11OnlyNotice));
}

}  // namespace kelvado::qt
