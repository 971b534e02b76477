#pragma once

#include "locations/PlatformLocations.h"
#include "storage/DeviceBackup.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The backups of one device, newest first.
struct BackupDeviceGroup {
    std::string id; // the grouping key
    std::string deviceName;
    std::vector<DeviceBackup> backups;

    // The first dated backup: the most recent one.
    const DeviceBackup* newest() const;
    // Every backup dated strictly before the newest, in list order, never the
    // newest's own folder. Undated backups are never older backups.
    std::vector<DeviceBackup> olderBackups() const;
    int64_t olderBytes() const; // saturating

    bool operator==(const BackupDeviceGroup&) const = default;
};

// Keeps the newest backup of each device and offers the older ones.
struct BackupRetention {
    static constexpr std::string_view encryptedWarning =
        "Encrypted backups also hold saved passwords, Health and Wi-Fi data. You can put them back from the "
        "Trash "
        "until you empty it.";

    // Grouped by the device's identifier (lower-cased), else by "name:" and
    // the device's name (lower-cased); the groups with more older bytes
    // first, equal ones by device name in byte order.
    static std::vector<BackupDeviceGroup> groups(std::span<const DeviceBackup> backups);

    // The re-check before a move: not protected, directly in the backups
    // folder, and (grouped again from `current`) one of the older backups of
    // its device, its path compared exactly.
    static bool isOlderBackup(std::string_view folderPath, const PlatformLocations& locations,
                              std::span<const DeviceBackup> current);
};

} // namespace dustmere
