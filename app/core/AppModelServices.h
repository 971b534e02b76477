#pragma once

#include "core/Defaults.h"

#include "base/VolumeUsage.h"
#include "scan/ScanOptions.h"
#include "scan/ScanProgress.h"
#include "scan/ScanResult.h"
#include "sys/MountTable.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace dustmere::app {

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
};

} // namespace dustmere::app
