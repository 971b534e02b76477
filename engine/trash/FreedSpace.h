#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace dustmere {

// Free space before and after an emptying, against what was removed: when
// the space grew by less than half of that, a snapshot may still hold it.
struct FreedSpace {
    static constexpr std::string_view snapshotNote =
        "macOS may keep a copy in a local snapshot for a while; see System Data.";

    int64_t availableBefore = 0;
    int64_t availableAfter = 0;
    int64_t expected = 0;

    FreedSpace(int64_t before, int64_t after, int64_t expected)
        : availableBefore(before), availableAfter(after), expected(std::max<int64_t>(expected, 0)) {}

    int64_t freed() const { return std::max<int64_t>(availableAfter - availableBefore, 0); }
    bool mayBeHeldInSnapshot() const { return expected > 0 && 2 * freed() < expected; }

    bool operator==(const FreedSpace&) const = default;
};

} // namespace dustmere
