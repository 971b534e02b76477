/*
 * Sorts device backups into one group per device and picks out those that a newer backup
 * supersedes. Grouping puts the backups of a device in date order, and the methods of a group rely
 * on that order to find the newest one. The check of a single folder builds the groups again from
 * the backups passed in, so it applies the same rule as the listing.
 */
#include "cleaners/BackupRetention.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "cleaners/ExtraJunkItem.h"
#include "safety/CleanupSafety.h"

#include <algorithm>
#include <map>

namespace dustmere {

const DeviceBackup* BackupDeviceGroup::newest() const {
    // Takes the first dated entry without comparing dates, so the list must already be sorted
    // newest first. The pointer refers into backups and lasts only as long as that vector is
    // unchanged.
    const auto found = std::find_if(backups.begin(), backups.end(),
                                    [](const DeviceBackup& backup) { return backup.lastBackup.has_value(); });
    return found == backups.end() ? nullptr : &*found;
}

std::vector<DeviceBackup> BackupDeviceGroup::olderBackups() const {
    const DeviceBackup* latest = newest();
    std::vector<DeviceBackup> older;
    if (!latest) {
        return older;
    }
    for (const DeviceBackup& backup : backups) {
        // Strictly earlier, so a backup that shares the newest date is kept too: of dates 5, 5 and
        // 3, only 3 is older.
        if (backup.lastBackup && *backup.lastBackup < *latest->lastBackup &&
            backup.folder != latest->folder) {
            older.push_back(backup);
        }
    }
    return older;
}

int64_t BackupDeviceGroup::olderBytes() const {
    int64_t total = 0;
    for (const DeviceBackup& backup : olderBackups()) {
        // A negative size counts as zero and cannot reduce the sum.
        total = saturatingAdd(total, std::max<int64_t>(backup.size, 0));
    }
    return total;
}

std::vector<BackupDeviceGroup> BackupRetention::groups(std::span<const DeviceBackup> backups) {
    std::vector<BackupDeviceGroup> groups;
    // Maps a key to an index into groups; a pointer would dangle when the vector grows.
    std::map<std::string, size_t> byKey;
    for (const DeviceBackup& backup : backups) {
        std::string key = backup.targetIdentifier ? lowercased(*backup.targetIdentifier) : std::string();
        // A missing and an empty identifier both fall back on the name. The prefix keeps a device
        // named "abc" apart from one whose identifier is "abc".
        if (key.empty()) {
            key = "name:" + lowercased(backup.deviceName);
        }
        const auto [place, isNew] = byKey.try_emplace(key, groups.size());
        if (isNew) {
            groups.push_back({key, backup.deviceName, {}});
        }
        groups[place->second].backups.push_back(backup);
    }
    for (BackupDeviceGroup& group : groups) {
        // Undated backups count as the most distant past.
        std::stable_sort(
            group.backups.begin(), group.backups.end(), [](const DeviceBackup& a, const DeviceBackup& b) {
                // This puts undated backups last, and the stable sort leaves equal dates in the
                // order they came.
                return a.lastBackup.value_or(TimePoint::min()) > b.lastBackup.value_or(TimePoint::min());
            });
    }
    std::vector<std::pair<int64_t, BackupDeviceGroup>> measured;
    for (BackupDeviceGroup& group : groups) {
        // Measured once per group, before the move empties it, because olderBytes copies the older
        // backups on each call and would be costly inside the sort.
        const int64_t bytes = group.olderBytes();
        measured.emplace_back(bytes, std::move(group));
    }
    std::stable_sort(measured.begin(), measured.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.deviceName < b.second.deviceName;
    });
    groups.clear();
    for (auto& [bytes, group] : measured) {
        groups.push_back(std::move(group));
    }
    return groups;
}

bool BackupRetention::isOlderBackup(std::string_view folderPath, const PlatformLocations& locations,
                                    std::span<const DeviceBackup> current) {
    const std::string folder = normalizePath(folderPath);
    if (CleanupSafety::isProtected(folder, locations.home()) ||
        !ExtraJunkItem::isDirectChild(folder, locations.path("ios-backups"))) {
        return false;
    }
    // Once the folder is known to lie in the right place, only a backup that is older within its
    // own group passes; the newest one and undated ones do not.
    for (const BackupDeviceGroup& group : groups(current)) {
        for (const DeviceBackup& backup : group.olderBackups()) {
            if (normalizePath(backup.folder) == folder) {
                return true;
            }
        }
    }
    return false;
}

} // namespace dustmere
