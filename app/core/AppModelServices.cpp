/*
 * Connects the application model's replaceable functions to the real system. The bundle built here
 * sets the scan, volume, settings and Smart Scan entries, while the Trash and desktop entries keep
 * their defaults from the struct. A volume read passes through a time limit before it reaches
 * statvfs, and a failure at either step comes back as an empty optional.
 */
#include "core/AppModelServices.h"

#include "base/SmartScanPlan.h"

#include "core/BackgroundTask.h"

#include "base/UserDirectories.h"
#include "scan/DiskScanner.h"

#include <QDesktopServices>
#include <QUrl>

#include <sys/statvfs.h>

#include <algorithm>
#include <memory>

namespace dustmere::app {

AppModelServices AppModelServices::system() {
    return AppModelServices{
        .scan = [](const std::string& root, const ScanOptions& options, ScanProgress& progress,
                   std::stop_token stop) { return DiskScanner(options).scan(root, progress, stop); },
        .readVolumeUsage = [](const std::string& path) { return statVolumeWithin(path, volumeReadTimeout); },
        .mounts = MountTable::read,
        .home = homeDirectory(),
        .defaults = Defaults::standard(),
        .exclusions = nullptr,
        .smartScanRule =
            [](const std::string& home) -> SmartScanRule {
                // Held by a shared pointer so that copies of the returned rule reuse one scope
                // instead of building it again.
                return [scope = std::make_shared<const SmartScanScope>(home)](const std::string& path) {
                    return scope->allows(path);
                };
            },
    };
}

std::optional<VolumeUsage> AppModelServices::statVolume(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Sizes beyond 63 bits read as unreadable rather than wrapping.
    const unsigned __int128 fragment = info.f_frsize ? info.f_frsize : info.f_bsize;
    // The product is formed in 128 bits so that the limit check sees its true size: 4096-byte
    // fragments times 2^52 blocks is 2^64, which would wrap to 0 in 64 bits.
    const unsigned __int128 total = fragment * info.f_blocks;
    const unsigned __int128 available = fragment * info.f_bavail;
    constexpr unsigned __int128 limit = static_cast<unsigned __int128>(INT64_MAX);
    if (total < 1 || total > limit) {
        return std::nullopt;
    }
    return VolumeUsage(static_cast<int64_t>(total), static_cast<int64_t>(std::min(available, total)));
}

std::optional<VolumeUsage> AppModelServices::statVolumeWithin(const std::string& path,
                                                              std::chrono::milliseconds timeout) {
    // The path is captured by copy because the thread may outlive this call. A timeout and a
    // failed read both end as nothing.
    return answerWithin([path] { return statVolume(path); }, timeout).value_or(std::nullopt);
}

std::optional<int64_t> AppModelServices::sizeWithScanner(const std::string& path, std::stop_token stop) {
    return DiskScanner(ScanOptions()).totalSize(path, stop);
}

AppModelServices::SmartScanRule AppModelServices::cleansNothing(const std::string&) {
    return [](const std::string&) { return false; };
}

void AppModelServices::openWithDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

} // namespace dustmere::app
