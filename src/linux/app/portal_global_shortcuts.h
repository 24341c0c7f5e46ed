#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kelvado::qt {

// A shortcut the keyer asks the desktop for: an id that stays the same from run to run, the
// text the desktop shows the user for it, and the key suggested (the desktop or the user may
// choose another).
struct PortalShortcut {
  QString id;
  QString description;
  QString preferredTrigger;
};

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), on a
// D-Bus connection of its own so that the application id is registered before anything else
// on it asks the portal. The portal answers each step through the Response signal of a
// request object, sent to the caller alone; the path of that object is known in advance, so
// it is listened to before the step is asked for.
class PortalGlobalShortcuts : public QObject {
  Q_OBJECT

 public:
  using ActivatedHandler = std::function<void(const QString& id)>;
  using FailedHandler = std::function<void(const QString& reason)>;

  // Connects to the session bus, registers `app_id` (the name of the installed desktop
  // entry, which the portal needs to tell host programs apart) and asks whether the portal
  // offers global shortcuts, waiting at most `timeout_ms` for each answer.
  explicit PortalGlobalShortcuts(const QString& app_id, int timeout_ms = 5000);
  ~PortalGlobalShortcuts() override;
  PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
  PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

  bool offered() const { return offered_; }

  // Creates a session and binds `shortcuts` in it; returns at once. `on_activated` then gets
  // the id of every shortcut pressed; `on_failed`, instead, the reason the portal refused a
  // step (the user may have declined), after which nothing more is reported.
  void bind(const QList<PortalShortcut>& shortcuts, ActivatedHandler on_activated,
            FailedHandler on_failed);

 private slots:
  void sessionCreated(uint response, const QVariantMap& results);
  void shortcutsBound(uint response, const QVariantMap& results);
  void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                 const QVariantMap& options);

 private:
  // Asks the portal for `method`; its Response reaches `response_slot`.
  void request(const QString& method, QVariantList arguments, const char* response_slot);
  void listen(const QString& request_path, const char* response_slot);
  void stopListening();
  void fail(const QString& reason);

  QString connection_name_;
  QDBusConnection bus_;
  bool offered_ = false;
  int requests_ = 0;
  QList<PortalShortcut> shortcuts_;
  ActivatedHandler on_activated_;
  FailedHandler on_failed_;
  QString request_path_;  // the request whose Response is awaited
  const char* response_slot_ = nullptr;
  QString session_;
  bool failed_ = false;
};

}  // namespace kelvado::qt
