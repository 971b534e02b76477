#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace dustmere::test {

// A notification server of the test's own (org.freedesktop.Notifications)
// on a connection of its own to the bus: it records every Notify call, gives
// ids as a server does (a replaced notification keeps its id), and sends the
// signals a server sends when the user answers.
class TestNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0; // what the server answered
    };

    // Connects to the session bus (after a PrivateSessionBus is made) and
    // takes the service name; `capabilities` is what GetCapabilities answers.
    explicit TestNotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body"),
                                                                 QStringLiteral("body-markup")});
    ~TestNotificationServer() override;

    bool isRegistered() const { return registered_; }
    const std::vector<Notification>& received() const { return received_; }
    // Notifications on screen now: posted and neither replaced nor closed.
    std::vector<uint> shown() const { return shown_; }

    // What a click on an action sends, from the server's connection.
    void invokeAction(uint id, const QString& action);
    void close(uint id, uint reason = 2);

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
    void notified();

private:
    QString connectionName_;
    QDBusConnection bus_;
    QStringList capabilities_;
    bool registered_ = false;
    uint nextId_ = 1;
    std::vector<Notification> received_;
    std::vector<uint> shown_;
};

} // namespace dustmere::test
