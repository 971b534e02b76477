#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dustmere {

struct LargeFileItem;

// How big and how long untouched a file is, from 0 to 100: four tenths for
// its size (nothing up to 10 MB, full at 10 GB, on a log scale) and six
// tenths for its age (half without a date, full at two years, rising as the
// square root). Any size and any date give a score; a date in the future
// counts as today.
struct StaleScore {
    enum class Band { fresh, aging, stale };

    static int score(int64_t size, std::optional<TimePoint> date, TimePoint now);
    // Of the item's size and its last use, whatever date a search aged it by.
    static int score(const LargeFileItem& item, TimePoint now);
    // 65 and above stale, 40 and above aging, else fresh.
    static Band band(int score);
};

// "fresh", "aging", "stale".
std::string_view toString(StaleScore::Band band);
std::optional<StaleScore::Band> staleBandFromString(std::string_view raw);

} // namespace dustmere
