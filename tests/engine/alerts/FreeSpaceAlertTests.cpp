/*
 * Builds histories of free space from pairs of seconds and bytes and checks what is made of them.
 * The trend decides which readings it keeps and how much was lost within an interval; the policy
 * takes that trend, the current time and the times of the last alerts and picks one alert or none.
 * Times are offsets from one fixed moment, so the real clock plays no part. Where cases stand in a
 * table, each has a name that is printed when it fails. The last test follows readings all the way
 * to the notification's words.
 */
#include "alerts/FreeSpaceAlertPolicy.h"
#include "alerts/FreeSpaceTrend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

// The moment that offset 0 stands for, 438,000 hours after the zero TimePoint.
const TimePoint t0 = TimePoint{} + std::chrono::hours(24 * 365 * 50);
// Decimal, as in the notification texts: 12,300,000,000 bytes read as 12.3 GB.
constexpr int64_t GB = 1'000'000'000;

// Takes fractions of a second, which the cases just beside a limit need, such as 1800.5 or a
// cooldown less 0.001. The cast drops whatever is finer than the clock's tick.
TimePoint at(std::chrono::duration<double> offset) {
    return t0 + std::chrono::duration_cast<TimePoint::duration>(offset);
}

// Appends in the order listed, without sorting, since some cases set the clock back. Each append
// may drop older readings, so one in the middle can decide what is left at the end.
FreeSpaceTrend trendOf(std::initializer_list<std::pair<double, int64_t>> readings) {
    FreeSpaceTrend trend;
    for (auto [seconds, available] : readings) {
        trend.append(at(std::chrono::duration<double>(seconds)), available);
    }
    return trend;
}

// The monitor's values.
FreeSpaceAlertPolicy monitorPolicy(int64_t threshold = 20 * GB) {
    // Alerts below the threshold or when 5 GB go within 600 s; the cooldown is 21,600 s, which is
    // 6 hours.
    return FreeSpaceAlertPolicy(threshold, 5 * GB, 600, 21'600);
}

} // namespace

// The window is 1800 s, counted back from the reading being added. After one at 1811 the limit is
// 11, so those at 0 and 10 go and the one at 1000 stays.
TEST(FreeSpaceTrend, AppendKeepsReadingsInsideTheWindow) {
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. They live as long as the table here, so a
        // Case must not be copied out of the function.
        std::initializer_list<std::pair<double, int64_t>> readings;
        // The figures serve as labels here, showing which readings were kept and in what order.
        std::vector<int64_t> kept;
    } cases[] = {
        {"a reading exactly a window older stays", {{0, 1}, {1800, 2}}, {1, 2}},
        {"half a second more drops it", {{0, 1}, {1800.5, 2}}, {2}},
        {"several old readings go at once, order kept", {{0, 1}, {10, 2}, {1000, 3}, {1811, 4}}, {3, 4}},
        {"readings dated after the new one stay (clock set back)", {{5000, 1}, {0, 2}}, {1, 2}},
        {"a clock set back far still keeps the list unsorted", {{0, 1}, {3000, 2}, {100, 3}}, {2, 3}},
    };
    for (const Case& c : cases) {
        const FreeSpaceTrend trend = trendOf(c.readings);
        std::vector<int64_t> kept;
        for (const auto& sample : trend.samples) {
            kept.push_back(sample.available);
        }
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// The loss is the first reading inside the interval less the newest. With readings at 0, 400 and
// 700 s and now at 700, the limit is 100, so 50 GB less 49 GB gives 1 GB. Fewer than two readings
// inside give 0, and a difference too large for int64_t stops at its maximum.
TEST(FreeSpaceTrend, LostWithinAnInterval) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        std::initializer_list<std::pair<double, int64_t>> readings;
        // Given apart from the readings, because time can pass after the last one: at 2000 s none
        // of the earlier readings is recent.
        double now;
        double interval;
        int64_t lost;
    } cases[] = {
        {"no readings", {}, 0, 600, 0},
        {"one reading", {{0, 50 * GB}}, 0, 600, 0},
        {"space that went", {{0, 50 * GB}, {300, 44 * GB}}, 300, 600, 6 * GB},
        {"space that grew is negative", {{0, 40 * GB}, {300, 45 * GB}}, 300, 600, -5 * GB},
        {"readings older than the interval do not count", {{0, 60 * GB}, {400, 50 * GB}, {700, 49 * GB}}, 700, 600, GB},
        {"a reading exactly the interval old counts", {{0, 60 * GB}, {600, 50 * GB}}, 600, 600, 10 * GB},
        {"no reading inside the interval", {{0, 60 * GB}, {10, 50 * GB}}, 2000, 600, 0},
        {"the newest alone inside the interval", {{0, 60 * GB}, {700, 50 * GB}}, 700, 600, 0},
        {"readings after now count as recent", {{0, 60 * GB}, {900, 50 * GB}}, 0, 600, 10 * GB},
        {"the first recent reading dated after the newest gives 0", {{900, 60 * GB}, {100, 50 * GB}}, 100, 600, 0},
        {"a hostile figure saturates", {{0, max}, {10, min}}, 10, 600, max},
    };
    for (const Case& c : cases) {
        const FreeSpaceTrend trend = trendOf(c.readings);
        EXPECT_EQ(trend.lost(at(std::chrono::duration<double>(c.now)), c.interval), c.lost) << c.name;
    }
}

// A negative threshold becomes 0 and a fast shrink below 1 becomes 1. Otherwise a loss of 0 bytes
// would reach a limit of 0 and count as fast.
TEST(FreeSpaceAlertPolicy, InitialiserRaisesThresholdAndFastShrink) {
    EXPECT_EQ(FreeSpaceAlertPolicy(-5, 0, 600, 60).thresholdBytes, 0);
    EXPECT_EQ(FreeSpaceAlertPolicy(-5, 0, 600, 60).fastShrinkBytes, 1);
    EXPECT_EQ(FreeSpaceAlertPolicy(7, -3, 1.5, 2.5), FreeSpaceAlertPolicy(7, 1, 1.5, 2.5));
    EXPECT_NE(FreeSpaceAlertPolicy(7, 1, 1.5, 2.5), FreeSpaceAlertPolicy(7, 1, 1.5, 3));
    EXPECT_EQ(FreeSpaceAlertPolicy::thresholdChoices(),
              (std::vector<int64_t>{5 * GB, 10 * GB, 20 * GB, 50 * GB, 100 * GB}));
}

// Being below the threshold comes first, and a fast loss is reported only when that alert does not
// apply or is cooling down. From 16 GB to 10 GB in 300 s gives the "below" alert; if that one was
// last raised at 0, the 6 GB lost are reported as shrinking fast.
TEST(FreeSpaceAlertPolicy, Evaluate) {
    using Alert = FreeSpaceAlertPolicy::Alert;
    // Must equal the cooldown in monitorPolicy(), or the rows at its very edge would test some
    // other moment.
    const double cooldown = 21'600;
    struct Case {
        const char* name;
        // Minutes in a fast alert come from the policy's interval, not from the readings: 600 s
        // gives 10, and 90 s is 1.5, rounded to 2.
        FreeSpaceAlertPolicy policy;
        std::initializer_list<std::pair<double, int64_t>> readings;
        double now;
        // Each kind of alert has its own last time and cools down separately.
        std::optional<double> lastBelow;
        std::optional<double> lastFast;
        std::optional<Alert> expected;
    } cases[] = {
        {"empty trend", monitorPolicy(), {}, 0, {}, {}, {}},
        {"exactly at the threshold is not below", monitorPolicy(), {{0, 20 * GB}}, 0, {}, {}, {}},
        {"a byte less is", monitorPolicy(), {{0, 20 * GB - 1}}, 0, {}, {}, Alert::belowThreshold(20 * GB - 1)},
        {"the newest reading decides", monitorPolicy(), {{0, 10 * GB}, {60, 30 * GB}}, 60, {}, {}, {}},
        {"cooldown passed exactly", monitorPolicy(), {{0, GB}}, cooldown, 0.0, {}, Alert::belowThreshold(GB)},
        {"a moment before the cooldown ends", monitorPolicy(), {{0, GB}}, cooldown - 0.001, 0.0, {}, {}},
        {"an alert time in the future holds back", monitorPolicy(), {{0, GB}}, cooldown, 1000.0, {}, {}},
        {"until a cooldown after it", monitorPolicy(), {{0, GB}}, cooldown + 1000, 1000.0, {}, Alert::belowThreshold(GB)},
        {"lost exactly the fast amount", monitorPolicy(), {{0, 60 * GB}, {300, 55 * GB}}, 300, {}, {},
         Alert::shrinkingFast(5 * GB, 10)},
        {"a byte less is not fast", monitorPolicy(), {{0, 60 * GB}, {300, 55 * GB + 1}}, 300, {}, {}, {}},
        {"growing space never alerts fast", monitorPolicy(), {{0, 40 * GB}, {300, 90 * GB}}, 300, {}, {}, {}},
        {"below and cooling down, but fast", monitorPolicy(), {{0, 16 * GB}, {300, 10 * GB}}, 300, 0.0, {},
         Alert::shrinkingFast(6 * GB, 10)},
        {"below and fast: below wins when it may", monitorPolicy(), {{0, 16 * GB}, {300, 10 * GB}}, 300, {}, {},
         Alert::belowThreshold(10 * GB)},
        {"both cooling down", monitorPolicy(), {{0, 16 * GB}, {300, 10 * GB}}, 300, 0.0, 0.0, {}},
        {"fast cooling down, above the threshold", monitorPolicy(), {{0, 60 * GB}, {300, 50 * GB}}, 300, {}, 100.0, {}},
        {"a negative threshold holds nothing below it", FreeSpaceAlertPolicy(-1, 5 * GB, 600, cooldown), {{0, 0}}, 0,
         {}, {}, {}},
        {"minutes round halves away from zero", FreeSpaceAlertPolicy(0, GB, 90, cooldown), {{0, 3 * GB}, {60, GB}}, 60,
         {}, {}, Alert::shrinkingFast(2 * GB, 2)},
        {"fast shrink of 0 needs a byte", FreeSpaceAlertPolicy(0, 0, 600, cooldown), {{0, 3 * GB}, {60, 3 * GB}}, 60,
         {}, {}, {}},
    };
    // Empty stays empty and means that no such alert was raised yet, while 0.0 means one raised at
    // t0.
    auto time = [](std::optional<double> seconds) -> std::optional<TimePoint> {
        if (!seconds) return std::nullopt;
        return at(std::chrono::duration<double>(*seconds));
    };
    for (const Case& c : cases) {
        const FreeSpaceTrend trend = trendOf(c.readings);
        EXPECT_EQ(c.policy.evaluate(trend, at(std::chrono::duration<double>(c.now)), time(c.lastBelow),
                                    time(c.lastFast)),
                  c.expected)
            << c.name;
    }
}

TEST(FreeSpaceAlertPolicy, NotificationText) {
    using Alert = FreeSpaceAlertPolicy::Alert;
    EXPECT_EQ(FreeSpaceAlertPolicy::notificationText(Alert::belowThreshold(12'300'000'000), "Data"),
              (FreeSpaceAlertPolicy::Text{"Data is almost full",
                                          "Only 12.3 GB free. Open Dustmere to see what's taking up space."}));
    // The monitor's values end in a 10-minute text.
    FreeSpaceTrend trend = trendOf({{0, 60 * GB}, {600, 54 * GB}});
    // The first reading is exactly 600 s old and still counts, so 6 GB are lost. The 54 GB left
    // are above the 20 GB threshold, so only the fast alert can result.
    const auto alert = monitorPolicy().evaluate(trend, at(600s), std::nullopt, std::nullopt);
    // Ends the test here if there is no alert, because the next check dereferences it.
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(FreeSpaceAlertPolicy::notificationText(*alert, "Home"),
              (FreeSpaceAlertPolicy::Text{"Home is filling up fast", "6 GB disappeared in the last 10 minutes."}));
}
