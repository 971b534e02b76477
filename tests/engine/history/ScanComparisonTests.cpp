/*
 * Checks how two scan summaries are compared: which folders count as changed, how the changes
 * split into grown and shrunk, and which texts describe a single change. The tests build an older
 * and a newer summary with summaryOf, pass them to ScanComparison in that order with a minimum
 * change in bytes, and read back the changes, the sorted lists or the totals. Folders are plain
 * maps from relative path to size, so no disk is touched and a threshold can be hit to the byte.
 */
#include "history/ScanComparison.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

constexpr int64_t MB = 1'000'000;

ScanSummary summaryOf(std::map<std::string, int64_t> folders, int64_t total = 0, int64_t maxDepth = 4) {
    ScanSummary s;
    s.rootPath = "/r";
    s.folders = std::move(folders);
    s.totalSize = total;
    s.maxDepth = maxDepth;
    return s;
}

std::vector<std::string> paths(const std::vector<FolderChange>& changes) {
    std::vector<std::string> out;
    for (const auto& c : changes) {
        out.push_back(c.path);
    }
    return out;
}

} // namespace

TEST(ScanComparison, ChangesAtTheThresholdAndDepth) {
    ScanSummary same = summaryOf({{"a", 50 * MB}});
    EXPECT_TRUE(ScanComparison(same, same, 10 * MB).changes.empty());

    // The older summary reaches only 2 levels and the newer one 4, so a/b/deep at level 3 is not
    // reported as new despite its 50 MB. A change equal to the threshold counts (exact, +10 MB);
    // one byte less does not (under).
    ScanComparison c(summaryOf({{"gone", 20 * MB}, {"exact", 10 * MB}, {"under", 10 * MB}}, 0, 2),
                     summaryOf({{"new", 12 * MB}, {"exact", 20 * MB}, {"under", 20 * MB - 1}, {"a/b/deep", 50 * MB}}),
                     10 * MB);
    std::vector<std::string> found = paths(c.changes);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"exact", "gone", "new"}));
    auto grown = c.grown(10, false);
    ASSERT_EQ(grown.size(), 2u);
    // The largest growth comes first: new with +12 MB, then exact with +10 MB.
    EXPECT_EQ(grown[0].path, "new");
    EXPECT_TRUE(grown[0].isNew());
    EXPECT_EQ(grown[0].delta(), 12 * MB);
    EXPECT_EQ(grown[0].percentText(), "new");
    EXPECT_EQ(c.shrunk(10, false)[0].percentText(), "gone");
    // A limit of zero or below gives an empty list, not an unlimited one.
    EXPECT_TRUE(c.grown(0, false).empty());
    EXPECT_TRUE(c.grown(-1, false).empty());

    // A minimum below 1 is raised to 1. With 0 or less, folders that did not change would count as
    // changes.
    ScanComparison anyChange(summaryOf({{"a", 5}}), summaryOf({{"a", 6}}), -4);
    EXPECT_EQ(anyChange.minDelta, 1);
    EXPECT_EQ(anyChange.changes.size(), 1u);
}

TEST(ScanComparison, FoldersCutByTheCapAreNotNewOrGone) {
    // The newer scan hit the folder cap and dropped folders of 400 MB or less.
    ScanSummary older = summaryOf({{"kept", 300 * MB}, {"big", 900 * MB}});
    ScanSummary newer = summaryOf({{"big", 600 * MB}});
    newer.cutOffSize = 400 * MB;
    // kept had 300 MB, below the cut-off of 400 MB, so its absence from the newer summary proves
    // nothing. big is in both summaries and is compared as usual.
    ScanComparison c(older, newer, 10 * MB);
    EXPECT_EQ(paths(c.changes), (std::vector<std::string>{"big"}));
    // A folder larger than the cut-off that is missing really is gone.
    older.folders["huge"] = 500 * MB;
    EXPECT_EQ(ScanComparison(older, newer, 10 * MB).shrunk(5, false).size(), 2u);
    // Without the new field (older files) nothing changes.
    newer.cutOffSize.reset();
    EXPECT_EQ(ScanComparison(older, newer, 10 * MB).changes.size(), 3u);
}

TEST(ScanComparison, DeepestOnlyDropsExplainedParents) {
    // A grows by 100 MB while A/S shrinks by 50 MB. With 85 MB of growth in A/B the parent is
    // dropped, although the children's net growth is only 35 MB: children that moved the other way
    // are not set off against it. At 70 MB too little is explained and A stays.
    auto compare = [](int64_t childGrowth) {
        return ScanComparison(summaryOf({{"A", 100 * MB}, {"A/B", 100 * MB}, {"A/S", 100 * MB}}),
                              summaryOf({{"A", 200 * MB}, {"A/B", 100 * MB + childGrowth}, {"A/S", 50 * MB}}),
                              10 * MB);
    };
    EXPECT_EQ(paths(compare(85 * MB).grown(10, true)), (std::vector<std::string>{"A/B"}));
    EXPECT_EQ(paths(compare(70 * MB).grown(10, true)), (std::vector<std::string>{"A", "A/B"}));
    EXPECT_EQ(paths(compare(85 * MB).grown(10, false)), (std::vector<std::string>{"A", "A/B"}));
    EXPECT_EQ(paths(compare(85 * MB).shrunk(10, true)), (std::vector<std::string>{"A/S"}));
}

TEST(ScanComparison, ExactlyEightyPercentInTheChildrenCountsAsExplained) {
    // A grew by 100 MB, its children by 50 and 30: exactly 80 %.
    ScanComparison grown(summaryOf({{"A", 100 * MB}, {"A/B", 10 * MB}, {"A/C", 10 * MB}}),
                         summaryOf({{"A", 200 * MB}, {"A/B", 60 * MB}, {"A/C", 40 * MB}}), 10 * MB);
    EXPECT_EQ(paths(grown.grown(10, true)), (std::vector<std::string>{"A/B", "A/C"}));
    // One byte short of 80 % and A stays.
    ScanComparison almost(summaryOf({{"A", 100 * MB}, {"A/B", 10 * MB}, {"A/C", 10 * MB}}),
                          summaryOf({{"A", 200 * MB}, {"A/B", 60 * MB}, {"A/C", 40 * MB - 1}}), 10 * MB);
    EXPECT_EQ(paths(almost.grown(10, true)), (std::vector<std::string>{"A", "A/B", "A/C"}));
    // The same on the shrinking side.
    ScanComparison shrunk(summaryOf({{"S", 500 * MB}, {"S/T", 300 * MB}}),
                          summaryOf({{"S", 400 * MB}, {"S/T", 220 * MB}}), 10 * MB);
    // S lost 100 MB and S/T 80 MB of it, so the limit is met exactly here too.
    EXPECT_EQ(paths(shrunk.shrunk(10, true)), (std::vector<std::string>{"S/T"}));
}

TEST(ScanComparison, EqualDeltasOrderByPath) {
    ScanComparison c(summaryOf({}), summaryOf({{"b", 20 * MB}, {"a", 20 * MB}, {"c", 30 * MB}}), 10 * MB);
    // c leads with its larger delta; a and b tie at 20 MB and fall back to path order.
    EXPECT_EQ(paths(c.grown(10, false)), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(FolderChange, DerivedTexts) {
    // A base of 0 has no percentage and gives a dash. Changes below one percent keep their sign
    // but show no false 0: 200 to 201 is +0.5 %. Others are rounded: 1000 to 624 is -37.6 % and
    // gives 38, 1000 to 13346 is 1234.6 % and gives 1,235. The minus is U+2212, not a hyphen.
    struct Case {
        std::optional<int64_t> oldSize, newSize;
        std::string percent;
    } cases[] = {
        {std::nullopt, 5, "new"},     {5, std::nullopt, "gone"},    {0, 100, "\u2014"},
        {200, 201, "+<1%"},           {200, 100, "\u221250%"},      {1000, 1124, "+12%"},
        {1000, 624, "\u221238%"},     {1000, 13346, "+1,235%"},       {1000, 1000, "0%"},
        {1000, 1003, "+<1%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((FolderChange{"x", c.oldSize, c.newSize}.percentText()), c.percent);
    }
    FolderChange change{"Library/Caches/App", 1'000, 2'500};
    EXPECT_EQ(change.name(), "App");
    EXPECT_EQ(change.parentPath(), "Library/Caches");
    EXPECT_EQ(change.depth(), 3);
    // Units are decimal: 1,500 bytes are 1.5 KB.
    EXPECT_EQ(change.deltaText(), "+1.5 KB");
    EXPECT_DOUBLE_EQ(*change.percentChange(), 150.0);
    EXPECT_EQ((FolderChange{"top", 5, 6}.parentPath()), "");
}

TEST(ScanComparison, Totals) {
    ScanComparison c(summaryOf({}, 0), summaryOf({}, 50), 1);
    EXPECT_EQ(c.totalDelta(), 50);
    // The older total is 0, so there is a difference but nothing to take a percentage of.
    EXPECT_FALSE(c.totalPercent());
    ScanSummary changed = summaryOf({}, 100);
    changed.exclusionsFingerprint = "n:.git";
    ScanComparison d(summaryOf({}, 200), changed, 1);
    EXPECT_DOUBLE_EQ(*d.totalPercent(), -50.0);
    EXPECT_TRUE(d.exclusionsChanged());
}
