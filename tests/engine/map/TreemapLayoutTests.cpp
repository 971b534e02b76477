/*
 * Checks how a folder's children become a flat list of treemap tiles, and how that list is queried
 * afterwards. Small trees go through layOut with fixed rectangles, and the tiles are compared with
 * areas worked out by hand. One calculation recurs: a child's share is its size over the folder's
 * total, times the area of the rectangle, and it is held against minTileArea, or against
 * expandedMinTileArea in an expanded folder. The order of the list matters too, since nested tiles
 * come after the tile that holds them and ids equal positions.
 */
#include "map/TreemapLayout.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

using namespace dustmere;
using namespace dustmere::test;

namespace {

// The parameters the map scene uses.
TreemapLayout sceneLayout() {
    // Only padding and header height differ from the defaults. The numbers worked out below
    // therefore rest on both: the 3 and 16 set here, and the default minimum area 16, cap 400,
    // depth 3 and nest side 36.
    TreemapLayout layout;
    layout.padding = 3;
    layout.headerHeight = 16;
    return layout;
}

// The null content pointer makes the layout take the node's own children; the one test that hands
// over a MapContent calls layout directly. With an empty predicate no folder counts as expanded,
// so the larger minimum area applies.
std::vector<TreemapTile> layOut(const FileNode::Ptr& top, const TreemapRect& rect,
                                const TreemapLayout& layout = sceneLayout(), const ExpandedPredicate& expanded = {}) {
    return layout.layout(top, std::nullopt, 1, nullptr, rect, expanded);
}

// The result points into the vector, so it is valid only while that vector lives unchanged. Null
// means that the node got no tile of its own, for example because it was folded into an aggregate,
// whose node is empty.
const TreemapTile* tileOf(const std::vector<TreemapTile>& tiles, const FileNode::Ptr& node) {
    for (const TreemapTile& tile : tiles) {
        if (tile.node == node) {
            return &tile;
        }
    }
    return nullptr;
}

} // namespace

TEST(TreemapLayout, PlainDefaults) {
    TreemapLayout layout;
    EXPECT_EQ(layout.maxDepth, 3);
    EXPECT_EQ(layout.minTileArea, 16);
    EXPECT_EQ(layout.maxChildrenPerFolder, 400);
    EXPECT_EQ(layout.padding, 2);
    EXPECT_EQ(layout.headerHeight, 15);
    EXPECT_EQ(layout.minNestSide, 36);
    EXPECT_EQ(layout.expandedMinTileArea, 4);
}

TEST(TreemapLayout, NothingToShowYieldsNoTiles) {
    // The total is 0 here, so there is nothing to take a share of.
    EXPECT_TRUE(layOut(root("/s", {file("a", 0)}), TreemapRect(0, 0, 100, 100)).empty());
    auto top = root("/s", {file("a", 10)});
    EXPECT_TRUE(layOut(top, TreemapRect(0, 0, 0, 100)).empty());
    EXPECT_TRUE(layOut(top, TreemapRect(0, 0, 100, 0)).empty());
}

TEST(TreemapLayout, ASingleChildFillsTheRectangle) {
    auto only = file("a", 10);
    auto tiles = layOut(root("/s", {only}), TreemapRect(2, 2, 96, 56));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].node, only);
    EXPECT_EQ(tiles[0].rect, TreemapRect(2, 2, 96, 56));
    EXPECT_EQ(tiles[0].id, 0);
    EXPECT_EQ(tiles[0].size, 10);
    EXPECT_EQ(tiles[0].depth, 0);
}

TEST(TreemapLayout, AThousandEqualChildrenGiveTheCapAndOneAggregate) {
    auto top = root("/s", equalFiles(1000, 100));
    // Each child would get 4,000,000 / 1,000 = 4,000 square points, far above 16, so the cap of
    // 400 alone causes the folding. The other 600 files of 100 bytes make up the 60,000 of the
    // aggregate.
    auto tiles = layOut(top, TreemapRect(0, 0, 2000, 2000));
    ASSERT_EQ(tiles.size(), 401u);
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_TRUE(tiles[i].node) << i;
    }
    EXPECT_FALSE(tiles[400].node);
    EXPECT_EQ(tiles[400].aggregatedCount, 600);
    EXPECT_EQ(tiles[400].size, 60000);
    EXPECT_EQ(tiles[400].category, SpaceCategory::other);
    EXPECT_EQ(tiles[400].parent, top);
    EXPECT_EQ(tiles[400].kind(), FileKind::other);
}

TEST(TreemapLayout, ChildrenBelowTheMinimumAreaFoldIntoOneTileOrNothing) {
    // 100 children in 100 × 100: each would get 100 square points.
    auto roomy = root("/s", equalFiles(100, 1));
    auto tiles = layOut(roomy, TreemapRect(0, 0, 100, 100));
    EXPECT_EQ(tiles.size(), 100u);

    // 1,000 children in 100 × 100: each would get 10 < 16; together 10,000.
    auto crowded = root("/s", equalFiles(1000, 1));
    tiles = layOut(crowded, TreemapRect(0, 0, 100, 100));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].aggregatedCount, 1000);

    // Folded children that together get less than a quarter of 16 get nothing.
    auto tiny = rootWithOwnSize("/s", {file("big", 99'700), file("a", 1), file("b", 1), file("c", 1)}, 297);
    tiles = layOut(tiny, TreemapRect(0, 0, 100, 100)); // a, b, c get 0.1 each, 0.3 < 4
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].node->name(), "big");
}

TEST(TreemapLayout, ZeroSizedChildrenAreNeitherShownNorCounted) {
    auto top = root("/s", {file("a", 10), file("empty", 0)});
    auto tiles = layOut(top, TreemapRect(0, 0, 100, 100));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].node->name(), "a");
}

TEST(TreemapLayout, AFolderLargerThanItsChildrenLeavesProportionalEmptySpace) {
    // The own size counts on top of the child: 30 of 30 + 70 bytes gives 30% of 10,000 square
    // points.
    auto top = rootWithOwnSize("/s", {file("a", 30)}, 70);
    auto tiles = layOut(top, TreemapRect(0, 0, 100, 100));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_NEAR(tiles[0].rect.area(), 3000, 1e-9);
}

TEST(TreemapLayout, RowsFollowTheValuesHandedOverNotTheTotal) {
    // The content claims a total of 10 for children of 10 + 10: the total only
    // decides which children are kept; the rows still fill the rectangle.
    MapContent content({file("a", 10), file("b", 10)}, 10);
    // The node has no children, so the two tiles can come only from the content. Their parent is
    // still the node that was passed in.
    auto top = root("/s", {});
    auto tiles = sceneLayout().layout(top, std::nullopt, 1, &content, TreemapRect(0, 0, 100, 100));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_NEAR(tiles[0].rect.area() + tiles[1].rect.area(), 10000, 1e-9);
    EXPECT_EQ(tiles[0].parent, top);
}

TEST(TreemapLayout, NestingStopsAtTheMaximumDepth) {
    // The rectangle is large enough that room never limits the nesting: l0 leaves 994 × 981
    // inside. l3 would get depth 3, which equals maxDepth, so l2 is the last folder with a tile.
    auto chain = folder("l0", {folder("l1", {folder("l2", {folder("l3", {file("leaf", 10)})})})});
    auto tiles = layOut(root("/s", {chain}), TreemapRect(0, 0, 1000, 1000));
    std::vector<int> depths;
    for (const auto& tile : tiles) {
        depths.push_back(tile.depth);
    }
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(tiles[0].hasNestedChildren);
    EXPECT_TRUE(tiles[1].hasNestedChildren);
    EXPECT_FALSE(tiles[2].hasNestedChildren) << "depth 2 + 1 reaches the maximum";
}

TEST(TreemapLayout, ATileNestsOnlyWhenItHasRoomForTheHeader) {
    // An only child fills the rectangle, so the folder's tile is exactly 36 wide and as high as
    // the argument. The height must hold the header and the minimum side, 16 + 36 = 52, and both
    // limits are inclusive; padding does not enter into the check.
    auto nestsAt = [](double height) {
        auto inner = folder("d", {file("x", 10)});
        auto tiles = layOut(root("/s", {inner}), TreemapRect(0, 0, 36, height));
        return tiles.front().hasNestedChildren;
    };
    EXPECT_TRUE(nestsAt(52));
    EXPECT_FALSE(nestsAt(51.9));

    auto narrow = layOut(root("/s", {folder("d", {file("x", 10)})}), TreemapRect(0, 0, 35.9, 100));
    EXPECT_FALSE(narrow.front().hasNestedChildren);
    auto empty = layOut(root("/s", {folder("d", {}, 10)}), TreemapRect(0, 0, 100, 100));
    EXPECT_FALSE(empty.front().hasNestedChildren) << "a folder without children does not nest";
}

TEST(TreemapLayout, TheNestedRectangleLeavesPaddingAndHeader) {
    auto leaf = file("x", 10);
    auto inner = folder("d", {leaf});
    auto tiles = layOut(root("/s", {inner}), TreemapRect(0, 0, 100, 100));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1].node, leaf);
    // Left edge 3 is the padding and top edge 16 the header. The width loses padding on both
    // sides, 100 - 3 - 3 = 94; the height loses the header and the bottom padding, 100 - 16 - 3 =
    // 81.
    EXPECT_EQ(tiles[1].rect, TreemapRect(3, 16, 94, 81));
    EXPECT_EQ(tiles[1].depth, 1);
    EXPECT_EQ(tiles[1].parent, inner);
}

TEST(TreemapLayout, NestedFoldersFollowDepthFirstLastNestingChildFirst) {
    auto a1 = file("a1", 30);
    auto b1 = file("b1", 30);
    auto a = folder("a", {a1, file("a2", 30)});
    // The 29 makes b smaller than a, 59 against 60, so the order of the two folders does not hang
    // on a tie. The whole list is a, b, then b's files, then a's files: siblings stay together
    // before any of them is opened.
    auto b = folder("b", {b1, file("b2", 29)});
    auto tiles = layOut(root("/s", {a, b}), TreemapRect(0, 0, 400, 400));
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0].node, a);
    EXPECT_EQ(tiles[1].node, b);
    EXPECT_EQ(tiles[2].node, b1) << "the last nesting child is laid out first";
    EXPECT_EQ(tiles[4].node, a1);
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].id, static_cast<int>(i));
    }
}

TEST(TreemapLayout, ExpandedFoldersKeepSmallerTiles) {
    // 2,000 children of one byte in 100 × 100: each would get 5 square points.
    auto top = root("/s", equalFiles(2000, 1));
    auto expandedAll = [](const FileNode&) { return true; };
    TreemapLayout layout = sceneLayout();
    // The cap has to be out of the way, or 400 tiles and an aggregate would hide the effect of the
    // area. A share of 5 passes the expanded minimum of 4 but not the usual 16.
    layout.maxChildrenPerFolder = 5000;
    EXPECT_EQ(layOut(top, TreemapRect(0, 0, 100, 100), layout, expandedAll).size(), 2000u);
    EXPECT_EQ(layOut(top, TreemapRect(0, 0, 100, 100), layout).size(), 1u);

    // Folded children need only a quarter of 4 square points inside an expanded folder.
    auto lopsided = root("/s", {file("big", 9'990), file("a", 1), file("b", 1)});
    auto tiles = layOut(lopsided, TreemapRect(0, 0, 100, 100), layout, expandedAll); // a, b: 1 each
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1].aggregatedCount, 2);
}

TEST(TreemapLayout, HitTestFindsTheInnermostTileWithHalfOpenEdges) {
    auto leaf = file("x", 10);
    auto inner = folder("d", {leaf});
    auto other = file("y", 10);
    // Equal sizes split the rectangle into two squares of 100 × 100. The file inside the folder
    // then covers x from 3 to 97 and y from 16 to 97, which is why y = 5 hits only the folder.
    auto tiles = layOut(root("/s", {inner, other}), TreemapRect(0, 0, 200, 100));
    const TreemapTile* folderTile = tileOf(tiles, inner);
    const TreemapTile* otherTile = tileOf(tiles, other);
    ASSERT_TRUE(folderTile && otherTile);
    ASSERT_EQ(folderTile->rect, TreemapRect(0, 0, 100, 100));
    EXPECT_EQ(TreemapLayout::hitTest(tiles, 50, 50)->node, leaf);
    EXPECT_EQ(TreemapLayout::hitTest(tiles, 50, 5)->node, inner) << "the header band is the folder's";
    EXPECT_EQ(TreemapLayout::hitTest(tiles, 100, 50)->node, other) << "the right edge belongs to the neighbour";
    EXPECT_EQ(TreemapLayout::hitTest(tiles, 150, 100), nullptr);
}

TEST(TreemapTile, OpenTargets) {
    auto leaf = file("x", 10);
    auto deepLeaf = file("y", 10);
    auto sub = folder("sub", {deepLeaf});
    auto inner = folder("d", {leaf, sub});
    auto emptyFolder = folder("e", {}, 5);
    auto top = root("/s", {inner, emptyFolder});

    // The tile is filled by hand because only its node is varied here. The argument is the root
    // currently shown: the answer must lie strictly below it, so neither the root itself nor a
    // folder outside it is offered.
    TreemapTile tile;
    tile.node = inner;
    EXPECT_EQ(tile.openTarget(*top), inner) << "a folder with children opens itself";
    tile.node = leaf;
    EXPECT_EQ(tile.openTarget(*top), inner) << "a file opens its folder below the root";
    tile.node = emptyFolder;
    EXPECT_EQ(tile.openTarget(*top), nullptr) << "whose parent is the root itself";
    tile.node = deepLeaf;
    EXPECT_EQ(tile.openTarget(*inner), sub);
    EXPECT_EQ(tile.openTarget(*emptyFolder), nullptr) << "the root is not above it";
    tile.node = nullptr;
    EXPECT_EQ(tile.openTarget(*top), nullptr);
}

TEST(TreemapLayout, TilesTakeTheirCategoryFromThePath) {
    auto modules = folder("node_modules", {file("index.js", 10)});
    auto photo = file("x.jpg", 10);
    auto tiles = layOut(root("/s", {modules, photo}), TreemapRect(0, 0, 200, 100));
    EXPECT_EQ(tileOf(tiles, modules)->category, SpaceCategory::developer);
    EXPECT_EQ(tileOf(tiles, photo)->category, SpaceCategory::media);
}
