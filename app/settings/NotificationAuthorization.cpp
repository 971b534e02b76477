#include "settings/NotificationAuthorization.h"

#include "core/ApplicationShared.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace dustmere::app {

NotificationAuthorization& NotificationAuthorization::shared() {
    return applicationShared<NotificationAuthorization>();
}

void NotificationAuthorization::read() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        authorized_ = false;
        emit authorizedChanged();
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.Notifications");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<bool> reply = *finished;
        authorized_ = !reply.isError() && reply.value();
        emit authorizedChanged();
    });
}

void readNotificationAuthorization() { NotificationAuthorization::shared().read(); }

} // namespace dustmere::app
