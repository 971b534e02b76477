/*
 * Covers the list logic behind downloads on entries built in memory, without touching the disk:
 * how an entry stores its values, how entries are filtered by age, how they are sorted, and how
 * they are grouped by app or site with totals. Ages are measured against one fixed moment instead
 * of the clock, so the results do not change from run to run. The helpers reduce entries and
 * groups to their names and titles in order, and most checks compare those lists.
 */
#include "files/DownloadGrouping.h"
#include "files/DownloadSource.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

const TimePoint groupingNow = TimePoint(std::chrono::seconds(1'800'000'000));

// Passes the one date for both time arguments of the entry, and makes it a file, not a folder. The
// name becomes the last component under /d, which is what name() gives back.
DownloadEntry groupingEntry(std::string name, int64_t size, std::optional<TimePoint> added = std::nullopt,
                    std::optional<std::string> app = std::nullopt, std::optional<std::string> site = std::nullopt) {
    return DownloadEntry("/d/" + name, size, false, added, added, std::move(app), std::move(site));
}

std::vector<std::string> groupingNames(const std::vector<DownloadEntry>& entries) {
    std::vector<std::string> result;
    for (const DownloadEntry& e : entries) {
        result.emplace_back(e.name());
    }
    return result;
}

std::vector<std::string> groupTitlesOf(const std::vector<DownloadGrouping::Group>& groups) {
    std::vector<std::string> result;
    for (const DownloadGrouping::Group& g : groups) {
        result.push_back(g.title);
    }
    return result;
}

} // namespace

TEST(DownloadEntry, StoresTheStandardisedPathAndANonNegativeSize) {
    // The path is cleaned as text: the single dot goes, and "Downloads/.." cancels out. The size
    // of -5 is stored as 0, and the directory flag alone makes the kind a folder, whatever the
    // .iso ending suggests.
    const DownloadEntry e("/home/ann/./Downloads/../Downloads/a.iso", -5, true, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt);
    EXPECT_EQ(e.url, "/home/ann/Downloads/a.iso");
    EXPECT_EQ(e.id(), e.url);
    EXPECT_EQ(e.size, 0);
    EXPECT_EQ(e.kind, DownloadEntry::Kind::folder);
    EXPECT_EQ(e.name(), "a.iso");
}

TEST(DownloadEntry, IsUnchangedWithinLessThanASecond) {
    const TimePoint listed = groupingNow;
    // The difference counts in both directions and must stay below one second. Two missing dates
    // are equal, while one missing date is a change. From TimePoint::min() to TimePoint::max() the
    // plain subtraction would overflow, so the answer must be reached without relying on it.
    struct Case {
        std::optional<TimePoint> listed;
        std::optional<TimePoint> current;
        bool unchanged;
    } cases[] = {
        {listed, listed, true},
        {listed, listed + 500ms, true},
        {listed, listed - 500ms, true},
        {listed, listed + 999'999'999ns, true},
        {listed, listed + 1s, false}, // exactly a second apart counts as changed
        {listed, listed - 1s, false},
        {std::nullopt, std::nullopt, true},
        {listed, std::nullopt, false}, // the date disappeared (the item is gone)
        {std::nullopt, listed, false},
        {TimePoint::min(), TimePoint::max(), false}, // a difference no time point holds
    };
    for (const Case& c : cases) {
        DownloadEntry e = groupingEntry("a", 1);
        // Replaces the date set by the helper, so the compared value is the listed one of the
        // case.
        e.modified = c.listed;
        EXPECT_EQ(e.isUnchanged(c.current), c.unchanged)
            << (c.listed ? c.listed->time_since_epoch().count() : -1) << " "
            << (c.current ? c.current->time_since_epoch().count() : -1);
    }
}

TEST(DownloadGrouping, RawValuesOfKeysAndSorts) {
    EXPECT_EQ(DownloadGrouping::keyFromRawValue("app"), DownloadGrouping::Key::app);
    EXPECT_EQ(DownloadGrouping::keyFromRawValue("site"), DownloadGrouping::Key::site);
    EXPECT_EQ(DownloadGrouping::sortFromRawValue("size"), DownloadGrouping::Sort::size);
    EXPECT_EQ(DownloadGrouping::sortFromRawValue("date"), DownloadGrouping::Sort::date);
    EXPECT_EQ(DownloadGrouping::sortFromRawValue("name"), DownloadGrouping::Sort::name);
    // Raw values match exactly and with their case. Each of these near misses has to fail for keys
    // and for sorts alike.
    for (const char* other : {"", "App", "Site", "sites", "Size", "added"}) {
        EXPECT_FALSE(DownloadGrouping::keyFromRawValue(other)) << other;
        EXPECT_FALSE(DownloadGrouping::sortFromRawValue(other)) << other;
    }
    EXPECT_EQ(DownloadGrouping::rawValue(DownloadGrouping::Sort::date), "date");
    EXPECT_EQ(DownloadGrouping::rawValue(DownloadGrouping::Key::site), "site");
}

TEST(DownloadGrouping, KeepsWhatWasAddedStrictlyBeforeTheCutOff) {
    // The two entries around thirty days lie one nanosecond apart on either side of the strict
    // comparison. The outermost time points stand for dates at the very ends of what can be held.
    const std::vector<DownloadEntry> entries{
        groupingEntry("exactly-30-days", 1, groupingNow - 30 * 24h),
        groupingEntry("a-moment-more", 1, groupingNow - 30 * 24h - 1ns),
        groupingEntry("yesterday", 1, groupingNow - 24h),
        groupingEntry("no-date", 1, std::nullopt),
        groupingEntry("1900", 1, TimePoint::min()),
        groupingEntry("2300", 1, TimePoint::max()),
    };
    // No limit keeps everything, even the entry without a date, which any limit drops. With 30
    // days the cut-off equals the date of "exactly-30-days", so that entry is not strictly before
    // it. With -1 the cut-off is a day ahead, still before "2300". The lowest int64_t puts the
    // cut-off beyond every date, so "2300" must be kept; a cut-off merely held at TimePoint::max()
    // would lose it.
    struct Case {
        std::optional<int64_t> days;
        std::vector<std::string> kept;
    } cases[] = {
        {std::nullopt, {"exactly-30-days", "a-moment-more", "yesterday", "no-date", "1900", "2300"}},
        {30, {"a-moment-more", "1900"}},
        {0, {"exactly-30-days", "a-moment-more", "yesterday", "1900"}},
        {1'000'000'000, {}}, // beyond every date a clock holds: nothing, and no overflow
        {std::numeric_limits<int64_t>::max(), {}},
        {-1, {"exactly-30-days", "a-moment-more", "yesterday", "1900"}},
        {std::numeric_limits<int64_t>::min(), {"exactly-30-days", "a-moment-more", "yesterday", "1900", "2300"}},
    };
    for (const Case& c : cases) {
        // The -999 is only printed in a failure message, to mark the case without a limit.
        EXPECT_EQ(groupingNames(DownloadGrouping::filterByMinimumAge(entries, c.days, groupingNow)), c.kept)
            << (c.days ? *c.days : -999);
    }
}

TEST(DownloadGrouping, EntriesInEachOrder) {
    // Sizes and dates repeat on purpose, so that the tie-break by name becomes visible in the
    // sorts by size and by date.
    const std::vector<DownloadEntry> entries{
        groupingEntry("b.iso", 100, groupingNow - 3h),
        groupingEntry("file10.zip", 50, groupingNow - 1h),
        groupingEntry("a.iso", 100, groupingNow - 2h),
        groupingEntry("file2.zip", 50, groupingNow - 1h),
        groupingEntry("Zed.deb", 50, std::nullopt),
        groupingEntry("\xFF.bin", 7, groupingNow - 5h), // not UTF-8
        groupingEntry("e\xCC\x81.txt", 7, groupingNow - 5h), // "é" decomposed: equal to the composed form
        groupingEntry("\xC3\xA9.txt", 7, groupingNow - 5h),
    };
    using S = DownloadGrouping::Sort;
    // Largest first, then names by their bytes: among the entries of 50, "Z" comes before "f", and
    // file10 before file2 because "1" is below "2". The name that begins with the byte 0xFF comes
    // last among those of size 7.
    EXPECT_EQ(groupingNames(DownloadGrouping::sorted(entries, S::size)),
              (std::vector<std::string>{"a.iso", "b.iso", "Zed.deb", "file10.zip", "file2.zip", "e\xCC\x81.txt",
                                        "\xC3\xA9.txt", "\xFF.bin"}));
    // Newest first, with the same tie-break, and the entry without a date after all the dated
    // ones.
    EXPECT_EQ(groupingNames(DownloadGrouping::sorted(entries, S::date)),
              (std::vector<std::string>{"file10.zip", "file2.zip", "a.iso", "b.iso", "e\xCC\x81.txt", "\xC3\xA9.txt",
                                        "\xFF.bin", "Zed.deb"}));
    setNaturalOrderLocale("en_US"); // as a file browser in English orders names
    const std::vector<std::string> byName = groupingNames(DownloadGrouping::sorted(entries, S::name));
    // Gives a name's position, so the checks below can state relative order without fixing the
    // places of the accented and undecodable names.
    const auto at = [&](const std::string& n) { return std::find(byName.begin(), byName.end(), n) - byName.begin(); };
    EXPECT_LT(at("file2.zip"), at("file10.zip")); // digits compared as numbers
    EXPECT_LT(at("a.iso"), at("b.iso"));
    EXPECT_LT(at("b.iso"), at("Zed.deb")); // case-insensitive
    // No entry may get lost in the sort, including the one whose name is not UTF-8.
    EXPECT_EQ(byName.size(), entries.size());
}

TEST(DownloadGrouping, GroupsInDisplayOrder) {
    // The totals by app are 40 each for Brave Browser, Slack and slack, 30 for Google Chrome, 10 +
    // 20 = 30 for Firefox, and 9,000 for the entry without an app.
    const std::vector<DownloadEntry> entries{
        groupingEntry("big-unknown.iso", 9'000, groupingNow, std::nullopt, std::nullopt),
        groupingEntry("a.deb", 10, groupingNow, "Firefox", "debian.org"),
        groupingEntry("b.deb", 30, groupingNow, "Google Chrome", "Example.COM"),
        groupingEntry("c.deb", 20, groupingNow, "Firefox", "debian.org"),
        groupingEntry("d.deb", 40, groupingNow, "slack", std::nullopt), // an agent outside the table, as written
        groupingEntry("e.deb", 40, groupingNow, "Slack", std::nullopt),
        groupingEntry("f.deb", 40, groupingNow, "Brave Browser", "zz.org"),
    };
    using K = DownloadGrouping::Key;
    const auto byApp = DownloadGrouping::group(entries, K::app, DownloadGrouping::Sort::size);
    // "Other" last however large; equal totals by title, capitals first.
    EXPECT_EQ(groupTitlesOf(byApp), (std::vector<std::string>{"Brave Browser", "Slack", "slack", "Firefox", "Google Chrome",
                                                       "Other"}));
    // Index 3 is Firefox, after the three groups with a total of 40.
    EXPECT_EQ(groupingNames(byApp[3].items), (std::vector<std::string>{"c.deb", "a.deb"}));
    EXPECT_EQ(byApp[3].totalSize(), 30);
    // The sort order applies to the items inside a group. The groups themselves stay ordered by
    // total, which is why Firefox is still at index 3.
    EXPECT_EQ(groupingNames(DownloadGrouping::group(entries, K::app, DownloadGrouping::Sort::name)[3].items),
              (std::vector<std::string>{"a.deb", "c.deb"}));
    EXPECT_TRUE(byApp.back().isOther());
    EXPECT_FALSE(byApp.front().isOther());

    // By site the totals are 40 for zz.org and 30 each for Example.COM and debian.org, where the
    // capital letter decides the tie. Titles keep the spelling of the entry.
    const auto bySite = DownloadGrouping::group(entries, K::site, DownloadGrouping::Sort::size);
    EXPECT_EQ(groupTitlesOf(bySite), (std::vector<std::string>{"zz.org", "Example.COM", "debian.org", "Other"}));
    EXPECT_EQ(groupingNames(bySite.back().items),
              (std::vector<std::string>{"big-unknown.iso", "d.deb", "e.deb"}));
    // An empty list gives no groups at all, not an empty "Other".
    EXPECT_TRUE(DownloadGrouping::group({}, K::app, DownloadGrouping::Sort::name).empty());
}

TEST(DownloadGrouping, TotalsHoldAtTheLimit) {
    // The true sum would be five above the largest int64_t. The total has to stop at that limit,
    // since wrapping would make it negative.
    const DownloadGrouping::Group group{"x", {groupingEntry("a", std::numeric_limits<int64_t>::max()), groupingEntry("b", 5)}};
    EXPECT_EQ(group.totalSize(), std::numeric_limits<int64_t>::max());
}
