/*
 * Sends each request as an asynchronous D-Bus call and runs the caller's fallback if that call
 * ends in an error. The reply watcher and the fallback both hang on the context object, so
 * destroying it drops them. Revealing an item takes the same path, with opening its enclosing
 * folder as the fallback.
 */
#include "platform/FileManager.h"

#include "core/PathUrl.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

namespace dustmere::app {
namespace {

void call(const QString& method, const QList<QUrl>& urls, QObject* context, std::function<void()> fallback) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Even without a bus the fallback waits for the event loop, so it never runs before the
        // caller's own call has returned.
        QTimer::singleShot(0, context, std::move(fallback));
        return;
    }
    QStringList uris;
    for (const QUrl& url : urls) {
        // The encoded form is plain ASCII (a space is %20), so Latin-1 loses nothing.
        uris << QString::fromLatin1(url.toEncoded());
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    message << uris << QString(); // no startup notification id
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError()) {
                             fallback();
                         }
                     });
}

} // namespace

void FileManager::showFolders(const QList<QUrl>& folders, QObject* context, std::function<void()> fallback) {
    call(QStringLiteral("ShowFolders"), folders, context, std::move(fallback));
}

void FileManager::showItems(const QList<QUrl>& items, QObject* context, std::function<void()> fallback) {
    call(QStringLiteral("ShowItems"), items, context, std::move(fallback));
}

void FileManager::reveal(const std::string& path, QObject* context, std::function<void(const QUrl&)> openFolder) {
    showItems({fileUrl(path)}, context, [folder = parentPath(path), openFolder = std::move(openFolder)] {
        // Checked when the fallback runs, not when the reveal was asked: the folder may have
        // changed while the call was out.
        const std::optional<FileStat> status = FileStat::lstat(folder);
        if (status && status->isDirectory && openFolder) {
            openFolder(fileUrl(folder));
        }
    });
}

} // namespace dustmere::app
