/*
 * Talks to the desktop's GlobalShortcuts portal over a named session-bus connection of its own.
 * The constructor registers the app id and reads the interface's version property to decide
 * offered(). bind() then runs two portal requests in turn, CreateSession and BindShortcuts. Each
 * request() predicts the Request object path from the bus name and a counter token, subscribes
 * that path's Response signal to the slot for that step, and moves the subscription if the portal
 * reports another path. Activated signals for the session reach the activation handler; any error
 * or refusal ends in fail(), which reports once.
 */
#include "portal_global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace kelvado::qt::portal {

// One entry of BindShortcuts' list, a(sa{sv}).
struct ShortcutEntry {
  QString id;
  QVariantMap properties;
};

// Writes and reads an entry as a structure of its id and its property map; qDBusRegisterMetaType
// needs both directions.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

}  // namespace kelvado::qt::portal

Q_DECLARE_METATYPE(kelvado::qt::portal::ShortcutEntry)

namespace kelvado::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Where the portal puts the request made with `token`: the sender's unique name without
// its colon and with its dots as underscores.
QString RequestPath(const QString& unique_name, const QString& token) {
  QString sender = unique_name;
  // A unique name ":1.42" with token "kelvado1" gives ".../request/1_42/kelvado1".
  sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Portals have answered the session handle as a string and as an object path.
QString SessionHandle(const QVariantMap& results) {
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
    return handle.value<QDBusObjectPath>().path();
  return handle.toString();
}

QString Refusal(const QString& step, uint response) {
  // Reached with response 0 only when the handle came back empty; response 2, for example, gives
  // "CreateSession refused (response 2)".
  if (response == 0) return step + QStringLiteral(" gave no session");
  return step + (response == 1 ? QStringLiteral(" declined by the user")
                               : QStringLiteral(" refused (response %1)").arg(response));
}

QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
  call.setArguments(arguments);
  return call;
}

}  // namespace

// A connection under its own name lets the destructor drop it by that name alone.
PortalGlobalShortcuts::PortalGlobalShortcuts(const QString& app_id, int timeout_ms)
    : connection_name_(QStringLiteral("kelvado-global-shortcuts")),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_name_)) {
  // Slots taking these types are connected to D-Bus signals only once they are registered.
  qRegisterMetaType<QDBusObjectPath>();
  qDBusRegisterMetaType<portal::ShortcutEntry>();
  qDBusRegisterMetaType<QList<portal::ShortcutEntry>>();
  // Without a bus no call is made and `offered_` keeps its initial value.
  if (!bus_.isConnected()) return;
  // Portals before the registry, and an id already known from the desktop's launcher, refuse
  // the registration; the session is asked for all the same.
  bus_.call(Call(kPath, kRegistryInterface, QStringLiteral("Register"), {app_id, QVariantMap()}),
            QDBus::Block, timeout_ms);
  const QDBusMessage version = bus_.call(
      Call(kPath, kProperties, QStringLiteral("Get"), {kInterface, QStringLiteral("version")}),
      QDBus::Block, timeout_ms);
  // Any reply to reading the version counts as offered; an error reply or a timeout does not.
  offered_ = version.type() == QDBusMessage::ReplyMessage;
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  // Leaving the bus closes the session too; closing it first frees the keys at once.
  if (!session_.isEmpty())
    bus_.send(Call(session_, kSessionInterface, QStringLiteral("Close"), {}));
  QDBusConnection::disconnectFromBus(connection_name_);
}

void PortalGlobalShortcuts::bind(const QList<PortalShortcut>& shortcuts,
                                 ActivatedHandler on_activated, FailedHandler on_failed) {
  shortcuts_ = shortcuts;
  on_activated_ = std::move(on_activated);
  on_failed_ = std::move(on_failed);
  request(QStringLiteral("CreateSession"),
          {QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("kelvado")}}},
          SLOT(sessionCreated(uint, QVariantMap)));
}

void PortalGlobalShortcuts::request(const QString& method, QVariantList arguments,
                                    const char* response_slot) {
  // Tokens run kelvado1, kelvado2 and so on, a fresh one per request, so successive requests
  // answer on different paths.
  const QString token = QStringLiteral("kelvado%1").arg(++requests_);
  // Subscribed before the call is sent, so a Response that comes before the call's reply is not
  // missed.
  listen(RequestPath(bus_.baseService(), token), response_slot);
  // The options come last in every call of the portal.
  QVariantMap options = arguments.takeLast().toMap();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(Call(kPath, kInterface, method, arguments)), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, method, predicted = request_path_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (reply.isError()) {
              fail(method + QStringLiteral(": ") + reply.error().message());
            } else if (reply.value().path() != predicted && request_path_ == predicted &&
                       response_slot_ != nullptr) {
              // A portal that chose a path of its own, still to answer.
              listen(reply.value().path(), response_slot_);
            }
          });
}

void PortalGlobalShortcuts::listen(const QString& request_path, const char* response_slot) {
  // Only one Response subscription exists at a time; a new request drops the one before.
  stopListening();
  request_path_ = request_path;
  response_slot_ = response_slot;
  bus_.connect(kService, request_path_, kRequestInterface, QStringLiteral("Response"), this,
               response_slot_);
}

void PortalGlobalShortcuts::stopListening() {
  if (response_slot_ == nullptr) return;
  bus_.disconnect(kService, request_path_, kRequestInterface, QStringLiteral("Response"), this,
                  response_slot_);
  response_slot_ = nullptr;
}

void PortalGlobalShortcuts::sessionCreated(uint response, const QVariantMap& results) {
  stopListening();
  // Only a successful response's handle is used; any other response leaves the session empty and
  // fails.
  session_ = response == 0 ? SessionHandle(results) : QString();
  if (session_.isEmpty()) {
    fail(Refusal(QStringLiteral("CreateSession"), response));
    return;
  }
  // Subscribed before binding, so no activation is missed; the signal comes from the shared portal
  // path and activated() filters it by session.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
               SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  QList<portal::ShortcutEntry> entries;
  for (const PortalShortcut& shortcut : shortcuts_) {
    entries.append({shortcut.id,
                    {{QStringLiteral("description"), shortcut.description},
                     {QStringLiteral("preferred_trigger"), shortcut.preferredTrigger}}});
  }
  // The arguments are the session path, the shortcut list, an empty parent window and the options
  // map, which request() fills with the handle token.
  request(QStringLiteral("BindShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(entries), QString(),
           QVariantMap()},
          SLOT(shortcutsBound(uint, QVariantMap)));
}

void PortalGlobalShortcuts::shortcutsBound(uint response, const QVariantMap&) {
  stopListening();
  // On success nothing more is needed: activations already arrive through the Activated
  // subscription.
  if (response != 0) fail(Refusal(QStringLiteral("BindShortcuts"), response));
}

void PortalGlobalShortcuts::activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                      const QVariantMap&) {
  // Activations for other sessions, or after a failure, are dropped.
  if (!failed_ && session.path() == session_) on_activated_(id);
}

void PortalGlobalShortcuts::fail(const QString& reason) {
  // Runs even on a repeated failure, so no Response slot is left connected.
  stopListening();
  if (failed_) return;
  failed_ = true;
  on_failed_(reason);
}

}  // namespace kelvado::qt
