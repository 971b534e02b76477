/*
 * Measures free space by file system: one helper asks the system about a path, read() bounds that
 * wait, and total() adds up readings while passing over devices it has already counted.
 */
#include "core/VolumeFreeSpace.h"

#include "core/BackgroundTask.h"

#include "base/Saturating.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <set>

namespace dustmere::app {
namespace {

std::optional<VolumeFreeSpace::Reading> readNow(const std::string& path) {
    struct stat status {};
    struct statvfs info {};
    if (::stat(path.c_str(), &status) != 0 || ::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Sizes beyond 63 bits read as unreadable rather than wrapping.
    const unsigned __int128 fragment = info.f_frsize ? info.f_frsize : info.f_bsize;
    // The count is in fragments, so 1,000 of 4,096 bytes give 4,096,000. The 128-bit product
    // cannot wrap before the range check.
    const unsigned __int128 available = fragment * info.f_bavail;
    if (available > static_cast<unsigned __int128>(INT64_MAX)) {
        return std::nullopt;
    }
    return VolumeFreeSpace::Reading{static_cast<uint64_t>(status.st_dev), static_cast<int64_t>(available)};
}

} // namespace

std::optional<VolumeFreeSpace::Reading> VolumeFreeSpace::read(const std::string& path) {
    // No answer in time and an answer of nothing both come back as nullopt.
    return answerWithin([path] { return readNow(path); }, readTimeout).value_or(std::nullopt);
}

int64_t VolumeFreeSpace::total(std::span<const std::string> paths, const Reader& reader) {
    std::set<uint64_t> counted;
    int64_t sum = 0;
    for (const std::string& path : paths) {
        const std::optional<Reading> reading = reader(path);
        // insert() reports false for a device already seen: two paths on one device with 100 bytes
        // free give 100, not 200. A failed reading marks no device, so a later path can still
        // count it.
        if (reading && counted.insert(reading->device).second) {
            sum = saturatingAdd(sum, std::max<int64_t>(reading->available, 0));
        }
    }
    return sum;
}

} // namespace dustmere::app
