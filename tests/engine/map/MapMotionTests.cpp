/*
 * Checks the arithmetic behind the map's animations and its growth colouring. MapMotion turns a
 * progress value, normally from 0 to 1, into positions, counts and transforms, with exact ends and
 * defined results outside that range. GrowthHeat derives the growth of folders from changes
 * between scans and scales it to an intensity. For the morph, both layouts are run on one tree,
 * MapMorph::pairs matches their tiles and segments, and blend moves between outlines whose points
 * correspond by index.
 */
#include "map/GrowthHeat.h"
#include "map/MapMorph.h"
#include "map/MapMotion.h"
#include "map/SunburstLayout.h"
#include "map/TreemapLayout.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace dustmere;
using namespace dustmere::test;

TEST(MapMotion, SpringOvershootsAndSettlesExactly) {
    EXPECT_EQ(MapMotion::spring(0, 0.2), 0);
    EXPECT_EQ(MapMotion::spring(-1, 0.2), 0);
    // With no bounce the cosine of 1.25π is about -0.707 and the damping about 0.0388, so the
    // value is about 1.0274: past the target at half time.
    EXPECT_NEAR(MapMotion::spring(0.5, 0), 1 - std::cos(1.25 * std::numbers::pi) * std::exp(-3.25), 1e-12);
    EXPECT_NEAR(MapMotion::spring(0.5, 0), 1.0274, 1e-4);
    for (double bounce : {0.0, 0.15, 0.3}) {
        // Near the end the raw curve v is drawn towards 1, at 0.9 by one third. This lets the
        // spring arrive at exactly 1 without a jump, although v itself does not end there.
        double e = std::exp(-6.5 * 0.9);
        double v = 1 - std::cos((2 * bounce + 1.25) * 2 * std::numbers::pi * 0.9 * (1 - bounce)) * e * (1 - bounce) -
                   bounce * e;
        EXPECT_NEAR(MapMotion::spring(0.9, bounce), 2.0 / 3.0 * v + 1.0 / 3.0, 1e-12) << bounce;
        EXPECT_EQ(MapMotion::spring(1, bounce), 1) << bounce;
        EXPECT_EQ(MapMotion::spring(1.5, bounce), 1) << bounce;
    }
}

TEST(MapMotion, EaseInOutCubic) {
    // The first half is 4t³, 4 × 0.015625 = 0.0625 at 0.25, and the second half mirrors it.
    // Progress outside 0 to 1 is held at the ends, and NaN counts as 0.
    const std::pair<double, double> cases[] = {{0.25, 0.0625}, {0.75, 0.9375}, {-1, 0}, {2, 1}, {0, 0}, {0.5, 0.5},
                                               {std::nan(""), 0}};
    for (auto [t, expected] : cases) {
        EXPECT_DOUBLE_EQ(MapMotion::easeInOutCubic(t), expected) << t;
    }
}

TEST(MapMotion, CountUpEasesOutAndNeverPassesTheTarget) {
    struct Case {
        int64_t target;
        double t;
        int64_t expected;
    };
    // The share is 1 - (1 - t)³, so 0.875 at half time: 87.5 rounds to 88, and -87.5 away from
    // zero to -88. At the end the target itself must come back, since INT64_MAX turns into 2^63 as
    // a double and no longer fits an int64_t.
    const Case cases[] = {
        {100, 0.5, 88}, {100, 1, 100}, {7, -0.2, 0}, {100, 7, 100}, {100, 0, 0},
        {-100, 0, 0},   // a negative target starts at 0, not at its end
        {-100, 0.5, -88}, {-100, 1, -100},
        {INT64_MAX, 1, INT64_MAX}, {INT64_MAX, 0.5, 7LL << 60}, // 0.875 × 2^63, exact in doubles
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapMotion::countUp(c.target, c.t), c.expected) << c.target << " at " << c.t;
    }
}

TEST(MapMotion, OdometerDigitsRollInTheLastTenth) {
    auto expectDigits = [](int places, double value, std::vector<double> expected) {
        auto digits = MapMotion::odometerDigits(places, value);
        // Stops the lambda on a wrong size, so that the loop does not read past the shorter
        // vector.
        ASSERT_EQ(digits.size(), expected.size()) << value;
        for (size_t i = 0; i < digits.size(); ++i) {
            EXPECT_NEAR(digits[i], expected[i], 1e-9) << value << " place " << i;
        }
    };
    expectDigits(3, 123.4, {1, 2, 3.4});
    // A place stands still until the places below it enter their last tenth. For the hundreds that
    // is from 90 on, so at 95 they are halfway, 0.5, while the tens rest at 9 because the ones are
    // at 5.
    expectDigits(3, 95, {0.5, 9, 5});
    expectDigits(3, 199.95, {1.995, 9.95, 9.95});
    // A negative value is shown as zero, and with no places there are no digits.
    expectDigits(2, -5, {0, 0});
    expectDigits(0, 42, {});
}

TEST(MapMotion, ZoomTransformAndFlyPath) {
    TreemapRect from(10, 20, 100, 50);
    TreemapRect to(0, 0, 400, 100);
    EXPECT_EQ(MapMotion::zoomTransform(from, to, 0), MapMotion::ZoomTransform{});
    // At the end the first rectangle must cover the second: the scales are 400 / 100 = 4 and 100 /
    // 50 = 2, and both translations are -40, as 10 × 4 - 40 = 0 and 70 × 2 - 40 = 100.
    auto full = MapMotion::zoomTransform(from, to, 1);
    EXPECT_DOUBLE_EQ(from.x * full.scaleX + full.translateX, to.x);
    EXPECT_DOUBLE_EQ(from.maxY() * full.scaleY + full.translateY, to.maxY());
    for (double t : {0.0, 0.5, 1.0}) {
        // A start without width would mean dividing by zero for the scale, so the identity is
        // expected at any progress.
        EXPECT_EQ(MapMotion::zoomTransform(TreemapRect(5, 5, 0, 10), to, t), MapMotion::ZoomTransform{});
    }

    MapPoint start{0, 100};
    MapPoint end{200, 50};
    EXPECT_EQ(MapMotion::flyPoint(start, end, 40, 0), start);
    EXPECT_EQ(MapMotion::flyPoint(start, end, 40, 1), end);
    MapPoint middle = MapMotion::flyPoint(start, end, 40, 0.5);
    EXPECT_DOUBLE_EQ(middle.x, 100);
    // The weights are those of a quadratic Bézier curve at its middle. Its control point lies 40
    // above the end at y = 50, as y grows downwards, which gives 25 + 5 + 12.5 = 42.5.
    EXPECT_DOUBLE_EQ(middle.y, 0.25 * 100 + 0.5 * (50 - 40) + 0.25 * 50);
}

TEST(GrowthHeat, IntensityLiftsSmallGrowth) {
    // The square root of the share lifts small values: 25 of 100 gives 0.5 instead of 0.25. Growth
    // above the maximum is capped at 1, while no growth, shrinking or a maximum of 0 gives 0.
    EXPECT_DOUBLE_EQ(GrowthHeat::intensity(25, 100), 0.5);
    EXPECT_DOUBLE_EQ(GrowthHeat::intensity(200, 100), 1);
    EXPECT_DOUBLE_EQ(GrowthHeat::intensity(0, 100), 0);
    EXPECT_DOUBLE_EQ(GrowthHeat::intensity(-5, 100), 0);
    EXPECT_DOUBLE_EQ(GrowthHeat::intensity(5, 0), 0);
}

TEST(GrowthHeat, GrownPathsKeepOnlyGrowth) {
    std::vector<FolderChange> changes{
        {"a", 100, 150},          // grew by 50
        {"a/b", 100, 40},         // shrank
        {"gone", 70, std::nullopt},
        {"new", std::nullopt, 30}, // new: its whole size
        {"same", 10, 10},
    };
    auto grown = GrowthHeat::grownPaths(changes);
    EXPECT_EQ(grown, (GrowthHeat::GrownPaths{{"a", 50}, {"new", 30}}));

    ScanSummary older;
    older.folders = {{"a", 100}, {"gone", 70}};
    ScanSummary newer;
    newer.folders = {{"a", 150}, {"new", 30}};
    // Two summaries with the same sizes must lead to the same result as the list of changes above.
    EXPECT_EQ(GrowthHeat::grownPaths(ScanComparison(older, newer, 1)),
              (GrowthHeat::GrownPaths{{"a", 50}, {"new", 30}}));

    // Sizes from a damaged summary file: the growth stops at the largest
    // number instead of overflowing (the sanitizer run catches a wrap).
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    // The true differences are 10 and 6 above the largest number, so both have to be held at it.
    std::vector<FolderChange> extreme{{"huge", -10, most}, {"wild", std::numeric_limits<int64_t>::min(), 5}};
    EXPECT_EQ(GrowthHeat::grownPaths(extreme), (GrowthHeat::GrownPaths{{"huge", most}, {"wild", most}}));
}

TEST(GrowthHeat, RelativePathsFromTheRootDown) {
    auto leaf = file("c.txt", 1);
    auto b = folder("b", {leaf});
    auto a = folder("a", {b});
    auto top = root("/scan", {a});
    EXPECT_EQ(GrowthHeat::relativePath(*leaf, *top), "a/b/c.txt");
    EXPECT_EQ(GrowthHeat::relativePath(*a, *top), "a");
    // An empty path means the root itself, whereas no value means that the node does not lie below
    // the given folder, as for a seen from b.
    EXPECT_EQ(GrowthHeat::relativePath(*top, *top), "");
    EXPECT_EQ(GrowthHeat::relativePath(*leaf, *b), "c.txt");
    EXPECT_EQ(GrowthHeat::relativePath(*a, *b), std::nullopt);
    EXPECT_EQ(GrowthHeat::relativePath(*leaf, *root("/other", {})), std::nullopt);
}

TEST(MapMorph, OutlinesStartAtCorrespondingCorners) {
    auto outline = MapMorph::rectOutline(6, TreemapRect(10, 20, 60, 30));
    // Six points for each of the four sides. Each side starts at its corner, at the indices 0, 6,
    // 12 and 18, running clockwise from the top left.
    ASSERT_EQ(outline.size(), 24u);
    EXPECT_EQ(outline[0], (MapPoint{10, 20}));
    EXPECT_EQ(outline[6], (MapPoint{70, 20})) << "the right edge starts at the top-right corner";
    EXPECT_EQ(outline[12], (MapPoint{70, 50}));
    EXPECT_EQ(outline[18], (MapPoint{10, 50}));

    MapPoint c{0, 0};
    // Angles count clockwise from twelve o'clock. Outer arc, end edge, inner arc and start edge
    // take the index ranges of the rectangle's top, right, bottom and left, so that blending does
    // not twist the shape.
    auto sector = MapMorph::sectorOutline(6, 0, std::numbers::pi / 2, 10, 20, c);
    ASSERT_EQ(sector.size(), 24u);
    EXPECT_NEAR(sector[0].x, 0, 1e-12); // outer arc starts at twelve o'clock
    EXPECT_NEAR(sector[0].y, -20, 1e-12);
    EXPECT_NEAR(sector[6].x, 20, 1e-12); // end edge starts on the outer arc at three o'clock
    EXPECT_NEAR(sector[12].x, 10, 1e-12); // inner arc starts at the end angle
    EXPECT_NEAR(sector[18].y, -10, 1e-12); // start edge runs outwards from the inner radius

    // Outlines of 24 and 32 points blend into 24, so no point is made up for a missing partner.
    EXPECT_EQ(MapMorph::blend(outline, MapMorph::rectOutline(8, TreemapRect(0, 0, 1, 1)), 0.5).size(), 24u);
    EXPECT_TRUE(MapMorph::rectOutline(0, TreemapRect(0, 0, 1, 1)).empty());
}

TEST(MapMorph, PairsMatchItemsAndAggregatesOfTheSameFolder) {
    // d holds one large file and 200 small ones: both layouts fold the small ones.
    std::vector<FileNode::Ptr> inside{file("big", 100'000)};
    for (auto& small : equalFiles(200, 10)) {
        inside.push_back(small);
    }
    auto d = folder("d", inside);
    auto top = root("/s", {d, file("e", 50'000)});
    TreemapLayout treemap;
    treemap.padding = 3;
    treemap.headerHeight = 16;
    auto tiles = treemap.layout(top, std::nullopt, 1, nullptr, TreemapRect(2, 2, 396, 296));
    auto segments = SunburstLayout().layout(top, std::nullopt, 1, nullptr, 136);

    auto pairs = MapMorph::pairs(tiles, segments);
    ASSERT_GE(pairs.size(), tiles.size());
    // The pairs begin with the tiles in their own order, so a tile's index is also the index of
    // its pair. The lookup by tile id further down depends on this.
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(pairs[i].treemapIndex, static_cast<int>(i));
        EXPECT_EQ(pairs[i].node, tiles[i].node);
        if (pairs[i].sunburstIndex) {
            const SunburstSegment& partner = segments[static_cast<size_t>(*pairs[i].sunburstIndex)];
            EXPECT_EQ(partner.node, tiles[i].node);
        }
    }
    // The aggregated tile inside d pairs with d's aggregated segment.
    auto aggregateTile = std::find_if(tiles.begin(), tiles.end(), [&](const TreemapTile& t) { return !t.node; });
    ASSERT_NE(aggregateTile, tiles.end());
    const MapMorph::Pair& aggregatePair = pairs[static_cast<size_t>(aggregateTile->id)];
    ASSERT_TRUE(aggregatePair.sunburstIndex.has_value());
    const SunburstSegment& aggregateSegment = segments[static_cast<size_t>(*aggregatePair.sunburstIndex)];
    EXPECT_TRUE(aggregateSegment.isAggregate());
    // An aggregate has no node to compare, so its folder is found through the parent segment.
    EXPECT_EQ(segments[static_cast<size_t>(*aggregateSegment.parentID)].node, d);

    // Every segment appears exactly once.
    std::vector<int> seen(segments.size(), 0);
    for (const auto& pair : pairs) {
        EXPECT_TRUE(pair.treemapIndex || pair.sunburstIndex);
        if (pair.sunburstIndex) {
            ++seen[static_cast<size_t>(*pair.sunburstIndex)];
        }
    }
    // Counts the segments seen exactly once; one that is missing or used twice would make this
    // number smaller than the number of segments.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(segments.size()));
}

TEST(MapMorph, TheEndsOfAMorphAreTheTwoLayouts) {
    auto top = root("/s", {folder("d", {file("x", 30), file("y", 20)}), file("e", 40)});
    auto tiles = TreemapLayout().layout(top, std::nullopt, 1, nullptr, TreemapRect(2, 2, 296, 196));
    auto segments = SunburstLayout().layout(top, std::nullopt, 1, nullptr, 86);
    MapPoint center{150, 100};
    for (const auto& pair : MapMorph::pairs(tiles, segments)) {
        // An item that just one layout shows has no second outline to blend with.
        if (!pair.treemapIndex || !pair.sunburstIndex) {
            continue;
        }
        auto tileOutline = MapMorph::rectOutline(6, tiles[static_cast<size_t>(*pair.treemapIndex)].rect);
        auto segmentOutline =
            MapMorph::segmentOutline(segments[static_cast<size_t>(*pair.sunburstIndex)], 6, center);
        // Compared exactly, not within a tolerance, so the shape does not shift when the morph
        // hands over to a layout. Both outlines use 6 points a side, which gives each point its
        // partner.
        EXPECT_EQ(MapMorph::blend(tileOutline, segmentOutline, 0), tileOutline);
        EXPECT_EQ(MapMorph::blend(tileOutline, segmentOutline, 1), segmentOutline);
    }
}
