/*
 * Tests the sunburst from its ring radii to the segments and on to finding the segment under a
 * point. The layout sorts children by size and shares out the circle in proportion, ring by ring;
 * children that are too narrow or too many are folded into an aggregate segment without a node.
 * Angles start at twelve o'clock and grow clockwise. The geometry tests run the hit test on real
 * layout results, so both sides have to agree on edges.
 */
#include "map/SunburstGeometry.h"
#include "map/SunburstLayout.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dustmere;
using namespace dustmere::test;

namespace {

constexpr double pi = std::numbers::pi;

// Lays out a tree with fixed values for the arguments that these tests do not vary. An empty
// predicate means that no folder counts as expanded.
std::vector<SunburstSegment> layOut(const FileNode::Ptr& top, double radius, const SunburstLayout& layout = {},
                                    const ExpandedPredicate& expanded = {}) {
    return layout.layout(top, std::nullopt, 1, nullptr, radius, expanded);
}

// The middle radius of ring 0 for an outer radius of 100.
double ringZeroMiddle() {
    auto [inner, outer] = SunburstLayout().ringRadii(100).front();
    return (inner + outer) / 2;
}

} // namespace

TEST(SunburstLayout, RingRadiiShrinkOutwardsAndEndAtTheRadius) {
    SunburstLayout layout;
    auto rings = layout.ringRadii(100);
    ASSERT_EQ(rings.size(), 5u);
    EXPECT_DOUBLE_EQ(layout.hubRadius(100), 26);
    EXPECT_DOUBLE_EQ(rings[0].first, 26);
    // The hub takes 26 of 100, and the rings share the other 74. Each ring is 0.88 times as wide
    // as the one inside it: 18.80 × 0.88 = 16.55.
    const double widths[] = {18.80, 16.55, 14.56, 12.81, 11.28};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(rings[i].second - rings[i].first, widths[i], 0.005) << "ring " << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(rings[i].first, rings[i - 1].second);
        }
    }
    EXPECT_DOUBLE_EQ(rings[4].second, 100);
    SunburstLayout none;
    none.maxRings = 0;
    EXPECT_TRUE(none.ringRadii(100).empty());
    // The distance from the centre is 25.9 in the first case and exactly 26 in the second; the
    // edge itself already belongs to ring 0.
    EXPECT_TRUE(layout.isInHub({10, 25.9}, {10, 0}, 100));
    EXPECT_FALSE(layout.isInHub({10, 26}, {10, 0}, 100));
}

TEST(SunburstLayout, NothingToShowYieldsNoSegments) {
    auto top = root("/s", {file("a", 10)});
    EXPECT_TRUE(layOut(top, 0).empty());
    EXPECT_TRUE(layOut(root("/s", {file("a", 0)}), 100).empty());
    SunburstLayout noRings;
    noRings.maxRings = 0;
    EXPECT_TRUE(layOut(top, 100, noRings).empty());
}

TEST(SunburstLayout, OneFullChildIsAFullRing) {
    auto only = file("a", 10);
    auto segments = layOut(root("/s", {only}), 100);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].node, only);
    EXPECT_EQ(segments[0].startAngle, 0);
    EXPECT_DOUBLE_EQ(segments[0].endAngle, 2 * pi);
    EXPECT_DOUBLE_EQ(segments[0].innerRadius, 26);
    EXPECT_NEAR(segments[0].outerRadius, 44.80, 0.005);
    EXPECT_FALSE(segments[0].parentID.has_value());
}

TEST(SunburstLayout, AFolderLargerThanItsChildLeavesTheRestEmpty) {
    // The child's 10 bytes and the folder's own 10 make 20, so the child gets half the circle and
    // no segment stands for the rest.
    auto segments = layOut(rootWithOwnSize("/s", {file("a", 10)}, 10), 100);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_DOUBLE_EQ(segments[0].endAngle, pi);
}

TEST(SunburstLayout, TheMinimumArcDecidesWhoKeepsASegment) {
    // With R = 100 a child needs 3 ÷ 35.4 ≈ 0.085 radians on ring 0.
    double mid = ringZeroMiddle();
    EXPECT_NEAR(mid, 35.4, 0.005);
    // With a total this large one byte is about 6e-9 radians, so cutting a size to whole bytes
    // cannot blur the step between 2.999 and 3.001.
    const int64_t total = 1'000'000'000;
    auto sizeForAngle = [&](double angle) { return static_cast<int64_t>(angle / (2 * pi) * total); };
    auto keeps = [&](double angle, bool expanded) {
        int64_t small = sizeForAngle(angle);
        auto top = root("/s", {file("big", total - small), file("small", small)});
        auto segments =
            layOut(top, 100, {}, expanded ? ExpandedPredicate([](const FileNode&) { return true; }) : nullptr);
        // The larger file comes first, so the small one can only be at index 1. Its node has to be
        // looked at too, because a child that is folded away can leave an aggregate in the same
        // place.
        return segments.size() > 1 && segments[1].node != nullptr;
    };
    EXPECT_TRUE(keeps(3.001 / mid, false));
    EXPECT_FALSE(keeps(2.999 / mid, false));
    EXPECT_TRUE(keeps(1.001 / mid, true)) << "an always-expanded folder needs a third of that";
    EXPECT_FALSE(keeps(0.999 / mid, true));
}

TEST(SunburstLayout, TheAggregateNeedsHalfTheMinimumArc) {
    double mid = ringZeroMiddle();
    const int64_t total = 1'000'000'000;
    auto aggregateKept = [&](double arc) {
        // Rounding up keeps the arc from falling just short of the limit of 1.5, half of the 3
        // that a child needs. At 1.4 the small file disappears without an aggregate.
        auto small = static_cast<int64_t>(std::ceil(arc / mid / (2 * pi) * total));
        auto segments = layOut(root("/s", {file("big", total - small), file("small", small)}), 100);
        return segments.size() == 2 && segments[1].isAggregate();
    };
    EXPECT_FALSE(aggregateKept(1.4));
    EXPECT_TRUE(aggregateKept(1.5));
}

TEST(SunburstLayout, FiveHundredWideChildrenGiveTheCapAndOneAggregate) {
    // At this radius the middle of ring 0 is at about 354, which gives each child an arc of about
    // 4.4. That is above the minimum of 3, so the cap of 300 is what folds the other 200.
    auto segments = layOut(root("/s", equalFiles(500, 10)), 1000);
    ASSERT_EQ(segments.size(), 301u);
    EXPECT_TRUE(segments[300].isAggregate());
    EXPECT_EQ(segments[300].aggregatedCount, 200);
    EXPECT_EQ(segments[300].size, 2000);
    EXPECT_NEAR(segments[300].startAngle, 2 * pi * 300 / 500, 1e-9) << "right after the last kept child";
    EXPECT_NEAR(segments[300].endAngle, 2 * pi, 1e-9);
    EXPECT_EQ(segments[300].title(), "200 smaller items");
}

TEST(SunburstLayout, TheSegmentCapStillAppendsTheAggregateOfThatFolder) {
    std::vector<FileNode::Ptr> folders;
    for (int i = 0; i < 101; ++i) {
        folders.push_back(folder(numbered("d", 1000 + i), equalFiles(100, 10)));
    }
    // The huge radius keeps the arcs wide, so only the total count can stop the layout. 101 +
    // 5,800 + 99 = 6,000, and the closing aggregate comes on top of that. Its parentID is 58
    // because ids count from 0.
    auto segments = layOut(root("/s", folders), 100'000);
    // Ring 0 holds 101 folders; 58 folders give 5,800 more; the 59th reaches
    // 6,000 after 99 children and folds its last one.
    ASSERT_EQ(segments.size(), 6001u);
    const SunburstSegment& last = segments.back();
    EXPECT_TRUE(last.isAggregate());
    EXPECT_EQ(last.aggregatedCount, 1);
    EXPECT_EQ(last.title(), "1 smaller item");
    EXPECT_EQ(last.parentID, 58);
}

TEST(SunburstLayout, RunsRingByRingWithParentIDs) {
    auto a1 = file("a1", 6);
    auto b1 = file("b1", 4);
    auto a = folder("a", {a1});
    auto b = folder("b", {b1});
    auto c = file("c", 5);
    // Ring 0 is ordered by size, 6, 5, 4, which puts c between a and b. It is finished before ring
    // 1 begins, so b has id 2 and its child b1 names 2 as its parent and starts at the same angle.
    auto segments = layOut(root("/s", {a, b, c}), 100);
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0].node, a);
    EXPECT_EQ(segments[1].node, c);
    EXPECT_EQ(segments[2].node, b);
    EXPECT_EQ(segments[3].node, a1);
    EXPECT_EQ(segments[3].parentID, 0);
    EXPECT_EQ(segments[3].depth, 1);
    EXPECT_EQ(segments[4].node, b1);
    EXPECT_EQ(segments[4].parentID, 2);
    EXPECT_DOUBLE_EQ(segments[4].startAngle, segments[2].startAngle);
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].id, static_cast<int>(i));
    }
}

TEST(SunburstLayout, ChildrenOfTheFifthRingGetNoSegments) {
    FileNode::Ptr chain = file("leaf", 10);
    // Wraps the leaf from l6 outwards to l0, eight levels in all; l0 to l4 fill the five rings,
    // and the rest get nothing.
    for (int level = 6; level >= 0; --level) {
        chain = folder(numbered("l", level), {chain});
    }
    auto segments = layOut(root("/s", {chain}), 100);
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments.back().depth, 4);
}

TEST(SunburstGeometry, AnglesRunClockwiseFromTwelve) {
    // y grows downwards, so {100, 50} lies above the centre, at twelve o'clock, and {150, 100} at
    // three.
    MapPoint c{100, 100};
    EXPECT_DOUBLE_EQ(SunburstGeometry::angle({100, 50}, c), 0);
    EXPECT_DOUBLE_EQ(SunburstGeometry::angle({150, 100}, c), pi / 2);
    EXPECT_DOUBLE_EQ(SunburstGeometry::angle({100, 150}, c), pi);
    EXPECT_DOUBLE_EQ(SunburstGeometry::angle({50, 100}, c), 3 * pi / 2);
    double justLeftOfTwelve = SunburstGeometry::angle({100 - 1e-15, 50}, c);
    EXPECT_LT(justLeftOfTwelve, 2 * pi);
    // The inverse of angle: a quarter turn at distance 10 moves only x. The tolerance is needed
    // because the cosine of the rounded π / 2 is not exactly 0.
    MapPoint p = SunburstGeometry::point(c, 10, pi / 2);
    EXPECT_NEAR(p.x, 110, 1e-12);
    EXPECT_NEAR(p.y, 100, 1e-12);
    EXPECT_DOUBLE_EQ(SunburstGeometry::distance({0, 0}, {3, 4}), 5);
}

TEST(SunburstGeometry, HitTestIsHalfOpen) {
    // a covers the right half of ring 0 and b the left half, and x lies outside a in ring 1. The
    // hit test returns a pointer into segments, so the comparisons below are by address.
    auto segments = layOut(root("/s", {folder("a", {file("x", 10)}), file("b", 10)}), 100);
    ASSERT_EQ(segments.size(), 3u);
    MapPoint c{0, 0};
    auto at = [&](double radius, double angle) {
        return SunburstGeometry::hitTest(segments, SunburstGeometry::point(c, radius, angle), c);
    };
    double ringOneInner = segments[0].outerRadius;
    EXPECT_EQ(at(30, pi / 2), &segments[0]);
    EXPECT_EQ(at(30, 1.5 * pi), &segments[1]);
    // Exactly on the end angle of a (π, straight down) lies the start of b.
    EXPECT_EQ(SunburstGeometry::hitTest(segments, {0, 30}, c), &segments[1]);
    EXPECT_EQ(SunburstGeometry::hitTest(segments, {ringOneInner, 0}, c), &segments[2])
        << "the outer radius belongs to the next ring";
    EXPECT_EQ(at(10, pi / 2), nullptr) << "inside the hub";
    // b is a file, so ring 1 is empty beyond it, while the same distance on the other half would
    // hit x.
    EXPECT_EQ(at(ringOneInner + 1, 1.5 * pi), nullptr) << "a gap";
    EXPECT_EQ(at(200, 1), nullptr);
}

TEST(SunburstSegment, TitlesAndLabelPoint) {
    SunburstSegment segment;
    segment.aggregatedCount = 1;
    EXPECT_EQ(segment.title(), "1 smaller item");
    segment.aggregatedCount = 2;
    EXPECT_EQ(segment.title(), "2 smaller items");
    // A node's name wins over the count, which is still 2 here.
    segment.node = file("name", 1);
    EXPECT_EQ(segment.title(), "name");

    segment.startAngle = 0;
    segment.endAngle = pi;
    segment.innerRadius = 10;
    segment.outerRadius = 30;
    // The label sits at the middle angle, π / 2, and the middle radius, (10 + 30) / 2 = 20, which
    // is straight to the right of the centre.
    MapPoint label = segment.labelPoint({0, 0});
    EXPECT_NEAR(label.x, 20, 1e-12);
    EXPECT_NEAR(label.y, 0, 1e-12);
}
