/*
 * Talks to the desktop's notification server over D-Bus, in two separate ways. An alert goes from
 * post through send, which asks for the server's capabilities, to notify, which shows it, and ends
 * in sent, which starts the waiting alert if there is one. Notices ask for the capabilities too
 * but share none of that state. After registerCategories the server's signals arrive here, and an
 * action on an alert that is still listed in shownIds_ becomes a request to DustmereAutomation.
 */
#include "integration/DustmereNotifications.h"

#include "core/ApplicationShared.h"
#include "integration/DustmereAutomation.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

namespace dustmere::app {
namespace {

const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(DustmereNotifications::service, DustmereNotifications::objectPath,
                                          notificationsInterface, method);
}

} // namespace

DustmereNotifications::DustmereNotifications(QObject* parent)
    : DustmereNotifications(QDBusConnection::sessionBus(), parent) {}

DustmereNotifications::DustmereNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

DustmereNotifications& DustmereNotifications::shared() { return applicationShared<DustmereNotifications>(); }

void DustmereNotifications::registerCategories() {
    if (categoriesRegistered_) {
        return;
    }
    categoriesRegistered_ = true;
    // Naming the service makes Qt deliver only signals sent by its owner.
    bus_.connect(service, objectPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, objectPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
}

// One pass over the input, so the ampersands of the entities it adds are not escaped again: "a<b &
// c" becomes "a&lt;b &amp; c".
QString DustmereNotifications::escapedMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&') {
            escaped += QLatin1String("&amp;");
        } else if (c == u'<') {
            escaped += QLatin1String("&lt;");
        } else if (c == u'>') {
            escaped += QLatin1String("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void DustmereNotifications::post(const QString& title, const QString& body) { send({title, body}); }

void DustmereNotifications::send(Alert alert) {
    // The single waiting place keeps the newest alert. If B and then C are posted while A is under
    // way, C overwrites B, and B is not shown.
    if (sending_) {
        waiting_ = std::move(alert);
        return;
    }
    // Leaves before sending_ is set, so a later post tries again from the start.
    if (!bus_.isConnected()) {
        return;
    }
    // From here each way out must reach sent(), or later alerts would stay in waiting_ for good.
    // The error branch below calls it, and so does the end of notify's reply.
    sending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notificationsCall(QStringLiteral("GetCapabilities"))), this);
    // The alert is captured by copy, because send's parameter is gone by the time the reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, alert](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        if (reply.isError()) {
            sent(); // no server: the alert goes undelivered
            return;
        }
        notify(alert, reply.value());
    });
}

void DustmereNotifications::notify(const Alert& alert, const QStringList& capabilities) {
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    // Volume names are outside text: a server that reads markup in the body
    // gets it escaped. The summary is plain text by the protocol.
    const QString body = capabilities.contains(QLatin1String("body-markup")) ? escapedMarkup(alert.body) : alert.body;
    // A flat list of pairs, the key and then its label. The key is what ActionInvoked brings back;
    // a server without "actions" gets an empty list.
    QStringList actions;
    if (capabilities.contains(QLatin1String("actions"))) {
        actions << defaultAction << tr("Open Dustmere") << runSmartScanAction << tr("Run Smart Scan");
    }
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry}};
    // The order and the D-Bus types are fixed by the protocol, so lastId_ must go out as a uint
    // and the expiry as an int. An id of 0 replaces nothing, which suits the first alert; -1
    // leaves the expiry to the server.
    call << QStringLiteral("Dustmere") << lastId_ << QString() << alert.title << body << actions << hints
         << int{-1};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (!reply.isError()) {
            // Stored before sent() starts the next alert, which needs it: if the server answers 7,
            // the next Notify carries 7 and takes that place. After an error the former id stays.
            lastId_ = reply.value();
            shownIds_.insert(lastId_);
            emit posted(lastId_);
        }
        sent();
    });
}

QDBusMessage DustmereNotifications::noticeCall(const QString& title, const QString& body,
                                               const QStringList& capabilities) {
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    const QString shownBody = capabilities.contains(QLatin1String("body-markup")) ? escapedMarkup(body) : body;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry}};
    // The 0 makes the notice stand by itself. Its id is not put into lastId_ or shownIds_, so the
    // next alert does not replace it.
    call << QStringLiteral("Dustmere") << uint{0} << QString() << title << shownBody << QStringList() << hints << int{-1};
    return call;
}

void DustmereNotifications::postNotice(const QString& title, const QString& body) {
    if (!bus_.isConnected()) {
        return;
    }
    // Does not look at sending_: a notice neither waits for an alert under way nor holds one up.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notificationsCall(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, title, body](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        if (!reply.isError()) {
            bus_.asyncCall(noticeCall(title, body, reply.value()));
        }
    });
}

bool DustmereNotifications::postNoticeAndWait(const QString& title, const QString& body, int timeoutMilliseconds) {
    if (!bus_.isConnected()) {
        return false;
    }
    // Blocks the calling thread. The timeout applies to each of the two calls, so with the default
    // of 2000 the whole wait can come to about four seconds.
    const QDBusReply<QStringList> capabilities =
        bus_.call(notificationsCall(QStringLiteral("GetCapabilities")), QDBus::Block, timeoutMilliseconds);
    if (!capabilities.isValid()) {
        return false;
    }
    return bus_.call(noticeCall(title, body, capabilities.value()), QDBus::Block, timeoutMilliseconds).type() ==
           QDBusMessage::ReplyMessage;
}

void DustmereNotifications::sent() {
    // Must be false before send is called, which would otherwise put the alert straight back into
    // waiting_.
    sending_ = false;
    if (std::optional<Alert> next = std::exchange(waiting_, std::nullopt)) {
        send(std::move(*next));
    }
}

void DustmereNotifications::onActionInvoked(uint id, const QString& action) {
    // The server's signal also tells of other programs' notifications. Only alerts enter
    // shownIds_, hence the fixed category below.
    if (!shownIds_.contains(id)) {
        return; // not one of ours
    }
    handleResponse(lowSpaceCategory, action);
}

void DustmereNotifications::onNotificationClosed(uint id, uint /*reason*/) { shownIds_.erase(id); }

void DustmereNotifications::handleResponse(const QString& category, const QString& action) {
    if (category != lowSpaceCategory) {
        return;
    }
    using Request = DustmereAutomation::Request;
    // Only the Smart Scan button starts a scan; any other action, a click on the notification
    // itself included, shows the main window.
    DustmereAutomation::shared().submit(action == runSmartScanAction ? Request::smartScan(Request::Origin::notification)
                                                                     : Request::showMain(Request::Origin::notification));
}

} // namespace dustmere::app
