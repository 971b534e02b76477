/*
 * Builds a listed download from what a scan found, and tells whether a modification date read
 * later still matches the one it was listed with.
 */
#include "files/DownloadEntry.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

// A negative size becomes 0. The kind is only folder or file here, so whoever lists a link sets
// the kind afterwards.
DownloadEntry::DownloadEntry(std::string_view path, int64_t bytes, bool directory, std::optional<TimePoint> addedAt,
                             std::optional<TimePoint> modifiedAt, std::optional<std::string> appName,
                             std::optional<std::string> siteName)
    : url(normalizePath(path)), size(std::max<int64_t>(bytes, 0)), isDirectory(directory), added(addedAt),
      modified(modifiedAt), app(std::move(appName)), site(std::move(siteName)),
      kind(directory ? Kind::folder : Kind::file) {}

std::string_view DownloadEntry::name() const { return lastPathComponent(url); }

bool DownloadEntry::isUnchanged(const std::optional<TimePoint>& current) const {
    if (!modified || !current) {
        return !modified && !current;
    }
    // Any two time points: their difference may not fit in one.
    __int128 difference =
        static_cast<__int128>(modified->time_since_epoch().count()) - current->time_since_epoch().count();
    if (difference < 0) {
        difference = -difference;
    }
    // Strictly less than a second: 0.9 s apart in either direction is unchanged, exactly 1 s is
    // not.
    return difference < std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(1)).count();
}

} // namespace dustmere
