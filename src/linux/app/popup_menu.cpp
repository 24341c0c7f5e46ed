/*
 * Keeps a QMenu in step with a list of MenuEntry values. When the count and the positions of
 * separators match the current actions, the existing actions are updated in place; otherwise the
 * menu is cleared and rebuilt, and each new action reports its entry's index to the chooser when
 * triggered.
 */
#include "popup_menu.h"

#include <QAction>
#include <QIcon>
#include <QString>

#include "artwork.h"

namespace kelvado::qt {
namespace {

// An entry without an image shows its check mark as its image, in the same column.
QIcon EntryIcon(const MenuEntry& entry) {
  if (entry.image >= 0) return MenuImage(entry.image);
  // An image index below zero means no image.
  return entry.checked ? MenuCheckMark() : QIcon();
}

void Apply(QAction& action, const MenuEntry& entry) {
  action.setText(QString::fromStdString(MenuEntryText(entry)));
  action.setIcon(EntryIcon(entry));
  action.setEnabled(entry.enabled);
}

}  // namespace

PopupMenu::PopupMenu(std::function<void(int entry)> on_choose) : on_choose_(std::move(on_choose)) {}

void PopupMenu::setEntries(const std::vector<MenuEntry>& entries) {
  if (!sameShape(entries)) {
    rebuild(entries);
    return;
  }
  const QList<QAction*> actions = menu_.actions();
  // Indices line up one to one because sameShape has matched the count and the separators;
  // separators have nothing to update.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].separator()) Apply(*actions[static_cast<qsizetype>(i)], entries[i]);
}

void PopupMenu::popup(QPoint top_left) {
  menu_.popup(top_left);
}

bool PopupMenu::sameShape(const std::vector<MenuEntry>& entries) const {
  const QList<QAction*> actions = menu_.actions();
  if (static_cast<std::size_t>(actions.size()) != entries.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (actions[static_cast<qsizetype>(i)]->isSeparator() != entries[i].separator()) return false;
  return true;
}

void PopupMenu::rebuild(const std::vector<MenuEntry>& entries) {
  menu_.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].separator()) {
      menu_.addSeparator();
      continue;
    }
    QAction* action = menu_.addAction(QString());
    Apply(*action, entries[i]);
    // The index counts separators too: for entries A, separator, B, choosing A reports 0 and
    // choosing B reports 2.
    const int index = static_cast<int>(i);
    QObject::connect(action, &QAction::triggered, &menu_, [this, index] { on_choose_(index); });
  }
}

}  // namespace kelvado::qt
