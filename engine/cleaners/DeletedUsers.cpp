/*
 * Lists one folder and turns the disk images in it into blocked findings, with sizes from the
 * caller's reader and dates from a fresh status.
 */
#include "cleaners/DeletedUsers.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "cleaners/FolderEntries.h"
#include "sys/FileStat.h"

#include <algorithm>

namespace dustmere {

std::vector<ExtraJunkItem> DeletedUsers::scan(const std::string& searchedFolder, const SizeReader& readSize) {
    std::vector<ExtraJunkItem> items;
    for (const folderentries::Entry& entry : folderentries::list(searchedFolder)) {
        // "Old.DMG" gives "dmg" and so matches. The entry's file type is not tested, because a
        // sparsebundle is a folder.
        const std::string extension = lowercased(pathExtension(entry.name));
        if (entry.isHidden() ||
            std::find(imageExtensions.begin(), imageExtensions.end(), extension) == imageExtensions.end()) {
            continue;
        }
        const int64_t size = readSize(entry.path);
        // Read afresh: the listing's status may be older than the size.
        const std::optional<FileStat> status = FileStat::lstat(entry.path);
        std::optional<TimePoint> modified;
        if (status && status->hasModified) {
            modified = status->modified;
        }
        items.emplace_back(entry.path, size, modified, SafetyLevel::review, std::string(blockedReason));
    }
    // Stable, so images of equal size keep the listing order instead of being ordered by path.
    std::stable_sort(items.begin(), items.end(),
                     [](const ExtraJunkItem& a, const ExtraJunkItem& b) { return a.size > b.size; });
    return items;
}

} // namespace dustmere
