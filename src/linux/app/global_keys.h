#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "x11_global_keys.h"

namespace kelvado::qt {

class PortalGlobalShortcuts;

// The eleven function keys system-wide. In a Wayland session whose desktop offers global
// shortcuts through its portal, the desktop carries them: all eleven are bound once, and a
// key core has not registered, or has let go of, is ignored when pressed (the portal cannot
// unbind a single shortcut). Otherwise, and when the portal refuses, X11 key grabs carry
// them; in a Wayland session those act only while an X11 program has the focus, and the
// operator is told so once.
class GlobalKeys {
 public:
  using Handler = std::function<void(int id)>;
  using NoticeHandler = std::function<void(const QString& text)>;

  GlobalKeys(Handler on_hot_key, NoticeHandler on_x11_only);
  ~GlobalKeys();
  GlobalKeys(const GlobalKeys&) = delete;
  GlobalKeys& operator=(const GlobalKeys&) = delete;

  // As X11GlobalKeys: `id` 0..10 for the function key `virtual_key` (0x70 F1 .. 0x7A F11).
  bool registerKey(int id, int virtual_key);
  void unregisterKey(int id);

 private:
  void activated(const QString& shortcut);
  // The portal refused: the X11 grabs take over the keys registered so far.
  void portalFailed(const QString& reason);
  void tellX11Only(const QString& reason);

  Handler on_hot_key_;
  NoticeHandler on_x11_only_;
  X11GlobalKeys x11_;
  std::unique_ptr<PortalGlobalShortcuts> portal_;
  bool through_portal_ = false;
  std::map<int, int> registered_;  // id -> virtual key, while the portal carries the keys
};

}  // namespace kelvado::qt
