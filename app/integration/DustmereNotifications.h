#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace dustmere::app {

// The application's desktop notifications: the low-space alert, posted to
// the desktop's notification server (org.freedesktop.Notifications), and the
// user's answer to it, which becomes a request of the automation queue. A
// notification service on the bus counts as permission: Linux asks none.
//
// Answers are taken only from the owner of the service name and only for
// notifications this object posted, so another program on the bus cannot
// start Smart Scan by sending a signal. Main thread only.
class DustmereNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString lowSpaceCategory = QStringLiteral("dustmere.lowSpace");
    static inline const QString runSmartScanAction = QStringLiteral("dustmere.runSmartScan");
    // The server's action of clicking the notification itself.
    static inline const QString defaultAction = QStringLiteral("default");
    static inline const QString desktopEntry = QStringLiteral("app.korvel.Dustmere");

    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

    // On the session bus; tests give their own.
    explicit DustmereNotifications(QObject* parent = nullptr);
    DustmereNotifications(QDBusConnection bus, QObject* parent);
    static DustmereNotifications& shared();

    // Starts listening to the server's answers.
    void registerCategories();
    bool categoriesRegistered() const { return categoriesRegistered_; }

    // Posts one low-space alert, replacing the one still shown. Without a
    // server nothing is shown and nothing is reported.
    void post(const QString& title, const QString& body);

    // Posts a notice beside the alert: plain text, no actions, replacing
    // nothing. Without a server nothing is shown.
    void postNotice(const QString& title, const QString& body);
    // The same, waiting at most `timeout` for the server: for the command
    // line, which ends right after. True when the server took it.
    bool postNoticeAndWait(const QString& title, const QString& body, int timeoutMilliseconds = 2000);

    // Routes the user's answer to a notification of `category`.
    void handleResponse(const QString& category, const QString& action);

    // `&`, `<` and `>` as markup entities, for servers that read markup.
    static QString escapedMarkup(const QString& text);

signals:
    // A post reached the server (tests wait for it).
    void posted(uint id);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Alert {
        QString title;
        QString body;
    };
    void send(Alert alert);
    void notify(const Alert& alert, const QStringList& capabilities);
    static QDBusMessage noticeCall(const QString& title, const QString& body, const QStringList& capabilities);
    void sent();

    QDBusConnection bus_;
    bool categoriesRegistered_ = false;
    // The id the server last gave: the next alert replaces that notification.
    uint lastId_ = 0;
    std::set<uint> shownIds_;
    // One post at a time, so a second alert knows the id it replaces; the
    // newest alert posted meanwhile waits.
    bool sending_ = false;
    std::optional<Alert> waiting_;
};

} // namespace dustmere::app
