/*
 * Plays the desktop's notification daemon on the bus, so that tests can read what was posted and
 * act as the user. Notify appends each call to received_ and tracks the ids on screen in shown_;
 * close takes an id off again and sends the closing signal. Calls and signals go through the
 * server's own connection, which the constructor opens and the destructor gives up.
 */
#include "TestNotificationServer.h"

#include <QUuid>

#include <algorithm>
#include <cstdlib>

namespace dustmere::test {

// Qt hands back the existing connection when a name is used twice, so the random part keeps each
// server on its own.
TestNotificationServer::TestNotificationServer(QStringList capabilities)
    : connectionName_(QStringLiteral("test-notifications-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(QDBusConnection::connectToBus(QString::fromLocal8Bit(std::getenv("DBUS_SESSION_BUS_ADDRESS")),
                                         connectionName_)),
      capabilities_(std::move(capabilities)) {
    // The object is exported before the name is claimed, so a client that sees the name already
    // finds the object. The first step that fails skips the rest and leaves registered_ false.
    registered_ = bus_.isConnected() &&
                  bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

TestNotificationServer::~TestNotificationServer() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(connectionName_);
}

void TestNotificationServer::invokeAction(uint id, const QString& action) { emit ActionInvoked(id, action); }

void TestNotificationServer::close(uint id, uint reason) {
    // An id that is not shown erases nothing, but the signal still goes out.
    std::erase(shown_, id);
    emit NotificationClosed(id, reason);
}

QStringList TestNotificationServer::GetCapabilities() { return capabilities_; }

uint TestNotificationServer::Notify(const QString& appName, uint replacesId, const QString& /*appIcon*/,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int /*expireTimeout*/) {
    // Only an id still on screen is reused. Notify with 0 gives 1, and Notify replacing 1 gives 1
    // again; after close(1), replacing 1 gives 2. Ids start at 1 because 0 means "replaces
    // nothing".
    const bool replaces = replacesId != 0 && std::ranges::find(shown_, replacesId) != shown_.end();
    const uint id = replaces ? replacesId : nextId_++;
    if (!replaces) {
        shown_.push_back(id);
    }
    received_.push_back({appName, replacesId, summary, body, actions, hints, id});
    emit notified();
    return id;
}

// In the notification specification, reason 3 means closed by this very call.
void TestNotificationServer::CloseNotification(uint id) { close(id, 3); }

QString TestNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("Dustmere tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("test-notifications");
}

} // namespace dustmere::test
