/*
 * Finds a user's old crash reports and tests one again before it is moved. The folder, home and
 * user id that forUser fills in are shared by both steps. scan collects matches from a walk, while
 * allows reads the file's status anew instead of relying on what scan saw.
 */
#include "cleaners/CrashReports.h"

#include "base/Paths.h"
#include "cleaners/FolderEntries.h"
#include "safety/CleanupSafety.h"
#include "sys/FileStat.h"

#include <chrono>
#include <unistd.h>

namespace dustmere {

const std::string& CrashReports::explanation() {
    static const std::string text = "Crash and hang reports older than " + std::to_string(minimumAgeDays) +
                                    " days. Only useful when reporting a bug.";
    return text;
}

CrashReports CrashReports::forUser(const PlatformLocations& locations) {
    return {locations.path("crash-reports"), locations.home(), static_cast<uint32_t>(::getuid())};
}

std::vector<ExtraJunkItem> CrashReports::scan(TimePoint now) const {
    // 30 days are 2,592,000 seconds; a report modified exactly at the cutoff is not yet old
    // enough.
    const TimePoint cutoff = now - std::chrono::seconds(int64_t{minimumAgeDays} * 86'400);
    std::vector<ExtraJunkItem> items;
    folderentries::walk(folder, [&](const std::string& path, const FileStat& status) {
        // Tested before the type, so leaveOut also prunes a hidden folder with all it holds.
        if (lastPathComponent(path).starts_with('.')) {
            return folderentries::Decision::leaveOut;
        }
        if (status.isRegularFile() && status.uid == userID && status.hasModified &&
            status.modified < cutoff) {
            items.emplace_back(path, status.allocated, status.modified, SafetyLevel::safe, std::nullopt);
        }
        return folderentries::Decision::goOn;
    });
    ExtraJunkItem::sortInFindingsOrder(items);
    return items;
}

bool CrashReports::allows(std::string_view itemPath) const {
    if (CleanupSafety::isProtected(itemPath, home) || !ExtraJunkItem::isInside(itemPath, folder)) {
        return false;
    }
    // lstat does not follow a link, so a report replaced by one since the scan is refused, as is
    // one that has gone.
    const std::optional<FileStat> status = FileStat::lstat(normalizePath(itemPath));
    return status && status->isRegularFile() && status->uid == userID;
}

} // namespace dustmere
