#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// Total and available bytes of a volume, kept 0 <= available <= total.
struct VolumeUsage {
    int64_t total = 0;
    int64_t available = 0;

    VolumeUsage() = default;
    VolumeUsage(int64_t total, int64_t available);

    int64_t used() const { return total - available; }
    double usedFraction() const;
    double freeFraction() const;
    // "12.3 GB free"
    std::string freeText() const;
    // "Macintosh HD — 12.3 GB free of 500 GB"
    std::string summary(std::string_view name) const;

    bool operator==(const VolumeUsage&) const = default;
};

enum class FreeSpaceLevel { normal, low, critical };

// Critical below 5 % or 5 GB free, low below 15 % or 20 GB; all strict.
FreeSpaceLevel freeSpaceLevel(int64_t total, int64_t available);
std::string_view toString(FreeSpaceLevel level);
std::optional<FreeSpaceLevel> freeSpaceLevelFromString(std::string_view raw);

} // namespace dustmere
