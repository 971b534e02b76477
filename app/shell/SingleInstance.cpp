/*
 * Claims the program's name on the session bus and carries the requests of later starts to the
 * first one. The sending side, handOver and handOverAction, makes a blocking call; on the
 * receiving side the adaptor checks the caller, unpacks the arguments and calls activate or
 * activateAction, which emit signals. A process calls claim first and, by its answer, either
 * serves or hands over.
 */
#include "shell/SingleInstance.h"

#include "platform/BusCaller.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>


namespace dustmere::app {
namespace {

// The desktop's standard interface of a running application.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // Being a child of the instance is what lets the bus find the adaptor when that object is
    // registered; it is also deleted with it.
    explicit ApplicationAdaptor(SingleInstance* instance) : QDBusAbstractAdaptor(instance), instance_(instance) {}

public slots:
    // The trailing message is not part of the method's bus signature: Qt fills it in, and it is
    // needed here to check who is calling.
    void Activate(const QVariantMap& platformData, const QDBusMessage& call) {
        Q_UNUSED(platformData);
        if (isCallFromThisUser(instance_->bus(), call)) {
            instance_->activate({});
        }
    }
    void Open(const QStringList& uris, const QVariantMap& platformData, const QDBusMessage& call) {
        Q_UNUSED(platformData);
        if (!isCallFromThisUser(instance_->bus(), call)) {
            return;
        }
        QList<QUrl> urls;
        for (const QString& uri : uris) {
            // Strict parsing refuses a malformed URI instead of repairing it, and the others in
            // the list still go through. If none is left, the empty list has the same effect as
            // Activate.
            const QUrl url(uri, QUrl::StrictMode);
            if (url.isValid()) {
                urls.append(url);
            }
        }
        instance_->activate(urls);
    }
    // "scan" and "collect", the file manager's actions, each with a list of
    // file URIs (as one string list, or as strings one by one).
    void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData,
                        const QDBusMessage& call) {
        Q_UNUSED(platformData);
        if (!isCallFromThisUser(instance_->bus(), call)) {
            return;
        }
        QStringList uris;
        // An element may arrive wrapped in a bus variant, so it is unwrapped before its type is
        // tested. Elements that are neither a string nor a string list are skipped.
        for (const QVariant& value : parameter) {
            const QVariant plain =
                value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
            if (plain.metaType() == QMetaType::fromType<QStringList>()) {
                uris << plain.toStringList();
            } else if (plain.metaType() == QMetaType::fromType<QString>()) {
                uris << plain.toString();
            }
        }
        instance_->activateAction(actionName, uris);
    }

private:
    SingleInstance* instance_;
};

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    // Set only by a claim that ended as primary; the other outcomes leave nothing registered.
    if (registered_) {
        bus_.unregisterObject(objectPath);
        bus_.unregisterService(serviceName);
    }
}

SingleInstance::Claim SingleInstance::claim() {
    if (!bus_.isConnected() || !bus_.interface()) {
        return Claim::noBus;
    }
    // The adaptor and the object come before the name, because calls can arrive as soon as the
    // name is owned. The default registration exports adaptors only, so the instance's own methods
    // are not reachable over the bus.
    new ApplicationAdaptor(this);
    if (!bus_.registerObject(objectPath, this)) {
        return Claim::noBus;
    }
    // Without queueing, a later start learns at once that the name is taken instead of waiting in
    // line for it; without replacement, it cannot take the name from the first.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        bus_.unregisterObject(objectPath);
        return Claim::noBus;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus_.unregisterObject(objectPath);
        return Claim::secondary;
    }
    registered_ = true;
    return Claim::primary;
}

bool SingleInstance::handOver(const QList<QUrl>& urls, int timeoutMilliseconds) {
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        QStringList uris;
        for (const QUrl& url : urls) {
            // Full encoding keeps the text acceptable to the strict parsing in Open: a space
            // travels as %20.
            uris.append(url.toString(QUrl::FullyEncoded));
        }
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // Blocks this thread until the answer or the timeout, 10 seconds by default. An error or a
    // timeout comes back as an error message and so gives false.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::handOverAction(const QString& action, const QStringList& fileURIs, int timeoutMilliseconds) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ActivateAction"));
    // The whole list travels as one parameter: two files make one element holding two strings,
    // which ActivateAction unwraps again.
    call << action << QVariantList{QVariant::fromValue(QDBusVariant(fileURIs))} << QVariantMap();
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// With a direct connection the receiver runs before the bus call is answered, so slow work there
// keeps the later start waiting.
void SingleInstance::activate(const QList<QUrl>& urls) { emit activated(urls); }

void SingleInstance::activateAction(const QString& action, const QStringList& fileURIs) {
    emit actionActivated(action, fileURIs);
}

} // namespace dustmere::app

#include "SingleInstance.moc"
