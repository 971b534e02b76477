#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace dustmere::app {

// One running Dustmere per session. The first start owns the program's name
// on the session bus and answers the desktop's standard application interface
// (org.freedesktop.Application); a later start hands its URLs to it and ends.
// Only calls from the user's own programs are taken (the session bus is
// the user's, and the caller's user is checked all the same); the URLs and
// paths are checked again by the automation queue that runs them.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("app.korvel.Dustmere");
    static inline const QString objectPath = QStringLiteral("/app/korvel/Dustmere");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Application");

    enum class Claim {
        primary,   // this process is the one
        secondary, // another process is: hand over and end
        noBus,     // no session bus: run alone
    };

    explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // As a later start: asks the first to open the URLs (or to show itself
    // when there are none). True when it answered in time.
    bool handOver(const QList<QUrl>& urls, int timeoutMilliseconds = 10'000);
    // As a later start: asks the first to run a file manager's action
    // ("scan", "collect") on the items, given as file URIs.
    bool handOverAction(const QString& action, const QStringList& fileURIs, int timeoutMilliseconds = 10'000);

    // Called by the bus interface.
    void activate(const QList<QUrl>& urls);
    void activateAction(const QString& action, const QStringList& fileURIs);
    const QDBusConnection& bus() const { return bus_; }

signals:
    // Another start asked for the window, with its URLs.
    void activated(const QList<QUrl>& urls);
    // Another start asked for a file manager's action on these items.
    void actionActivated(const QString& action, const QStringList& fileURIs);

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

} // namespace dustmere::app
