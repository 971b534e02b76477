/*
 * Checks that time points and ISO 8601 text convert both ways in whole UTC seconds, and that
 * malformed or unrepresentable values come back empty instead of wrapping.
 */
#include "base/IsoDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dustmere;
using namespace std::chrono;

TEST(IsoDate, FormatsWholeSecondsInUtc) {
    TimePoint t = sys_days(year_month_day(year(2026), month(12), day(16))) + hours(2) + minutes(54) + seconds(7) +
                  milliseconds(999);
    // The 999 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(formatIso8601(t), "2026-12-16T02:54:07Z");
    EXPECT_EQ(formatIso8601(TimePoint{}), "1970-01-01T00:00:00Z");
}

TEST(IsoDate, ParsesWhatItWritesAndOffsets) {
    auto t = parseIso8601("2026-12-16T02:54:07Z");
    ASSERT_TRUE(t);
    EXPECT_EQ(formatIso8601(*t), "2026-12-16T02:54:07Z");
    // The offset is subtracted to reach UTC: 03:54:07 at +01:00 is 02:54:07Z.
    EXPECT_EQ(formatIso8601(*parseIso8601("2026-12-16T03:54:07+01:00")), "2026-12-16T02:54:07Z");
    EXPECT_EQ(formatIso8601(*parseIso8601("2026-12-16T02:54:07.250Z")), "2026-12-16T02:54:07Z");
}

TEST(IsoDate, RejectsMalformedText) {
    for (const char* text : {"", "2026-12-16", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z",
                             "2026-12-16T02:54:07", "2026-12-16T02:54:07Zjunk", "2026-12-16 02:54:07Z"}) {
        EXPECT_FALSE(parseIso8601(text)) << text;
    }
}

TEST(IsoDate, DatesATimePointCannotHoldAreDamage) {
    // Before, 9999-12-31 wrapped around and read back as a date in 1816.
    for (const char* text : {"9999-12-31T00:00:00Z", "2262-04-11T23:47:17Z", "1677-09-21T00:12:43Z", "0000-01-01T00:00:00Z"}) {
        EXPECT_FALSE(parseIso8601(text)) << text;
    }
    // The bounds fit a signed 64-bit count of nanoseconds from 1970, which ends at 23:47:16.854 on
    // this day, so second 16 fits and 17 does not.
    EXPECT_EQ(formatIso8601(*parseIso8601("2262-04-11T23:47:16Z")), "2262-04-11T23:47:16Z");
    EXPECT_EQ(formatIso8601(*parseIso8601("1677-09-21T00:12:45Z")), "1677-09-21T00:12:45Z");

    EXPECT_EQ(timePointFromSeconds(1.5), TimePoint(milliseconds(1500)));
    // 9.3e9 seconds is 9.3e18 nanoseconds, just above the 64-bit maximum of about 9.22e18. NaN
    // fails every ordered comparison, so a plain range check can miss it.
    for (double bad : {1e300, -1e300, 9.3e9, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_FALSE(timePointFromSeconds(bad)) << bad;
    }
    EXPECT_EQ(timePointFromMilliseconds(-2000), TimePoint(-seconds(2)));
    EXPECT_FALSE(timePointFromMilliseconds(9'300'000'000'000'000));
    EXPECT_FALSE(timePointFromMilliseconds(std::numeric_limits<int64_t>::min()));
}
