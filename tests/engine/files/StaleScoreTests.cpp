/*
 * Covers how large files are rated, grouped and sorted. StaleScore turns size and age into a
 * number from 0 to 100, bands split that range into fresh, aging and stale, kind groups filter the
 * list, and sortedLargeFiles orders it by several comparators in turn. The moment "now" is passed
 * in, so scores and orders are repeatable.
 */
#include "files/LargeFileKindGroup.h"
#include "files/LargeFileOrder.h"
#include "files/StaleScore.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

const TimePoint now = TimePoint(std::chrono::sys_days(std::chrono::year(2025) / 6 / 1).time_since_epoch());
constexpr auto day = 24h;

} // namespace

// The expected numbers fit a sum of two capped parts: up to 40 for size, growing with the
// logarithm from 10 MB to 10 GB, and up to 60 for age, growing with the square root of the days up
// to 730. For 1 GB and 365 days that is 26.7 + 42.4, rounded to 69. A missing date counts as 30,
// half the age part, and a negative size adds nothing.
TEST(StaleScore, ScoresBySizeAndAge) {
    struct Case {
        int64_t size;
        std::optional<TimePoint> date;
        int score;
    } cases[] = {
        {10'000'000, now, 0},
        {10'000'000, std::nullopt, 30},
        {10'000'000, now - 730 * day, 60},
        {10'000'000, now - 5000 * day, 60},
        {10'000'000'000, now - 730 * day, 100},
        {std::numeric_limits<int64_t>::max(), now - 800 * day, 100},
        {1'000'000'000, std::nullopt, 57},
        {1'000'000'000, now - 365 * day, 69},
        {500'000'000, now - 180 * day, 52},
        {100'000'000, now - 365 * day, 56},
        // A date in the future counts as today.
        {100'000'000, now + 400 * day, 13},
        // Dates at the edges of what a time point holds.
        {0, TimePoint::min(), 60},
        {0, TimePoint::max(), 0},
        {-5, now, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StaleScore::score(c.size, c.date, now), c.score) << c.size;
    }
    // An item is scored by its last use, whatever date aged it.
    LargeFileItem item{.url = "/x", .size = 1'000'000'000, .modified = now - 900 * day, .accessed = now - 365 * day};
    // 69 is the score for 365 days, so the access date was used; the 900 days since the change
    // would have given the full 60 for age.
    EXPECT_EQ(StaleScore::score(item, now), 69);
}

TEST(StaleScore, Bands) {
    struct Case {
        int score;
        StaleScore::Band band;
    } cases[] = {{0, StaleScore::Band::fresh},  {39, StaleScore::Band::fresh}, {40, StaleScore::Band::aging},
                 {64, StaleScore::Band::aging}, {65, StaleScore::Band::stale}, {100, StaleScore::Band::stale}};
    for (const Case& c : cases) {
        EXPECT_EQ(StaleScore::band(c.score), c.band) << c.score;
    }
    // These two scores are 69 and 52, as in the table above.
    EXPECT_EQ(StaleScore::band(StaleScore::score(1'000'000'000, now - 365 * day, now)), StaleScore::Band::stale);
    EXPECT_EQ(StaleScore::band(StaleScore::score(500'000'000, now - 180 * day, now)), StaleScore::Band::aging);
    EXPECT_EQ(staleBandFromString("aging"), StaleScore::Band::aging);
    // The text must match exactly, including letter case.
    EXPECT_FALSE(staleBandFromString("Aging"));
}

TEST(LargeFileKindGroup, GroupsAndFilters) {
    EXPECT_EQ(largeFileKindGroup(FileKind::diskImage), LargeFileKindGroup::archives);
    EXPECT_EQ(largeFileKindGroup(FileKind::archive), LargeFileKindGroup::archives);
    EXPECT_EQ(largeFileKindGroup(FileKind::folder), LargeFileKindGroup::other);
    EXPECT_EQ(largeFileKindGroup(FileKind::code), LargeFileKindGroup::other);
    EXPECT_EQ(largeFileKindGroup(FileKind::application), LargeFileKindGroup::apps);
    const std::vector<LargeFileItem> items{{.url = "/a.zip", .kind = FileKind::archive},
                                           {.url = "/b.mp4", .kind = FileKind::video},
                                           {.url = "/c.iso", .kind = FileKind::diskImage}};
    std::vector<LargeFileItem> archives = filterByKindGroups(items, {LargeFileKindGroup::archives});
    ASSERT_EQ(archives.size(), 2u);
    EXPECT_EQ(archives[0].url, "/a.zip");
    EXPECT_EQ(archives[1].url, "/c.iso");
    // An empty set of groups means no filter, not an empty result.
    EXPECT_EQ(filterByKindGroups(items, {}), items);
    EXPECT_TRUE(filterByKindGroups(items, {LargeFileKindGroup::audio}).empty());
}

TEST(LargeFileOrder, SeveralComparatorsThenPathBytes) {
    // Sorting by text depends on this locale setting, so it is made here and not left to whichever
    // test ran before.
    setNaturalOrderLocale("en_US");
    const std::vector<LargeFileItem> items{
        {.url = "/z/b", .size = 10},
        {.url = "/a/b", .size = 10},
        {.url = "/m/a", .size = 20},
        {.url = "/m/c", .size = 10},
    };
    // The flag is true for ascending. Folders come first in the order /a, /m, /z; size decides
    // only within /m, where 20 stands before 10.
    const LargeFileComparator byFolderThenSize[] = {{LargeFileSortField::folder, true},
                                                   {LargeFileSortField::size, false}};
    std::vector<LargeFileItem> sorted = sortedLargeFiles(items, byFolderThenSize, now);
    std::vector<std::string> paths;
    for (const LargeFileItem& item : sorted) {
        paths.push_back(item.url);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/b", "/m/a", "/m/c", "/z/b"}));
    // Equal on every comparator: path bytes, ascending, in either direction.
    const LargeFileComparator bySizeDown[] = {{LargeFileSortField::size, false}};
    const LargeFileComparator bySizeUp[] = {{LargeFileSortField::size, true}};
    // Three items have size 10. Going down they follow the one of size 20, so the first of them is
    // at index 1; going up it is at index 0. It is /a/b both times, so the tie-break does not turn
    // with the direction.
    EXPECT_EQ(sortedLargeFiles(items, bySizeDown, now)[1].url, "/a/b");
    EXPECT_EQ(sortedLargeFiles(items, bySizeUp, now)[0].url, "/a/b");
}

TEST(LargeFileOrder, StaleScoresAreTakenAtOneMoment) {
    // One file without a date (its age counts as half) and one last used a
    // little while ago: which is staler depends on the moment.
    const std::vector<LargeFileItem> items{
        {.url = "/undated", .size = 10'000'000},
        {.url = "/recent", .size = 10'000'000, .modified = now - 150 * day},
    };
    const LargeFileComparator byStale[] = {{LargeFileSortField::staleScore, false}};
    // The undated file scores 30 at both moments. The other one has only a modification date,
    // which then serves for its age: 150 days give 27, and 100 days later 250 days give 35.
    EXPECT_EQ(sortedLargeFiles(items, byStale, now)[0].url, "/undated");
    EXPECT_EQ(sortedLargeFiles(items, byStale, now + 100 * day)[0].url, "/recent");
}

TEST(LargeFileOrder, NamesThatAreNotUtf8SortBesideTheOthers) {
    setNaturalOrderLocale("en_US");
    std::vector<LargeFileItem> items{{.url = "/c"}, {.url = "/a\xFF"}, {.url = "/b"}, {.url = "/\xC3\xA9"},
                                     {.url = "/d10"}, {.url = "/d9"}};
    const LargeFileComparator byName[] = {{LargeFileSortField::name, true}};
    std::vector<std::string> names;
    for (const LargeFileItem& item : sortedLargeFiles(items, byName, now)) {
        names.push_back(item.url);
    }
    // The stray byte neither drops the name nor sends it to the end: it sorts by its leading "a".
    // Digits are compared as numbers, so d9 precedes d10, and the last name is an e with an
    // accent, which belongs after d.
    EXPECT_EQ(names, (std::vector<std::string>{"/a\xFF", "/b", "/c", "/d9", "/d10", "/\xC3\xA9"}));
}
