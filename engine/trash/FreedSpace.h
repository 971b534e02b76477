#pragma once

#include <algorithm>
#include <cstdint>

namespace dustmere {

// Free space before and after an emptying, against what was removed: the
// freed figure is what was measured, never what was expected.
struct FreedSpace {
    int64_t availableBefore = 0;
    int64_t availableAfter = 0;
    int64_t expected = 0;

    FreedSpace(int64_t before, int64_t after, int64_t expected)
        : availableBefore(before), availableAfter(after), expected(std::max<int64_t>(expected, 0)) {}

    int64_t freed() const { return std::max<int64_t>(availableAfter - availableBefore, 0); }

    bool operator==(const FreedSpace&) const = default;
};

} // namespace dustmere
