#include "base/IsoDate.h"

#include <gtest/gtest.h>

using namespace dustmere;
using namespace std::chrono;

TEST(IsoDate, FormatsWholeSecondsInUtc) {
    TimePoint t = sys_days(year_month_day(year(2026), month(12), day(16))) + hours(2) + minutes(54) + seconds(7) +
                  milliseconds(999);
    EXPECT_EQ(formatIso8601(t), "2026-12-16T02:54:07Z");
    EXPECT_EQ(formatIso8601(TimePoint{}), "1970-01-01T00:00:00Z");
}

TEST(IsoDate, ParsesWhatItWritesAndOffsets) {
    auto t = parseIso8601("2026-12-16T02:54:07Z");
    ASSERT_TRUE(t);
    EXPECT_EQ(formatIso8601(*t), "2026-12-16T02:54:07Z");
    EXPECT_EQ(formatIso8601(*parseIso8601("2026-12-16T03:54:07+01:00")), "2026-12-16T02:54:07Z");
    EXPECT_EQ(formatIso8601(*parseIso8601("2026-12-16T02:54:07.250Z")), "2026-12-16T02:54:07Z");
}

TEST(IsoDate, RejectsMalformedText) {
    for (const char* text : {"", "2026-12-16", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z",
                             "2026-12-16T02:54:07", "2026-12-16T02:54:07Zjunk", "2026-12-16 02:54:07Z"}) {
        EXPECT_FALSE(parseIso8601(text)) << text;
    }
}
