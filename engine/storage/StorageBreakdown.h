#pragma once

#include "safety/SpaceCategory.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dustmere {

// One volume as the storage bar shows it: four segments that add up to its
// capacity, and the used segment shared out among the space categories.
struct StorageBreakdown {
    enum class Kind { used, purgeable, selected, free };
    static constexpr std::array<Kind, 4> allKinds{Kind::used, Kind::purgeable, Kind::selected, Kind::free};

    struct CategoryBytes {
        SpaceCategory category = SpaceCategory::other;
        int64_t bytes = 0;
        bool operator==(const CategoryBytes&) const = default;
    };

    int64_t total = 0;
    int64_t used = 0;      // in use, and not freed by sweeping the Collector
    int64_t purgeable = 0; // available space the system frees on demand
    int64_t selected = 0;  // what sweeping the Collector would free
    int64_t free = 0;      // available, not counting purgeable space
    std::vector<CategoryBytes> usedByCategory;

    int64_t bytes(Kind kind) const;

    bool operator==(const StorageBreakdown&) const = default;
};

std::string_view toString(StorageBreakdown::Kind kind);
std::optional<StorageBreakdown::Kind> storageKindFromString(std::string_view raw);
// "Used", "Purgeable", "In Collector", "Free".
std::string_view label(StorageBreakdown::Kind kind);

} // namespace dustmere
