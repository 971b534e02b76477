/*
 * Stands in for the desktop's file chooser portal on the session bus, so tests can open a file
 * dialog without a user. It records each question, returns a request handle at once and sends the
 * prepared answer as a signal shortly after. The bus address is read from the environment at
 * construction, so a private bus must be set up before, and an event loop must run for the answer
 * to go out.
 */
#include "TestFileChooserPortal.h"

#include <QDBusMessage>
#include <QTimer>
#include <QUuid>

#include <cstdlib>

namespace dustmere::test {
namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

TestFileChooserPortal::TestFileChooserPortal()
    : connectionName_(QStringLiteral("test-portal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(QDBusConnection::connectToBus(QString::fromLocal8Bit(std::getenv("DBUS_SESSION_BUS_ADDRESS")),
                                         connectionName_)) {
    // The object is registered before the name, so a client that sees the service finds the object
    // there.
    registered_ = bus_.isConnected() && bus_.registerObject(portalPath, this, QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(portalName);
}

TestFileChooserPortal::~TestFileChooserPortal() {
    bus_.unregisterService(portalName);
    bus_.unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus(connectionName_);
}

// Applies to questions asked from now on; an answer already scheduled keeps the values it copied.
void TestFileChooserPortal::answerWith(uint response, QStringList uris) {
    response_ = response;
    uris_ = std::move(uris);
}

QDBusObjectPath TestFileChooserPortal::OpenFile(const QString& parentWindow, const QString& title,
                                                const QVariantMap& options) {
    questions_.push_back({parentWindow, title, options});
    // The caller's unique name becomes a path element: ":1.42" turns into "1_42", and with token
    // "t" the handle ends in "/request/1_42/t".
    QString sender = message().service();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString handle = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                           options.value(QStringLiteral("handle_token")).toString();
    // The answer comes after the reply, as the user's choice would.
    QTimer::singleShot(10, this, [this, handle, response = response_, uris = uris_] {
        QDBusMessage signal =
            QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << QVariantMap{{QStringLiteral("uris"), uris}};
        bus_.send(signal);
    });
    emit asked();
    return QDBusObjectPath(handle);
}

} // namespace dustmere::test
