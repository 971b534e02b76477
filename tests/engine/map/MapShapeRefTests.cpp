/*
 * Covers the common form in which treemap tiles and sunburst segments are handed to keyboard
 * navigation: a node, its parent and a depth. The first test turns shapes of both kinds into refs,
 * and the second moves through a hand-written list of refs. An aggregate has no node, so it is
 * told apart by its parent and depth.
 */
#include "map/MapShapeRef.h"
#include "map/SunburstLayout.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

using namespace dustmere;
using namespace dustmere::test;

namespace {

SunburstSegment segment(FileNode::Ptr node, int depth, std::optional<int> parentID) {
    SunburstSegment s;
    s.node = std::move(node);
    s.depth = depth;
    s.parentID = parentID;
    return s;
}

} // namespace

TEST(MapShapeRef, SegmentParentsComeFromTheParentSegmentOrTheRoot) {
    auto top = root("/s", {});
    auto a = folder("a", {});
    auto x = file("x", 1);
    // parentID is an index into this same list: 0 leads to a. Where the index leads to no node,
    // the shown folder stands in, so a ref made here still has a parent.
    std::vector<SunburstSegment> segments{
        segment(a, 0, std::nullopt),
        segment(nullptr, 0, std::nullopt),
        segment(x, 1, 0),        // inside a
        segment(nullptr, 1, 1),  // names an aggregated segment: the root
        segment(nullptr, 1, 99), // out of range: the root
    };
    auto refs = MapShapeRef::refs(segments, top);
    ASSERT_EQ(refs.size(), 5u);
    EXPECT_EQ(refs[0].parent, top);
    EXPECT_EQ(refs[2].parent, a);
    EXPECT_EQ(refs[2].node, x);
    EXPECT_EQ(refs[2].depth, 1);
    EXPECT_EQ(refs[3].parent, top);
    EXPECT_EQ(refs[4].parent, top);

    TreemapTile tile;
    tile.node = x;
    tile.parent = a;
    tile.depth = 2;
    MapShapeRef fromTile(tile);
    EXPECT_EQ(fromTile.node, x);
    EXPECT_EQ(fromTile.parent, a);
    EXPECT_EQ(fromTile.depth, 2);
}

TEST(MapKeyboard, StepsBetweenSiblingsWithoutWrapping) {
    auto top = root("/s", {});
    auto a = folder("a", {});
    auto b = folder("b", {});
    auto a1 = file("a1", 1);
    // Siblings are the refs with the same parent, in list order: 1, 2 and 4 under top, 0 and 3
    // under a, 5 and 6 without a parent. Offset 2 from ref 1 therefore lands on 4, skipping 3.
    std::vector<MapShapeRef> refs{
        {a1, a, 1},       // 0: a nested child listed first
        {a, top, 0},      // 1
        {b, top, 0},      // 2
        {file("a2", 1), a, 1}, // 3
        {nullptr, top, 0}, // 4: the aggregate of the root
        {nullptr, nullptr, 0}, // 5: no parent at all
        {nullptr, nullptr, 0}, // 6
    };
    struct Case {
        size_t from;
        int offset;
        std::optional<size_t> expected;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 2, "next sibling"},
        {2, 1, 4, "the aggregate is a sibling"},
        {1, 2, 4, "two places on"},
        {1, -1, std::nullopt, "before the first sibling"},
        {4, 1, std::nullopt, "past the last sibling"},
        {0, 1, 3, "siblings share the parent, not the list position"},
        {3, -1, 0, "back to the first nested child"},
        {5, 1, 6, "absent parents count as the same"},
        {1, 0, std::nullopt, "no offset"},
        {7, 1, std::nullopt, "outside the refs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapKeyboard::step(c.from, c.offset, refs), c.expected) << c.what;
    }

    EXPECT_EQ(MapKeyboard::firstTopLevelIndex(refs), 1u);
    // The first ref alone has depth 1, so there is no top-level shape to find.
    EXPECT_EQ(MapKeyboard::firstTopLevelIndex(std::span(refs).first(1)), std::nullopt);
    EXPECT_EQ(MapKeyboard::index(b.get(), refs), 2u);
    EXPECT_EQ(MapKeyboard::index(top.get(), refs), std::nullopt);
    // The lookup needs a ref without a node whose parent and depth both match; 5 and 6 both fit an
    // absent parent, and the first one wins. Both refs under a have nodes, so a has no aggregate.
    EXPECT_EQ(MapKeyboard::aggregateIndex(top.get(), 0, refs), 4u);
    EXPECT_EQ(MapKeyboard::aggregateIndex(nullptr, 0, refs), 5u);
    EXPECT_EQ(MapKeyboard::aggregateIndex(a.get(), 1, refs), std::nullopt);
}
