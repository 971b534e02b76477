/*
 * Answers the D-Bus calls that open a folder scan, measure Smart Scan and read free space. Each
 * call first passes refuseStranger(); slow work then runs in the background and its completion
 * sends the reply. Before a reply is sent by hand the call is marked with setDelayedReply(true),
 * or Qt would answer with the method's return value as well. The 0 returned after that never
 * reaches the caller.
 */
#include "integration/DustmereIntents.h"

#include "core/AppModelServices.h"
#include "core/BackgroundTask.h"
#include "core/PathUrl.h"
#include "core/TextTables.h"
#include "integration/DustmereAutomation.h"
#include "platform/BusCaller.h"

#include "base/Paths.h"
#include "scan/ScannableFolder.h"

#include <QUrl>

namespace dustmere::app {

DustmereIntents::DustmereIntents(QObject* object, QDBusConnection bus, Services services)
    : QDBusAbstractAdaptor(object), bus_(std::move(bus)), services_(std::move(services)) {}

// Gives nothing when the volume can't be read within the time limit, which GetFreeSpace() reports
// as an error and not as 0 bytes.
std::optional<int64_t> DustmereIntents::Services::readFreeBytes(const std::string& path) {
    const std::optional<VolumeUsage> usage =
        AppModelServices::statVolumeWithin(path, AppModelServices::volumeReadTimeout);
    return usage ? std::optional<int64_t>(usage->available) : std::nullopt;
}

QString DustmereIntents::notAFolderText() { return localizedText("Choose a folder or disk to scan."); }

QString DustmereIntents::noVolumeText() { return localizedText("Couldn't read the free space of that disk."); }

// Takes a file: URL, in any letter case, or an absolute path; `Music` or an http: address gives
// nothing.
std::optional<std::string> DustmereIntents::pathOf(const QString& location) {
    std::optional<std::string> path;
    if (location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path = localPath(QUrl(location, QUrl::StrictMode));
    } else if (location.startsWith(u'/')) {
        path = location.toStdString();
    }
    // A path with a NUL is refused because C file calls stop at it and would act on a shorter path
    // than the one given.
    if (!path || !path->starts_with('/') || path->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return normalizePath(*path);
}

// When this returns true the error is already sent, and the method must return without replying
// again.
bool DustmereIntents::refuseStranger(const QDBusMessage& call) {
    if (isCallFromThisUser(bus_, call)) {
        return false;
    }
    call.setDelayedReply(true);
    bus_.send(call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the user's own programs may ask.")));
    return true;
}

void DustmereIntents::fail(const QDBusMessage& call, const QString& error, const QString& text) {
    call.setDelayedReply(true);
    bus_.send(call.createErrorReply(error, text));
}

void DustmereIntents::OpenFolderInDiskMap(const QString& folder, const QDBusMessage& call) {
    if (refuseStranger(call)) {
        return;
    }
    const std::optional<std::string> path = pathOf(folder);
    // Checked here so that the caller gets an error; carryOut() checks again, as the folder may be
    // gone by the time the window is there.
    if (!path || !isScannableFolder(*path)) {
        fail(call, notAFolderError, notAFolderText());
        return;
    }
    // No delayed reply here: the caller's answer follows when this method returns and says nothing
    // about how the scan ends.
    DustmereAutomation::shared().submit(
        DustmereAutomation::Request::scan(*path, DustmereAutomation::Request::Origin::bus));
}

qint64 DustmereIntents::MeasureSmartScan(const QDBusMessage& call) {
    if (refuseStranger(call)) {
        return 0;
    }
    call.setDelayedReply(true);
    // The service is asked on this thread and only the function it returns runs in the background.
    // Both may be empty, and calling an empty std::function throws, so each is tested and counts
    // as 0.
    std::function<int64_t()> measure =
        services_.smartScanMeasurement ? services_.smartScanMeasurement() : std::function<int64_t()>();
    runInBackground(
        TaskPriority::utility, this, [measure] { return measure ? measure() : int64_t{0}; },
        [this, call](TaskResult<int64_t> result) {
            // Rules that could not be measured are already left out; a run
            // that failed as a whole counts nothing.
            bus_.send(call.createReply(QVariant::fromValue(qint64{result.hasValue() ? result.value() : 0})));
        });
    return 0;
}

qint64 DustmereIntents::GetFreeSpace(const QString& location, const QDBusMessage& call) {
    if (refuseStranger(call)) {
        return 0;
    }
    // An empty location means the root file system.
    const std::optional<std::string> path = location.isEmpty() ? std::optional<std::string>("/") : pathOf(location);
    if (!path) {
        fail(call, noVolumeError, noVolumeText());
        return 0;
    }
    call.setDelayedReply(true);
    runInBackground(
        TaskPriority::userInitiated, this, [read = services_.freeBytes, path = *path] { return read(path); },
        [this, call](TaskResult<std::optional<int64_t>> result) {
            // A full disk reads 0, which is an answer; only a disk that
            // cannot be read at all is an error.
            if (result.hasValue() && result.value()) {
                bus_.send(call.createReply(QVariant::fromValue(qint64{*result.value()})));
            } else {
                bus_.send(call.createErrorReply(noVolumeError, noVolumeText()));
            }
        });
    return 0;
}

} // namespace dustmere::app
