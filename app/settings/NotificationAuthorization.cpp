/*
 * Finds out whether notifications can be posted by putting up to two chained questions to the
 * session bus: whether the service has an owner now and, if not, whether the bus could start it.
 * Each read takes a number that its callbacks carry along to publish, which stores and announces
 * an answer for the latest number alone.
 */
#include "settings/NotificationAuthorization.h"

#include "core/ApplicationShared.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace dustmere::app {

namespace {

const QString notificationService = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage askTheBus(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

NotificationAuthorization& NotificationAuthorization::shared() {
    return applicationShared<NotificationAuthorization>();
}

void NotificationAuthorization::read() {
    // After two reads the counter is 2, so an answer still carrying 1 is dropped by publish.
    const uint64_t question = ++questions_;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        publish(question, false);
        return;
    }
    QDBusMessage hasOwner = askTheBus(QStringLiteral("NameHasOwner"));
    hasOwner << notificationService;
    auto* running = new QDBusPendingCallWatcher(bus.asyncCall(hasOwner), this);
    connect(running, &QDBusPendingCallWatcher::finished, this, [this, bus, question](QDBusPendingCallWatcher* answer) {
        // The watcher is a child of this long-lived object and would otherwise stay until its end;
        // deletion is deferred because its own signal is still being delivered.
        answer->deleteLater();
        const QDBusPendingReply<bool> owned = *answer;
        if (!owned.isError() && owned.value()) {
            publish(question, true);
            return;
        }
        // Not running now, but the bus may start it on the first notification.
        auto* activatable =
            new QDBusPendingCallWatcher(bus.asyncCall(askTheBus(QStringLiteral("ListActivatableNames"))), this);
        connect(activatable, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* list) {
            list->deleteLater();
            const QDBusPendingReply<QStringList> names = *list;
            publish(question, !names.isError() && names.value().contains(notificationService));
        });
    });
}

void NotificationAuthorization::publish(uint64_t question, bool authorized) {
    // Before the first answer authorized_ is empty and equals neither true nor false, so a first
    // "false" is announced too.
    if (question != questions_ || authorized_ == authorized) {
        return;
    }
    authorized_ = authorized;
    emit authorizedChanged();
}

void readNotificationAuthorization() { NotificationAuthorization::shared().read(); }

} // namespace dustmere::app
