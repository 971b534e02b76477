/*
 * Puts one question at a time to the desktop portal over D-Bus and falls back to another dialog
 * when that fails. choose stores the question, askPortal subscribes to the answer and then makes
 * the call, and both onResponse and fallBack end in finish. A set completion_ marks a question as
 * open, and question_ lets late callbacks notice that theirs has been replaced.
 */
#include "core/FolderChooser.h"

#include "core/ApplicationShared.h"
#include "core/PathUrl.h"
#include "core/FolderDialogFallback.h"

#include "base/UserDirectories.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <QWindow>

namespace dustmere::app {
namespace {

// The portal names a request object after the caller's unique name and the
// token it was given, so the answer can be listened for before asking.
QString predictedRequestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as :1.42 becomes 1_42, giving a path that ends in /request/1_42/ and the
    // token.
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    return FolderChooser::portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// A byte string as the portal wants a path: with its terminating NUL.
QByteArray portalPathBytes(const std::string& path) {
    QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    bytes.append('\0');
    return bytes;
}

} // namespace

FolderChooser::FolderChooser(QDBusConnection bus, Fallback fallback, std::chrono::milliseconds portalTimeout,
                             QObject* parent)
    : QObject(parent), bus_(std::move(bus)), fallback_(std::move(fallback)), portalTimeout_(portalTimeout) {}

FolderChooser::FolderChooser(QObject* parent)
    : FolderChooser(QDBusConnection::sessionBus(), askWithFolderDialog, std::chrono::seconds(5), parent) {}

FolderChooser& FolderChooser::shared() { return applicationShared<FolderChooser>(); }

void FolderChooser::choose(Request request, QObject* receiver, Completion completion) {
    // Must run while handle_ still names the earlier request. Raising question_ then makes that
    // question's pending reply and fallback answer fail their comparison.
    stopListening();
    ++question_;
    request_ = std::move(request);
    receiver_ = receiver;
    completion_ = std::move(completion);
    if (!bus_.isConnected()) {
        fallBack();
        return;
    }
    askPortal();
}

void FolderChooser::askPortal() {
    // The random number gives each request its own object path, so answers to different questions
    // don't share one.
    const QString token = QStringLiteral("dustmere%1").arg(QRandomGenerator::global()->generate());
    listenForResponse(predictedRequestPath(bus_, token));

    QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("accept_label"), request_.prompt},
        {QStringLiteral("multiple"), request_.multiple},
        {QStringLiteral("directory"), true},
        {QStringLiteral("modal"), true},
        {QStringLiteral("current_folder"), portalPathBytes(homeDirectory())},
    };
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, fileChooserInterface,
                                                      QStringLiteral("OpenFile"));
    call << portalParentWindow(request_.parent, QGuiApplication::platformName()) << request_.message << options;
    // The timeout covers only the reply that names the request object. The user may take longer to
    // choose, since the choice arrives later as the Response signal.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, static_cast<int>(portalTimeout_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, question = question_](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (question != question_ || !completion_) {
                    return; // answered already, or replaced by a newer question
                }
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    // Unsubscribing first leaves the fallback as the only source of an answer.
                    stopListening();
                    fallBack();
                    return;
                }
                // Older portals choose the request object's name themselves.
                if (const QString handle = reply.value().path(); handle != handle_) {
                    listenForResponse(handle);
                }
            });
}

void FolderChooser::listenForResponse(const QString& handle) {
    // At most one request object is listened to; moving to another handle drops the previous one.
    stopListening();
    handle_ = handle;
    // Naming the service makes Qt deliver only what the portal's owner sends.
    bus_.connect(portalService, handle_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void FolderChooser::stopListening() {
    if (handle_.isEmpty()) {
        return;
    }
    // The arguments have to match those given to connect, or the subscription would stay in place.
    bus_.disconnect(portalService, handle_, requestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    handle_.clear();
}

void FolderChooser::onResponse(uint response, const QVariantMap& results) {
    // finish empties completion_, so a second Response for an answered question is ignored.
    if (!completion_) {
        return;
    }
    // 0: chosen; 1: cancelled; 2: ended otherwise, which chooses nothing either.
    finish(response == 0 ? foldersOfUris(results.value(QStringLiteral("uris")).toStringList())
                         : std::vector<std::string>{});
}

void FolderChooser::fallBack() {
    if (!fallback_) {
        // Without a fallback the question ends as if cancelled.
        finish({});
        return;
    }
    // The dialog may answer after this chooser is gone or has moved on to another question, so the
    // callback holds a guarded pointer and its own copy of the question number.
    QPointer<FolderChooser> self(this);
    fallback_(request_, [self, question = question_](const std::vector<std::string>& folders) {
        if (self && question == self->question_ && self->completion_) {
            self->finish(folders);
        }
    });
}

void FolderChooser::finish(const std::vector<std::string>& folders) {
    stopListening();
    // The state is cleared before the completion runs, so the completion can call choose again
    // without its new question being wiped. A moved-from std::function is in an unspecified state,
    // hence the explicit nullptr.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    const bool receiverAlive = !receiver_.isNull();
    receiver_ = nullptr;
    std::vector<std::string> chosen = folders;
    // A request for a single folder gets the first one even if the answer holds more.
    if (!request_.multiple && chosen.size() > 1) {
        chosen.resize(1);
    }
    // A cancelled question ends here silently: the completion is dropped without being called.
    if (receiverAlive && completion && !chosen.empty()) {
        completion(chosen);
    }
}

QString FolderChooser::portalParentWindow(const QWindow* window, const QString& platformName) {
    if (window == nullptr || platformName != QLatin1String("xcb")) {
        return {};
    }
    // Window id 60817415 gives x11:3a00007.
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

std::vector<std::string> FolderChooser::foldersOfUris(const QStringList& uris) {
    std::vector<std::string> folders;
    for (const QString& uri : uris) {
        // The URIs come percent-encoded, so they are parsed as encoded text: %20 is read as an
        // escape for a space, not as three characters of the name.
        if (std::optional<std::string> path = localPath(QUrl::fromEncoded(uri.toUtf8(), QUrl::TolerantMode))) {
            folders.push_back(std::move(*path));
        }
    }
    return folders;
}

} // namespace dustmere::app
