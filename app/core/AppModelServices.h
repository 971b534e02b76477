#pragma once

#include "core/Defaults.h"
#include "core/VolumeFreeSpace.h"

#include "base/VolumeUsage.h"
#include "scan/ScanOptions.h"
#include "scan/ScanProgress.h"
#include "scan/CloudEvictor.h"
#include "scan/ScanResult.h"
#include "sys/MountTable.h"
#include "trash/BatchTrasher.h"
#include "trash/SweepRestorer.h"
#include "trash/TrashEmptier.h"

#include <QList>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QObject;
class QUrl;

namespace dustmere::app {

class CleanupLog;
class ExclusionStore;

// What the application model asks of the system, one function each, so that
// tests can put a slow scanner or a late volume read in their place.
struct AppModelServices {
    // Runs on a worker thread; throws CancellationError once `stop` is requested.
    using ScanFunction = std::function<ScanResult(const std::string& root, const ScanOptions& options,
                                                  ScanProgress& progress, std::stop_token stop)>;

    ScanFunction scan;
    // The total and available bytes of the volume holding a path; nothing
    // when they cannot be read. Runs on a worker thread.
    std::function<std::optional<VolumeUsage>(const std::string& path)> readVolumeUsage;
    // The mounts of this process, to tell a volume's root folder.
    std::function<std::vector<MountEntry>()> mounts;
    // The user's home folder.
    std::string home;
    Defaults defaults;
    // The exclusions every scan reads at its start; the shared store when null.
    ExclusionStore* exclusions = nullptr;

    // The Trash. Each runs on a worker; every one defaults to the real thing.
    // Moves one item to the Trash of its volume.
    BatchTrasher::TrashFunction moveToTrash = BatchTrasher::defaultTrash;
    // Puts sweeps back, checking each item's identity first.
    SweepRestorer restorer = SweepRestorer();
    // Lists, measures and empties the user's Trash folders.
    TrashEmptier emptier = TrashEmptier();
    // The file system and free space of a path, for the freed figure.
    VolumeFreeSpace::Reader freeSpace = VolumeFreeSpace::read;
    // How long an emptying waits before it measures free space again, so
    // that the file systems have let go of what was deleted.
    std::chrono::milliseconds emptySettleTime{1000};
    // Removes the local copies of items kept in the cloud.
    CloudEvictor cloudEvictor = CloudEvictor::standard();
    // The allocated size of an item dropped from outside the scan, measured
    // without the user's exclusions; nothing when it cannot be measured.
    std::function<std::optional<int64_t>(const std::string& path, std::stop_token stop)> sizeItem = sizeWithScanner;
    // Whether Smart Scan may clean an item, for a home folder: the rule of
    // Smart Scan's own engine, worked out once for a batch (its places are
    // many) and then asked of each item. Without it nothing counts as
    // cleanable, so no item is queued or swept on Smart Scan's say.
    using SmartScanRule = std::function<bool(const std::string& path)>;
    std::function<SmartScanRule(const std::string& home)> smartScanRule = cleansNothing;
    // Hands a URL to the desktop (a folder opens in the file manager). Main thread.
    std::function<void(const QUrl& url)> openUrl = openWithDesktop;
    // Asks the desktop's file manager to show folders; `fallback` runs when
    // none answers. Without it the fallback runs at once. Main thread.
    std::function<void(const QList<QUrl>& folders, QObject* context, std::function<void()> fallback)> showFolders = {};
    // The cleanup log every Trash run is written to; nothing is logged when null.
    CleanupLog* cleanupHistory = nullptr;

    // The disk scanner, statvfs, /proc/self/mountinfo, the user's home and
    // the application's settings.
    static AppModelServices system();

    // What a volume offers: its total and the bytes available to the user,
    // from statvfs; nothing when it cannot be read or its total is below 1.
    static std::optional<VolumeUsage> statVolume(const std::string& path);
    // The same, given up after `timeout`: statvfs of a network file system
    // whose server is gone can hang, so it runs on a thread of its own that
    // is left behind when it takes too long.
    static std::optional<VolumeUsage> statVolumeWithin(const std::string& path, std::chrono::milliseconds timeout);

    static constexpr std::chrono::seconds volumeReadTimeout{5};

    // DiskScanner's total size: the default concurrency, staying on the
    // item's volume, hard links counted once, no exclusions.
    static std::optional<int64_t> sizeWithScanner(const std::string& path, std::stop_token stop);
    static SmartScanRule cleansNothing(const std::string& home);
    static void openWithDesktop(const QUrl& url);
};

} // namespace dustmere::app
