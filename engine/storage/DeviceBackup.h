#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dustmere {

// One local backup of a phone or tablet, as the storage pages read it from
// the backup's own description. Linux keeps no such backups; the folder
// never exists here.
struct DeviceBackup {
    std::string folder; // the backup's folder, normalised
    std::string deviceName;
    std::optional<TimePoint> lastBackup;
    int64_t size = 0;                            // bytes on disk
    std::optional<std::string> targetIdentifier; // the device's identifier

    bool operator==(const DeviceBackup&) const = default;
};

} // namespace dustmere
