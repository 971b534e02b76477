/*
 * Builds whole map scenes from small in-memory trees and compares their tiles, ring segments and
 * decorations with hand-computed values or with what the rater says about each path. Shapes and
 * decorations lie in parallel lists: tileDeco[i] belongs to tiles[i] and segDeco[i] to
 * segments[i]. The two lookup helpers go from a node to its decoration through that shared index.
 * Small trees fix margins, limits and single kinds of decoration; large and deep ones compare
 * whole scenes with path-based answers.
 */
#include "map/ExpandedFolders.h"
#include "map/MapScene.h"
#include "safety/SafetyRater.h"
#include "safety/SpaceCategory.h"

#include "MapTestTrees.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dustmere;
using namespace dustmere::test;

namespace {

// Returns the decoration at the index of the node's tile, or null when the node got no tile. It
// indexes tileDeco without a size check, so the scene must have been built with something that
// fills the decorations. The pointer goes into the scene and is valid only while that scene lives.
const MapDeco* decoOf(const MapScene& scene, const FileNode::Ptr& node) {
    for (size_t i = 0; i < scene.tiles.size(); ++i) {
        if (scene.tiles[i].node == node) {
            return &scene.tileDeco[i];
        }
    }
    return nullptr;
}

const MapDeco* segDecoOf(const MapScene& scene, const FileNode::Ptr& node) {
    for (size_t i = 0; i < scene.segments.size(); ++i) {
        if (scene.segments[i].node == node) {
            return &scene.segDeco[i];
        }
    }
    return nullptr;
}

} // namespace

// One short side is enough to stop the layout, and so is a NaN side. The scene still carries the
// folder, its total and the count of smaller items, so these fields do not depend on the canvas.
TEST(MapScene, TooSmallACanvasGetsNoLayout) {
    auto top = root("/s", {file("a", 10)});
    for (auto [width, height] : {std::pair{20.0, 500.0}, std::pair{500.0, 20.0}, std::pair{std::nan(""), 500.0}}) {
        MapScene scene = MapScene::build({.folder = top, .smaller = 3, .width = width, .height = height});
        EXPECT_TRUE(scene.tiles.empty());
        EXPECT_TRUE(scene.segments.empty());
        EXPECT_EQ(scene.radius, 0);
        EXPECT_EQ(scene.node, top);
        EXPECT_EQ(scene.total, 10);
        EXPECT_EQ(scene.smaller, 3);
    }
}

TEST(MapScene, MarginsAndRadii) {
    auto only = file("a", 10);
    auto top = root("/s", {only});
    MapScene scene = MapScene::build({.folder = top, .width = 100, .height = 60});
    ASSERT_EQ(scene.tiles.size(), 1u);
    EXPECT_EQ(scene.tiles[0].rect, TreemapRect(2, 2, 96, 56));
    EXPECT_DOUBLE_EQ(scene.radius, 16);
    EXPECT_DOUBLE_EQ(scene.hubRadius, 4.16);
    ASSERT_EQ(scene.segments.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.segments[0].innerRadius, 4.16);
    EXPECT_EQ(scene.size, (MapSize{100, 60}));

    // Half of 40 less 14 would be 6, so the 10 is the lower bound of the radius.
    EXPECT_DOUBLE_EQ(MapScene::build({.folder = top, .width = 40, .height = 40}).radius, 10);
    EXPECT_DOUBLE_EQ(MapScene::build({.folder = top, .width = 1920, .height = 1080}).radius, 526);
}

TEST(MapScene, UsesTheApplicationsLayoutParameters) {
    // A folder tile of 100 × 100 at (2, 2) nests its child at padding 3 and header 16.
    auto leaf = file("x", 10);
    auto top = root("/s", {folder("d", {leaf})});
    MapScene scene = MapScene::build({.folder = top, .width = 104, .height = 104});
    ASSERT_EQ(scene.tiles.size(), 2u);
    // x is 2 + 3 and y is 2 + 16; the width loses the padding twice, 100 − 6 = 94, and the height
    // loses the header and one padding, 100 − 16 − 3 = 81.
    EXPECT_EQ(scene.tiles[1].rect, TreemapRect(5, 18, 94, 81));

    // About 8,000 square points fall to each file here, so it is the count and not the size that
    // limits the 500 files to 401 tiles and 301 segments.
    auto wide = MapScene::build({.folder = root("/s", equalFiles(500, 10)), .width = 2000, .height = 2000});
    EXPECT_EQ(wide.tiles.size(), 401u);
    EXPECT_EQ(wide.segments.size(), 301u);
}

// With no rater, content, collected paths or growth the decoration lists stay empty although there
// are shapes, so a reader has to check for that before indexing them.
TEST(MapScene, WithoutAnythingToShowThereAreNoDecorations) {
    MapScene scene = MapScene::build({.folder = root("/s", {file("a", 10)}), .width = 200, .height = 200});
    EXPECT_FALSE(scene.tiles.empty());
    EXPECT_FALSE(scene.segments.empty());
    EXPECT_TRUE(scene.tileDeco.empty());
    EXPECT_TRUE(scene.segDeco.empty());

    // Content takes the place of the folder's own children: the folder is empty, yet the total is
    // the 4 bytes of the content's file. Passing content is enough to fill the decorations, here
    // with default values.
    MapContent content({file("b", 4)});
    MapScene withContent =
        MapScene::build({.folder = root("/s", {}), .content = &content, .width = 200, .height = 200});
    EXPECT_EQ(withContent.total, 4);
    ASSERT_EQ(withContent.tileDeco.size(), withContent.tiles.size());
    EXPECT_EQ(withContent.tileDeco[0], MapDeco{});
}

// A path is covered when it equals a collected one or continues it after a slash. "/a/bc" begins
// with "/a/b" as text but not with "/a/b/", so bc stays unmarked while b and c are marked.
TEST(MapScene, CollectedFoldersCoverWhatLiesInsideByWholeComponents) {
    auto c = folder("c", {file("x", 50)});
    auto b = folder("b", {c, file("y", 50)});
    auto bc = folder("bc", {file("z", 100)});
    auto top = root("/a", {b, bc});
    std::vector<std::string> collected{"/a/b"};
    MapScene scene = MapScene::build({.folder = top, .collectedPaths = collected, .width = 400, .height = 400});
    ASSERT_EQ(scene.tileDeco.size(), scene.tiles.size());
    ASSERT_EQ(scene.segDeco.size(), scene.segments.size());
    EXPECT_TRUE(decoOf(scene, b)->collected);
    EXPECT_TRUE(decoOf(scene, c)->collected);
    EXPECT_FALSE(decoOf(scene, bc)->collected);
    EXPECT_TRUE(segDecoOf(scene, c)->collected);
    EXPECT_FALSE(segDecoOf(scene, bc)->collected);

    std::vector<std::string> above{"/a"};
    MapScene inside = MapScene::build({.folder = b, .collectedPaths = above, .width = 400, .height = 400});
    EXPECT_TRUE(decoOf(inside, c)->collected) << "a collected folder above the shown one covers it";

    auto etc = folder("etc", {file("hosts", 10)});
    auto disk = root("/", {etc});
    // The file is marked by its own exact entry; the root entry adds nothing to it.
    std::vector<std::string> rootOnly{"/", "/etc/hosts"};
    MapScene underRoot = MapScene::build({.folder = disk, .collectedPaths = rootOnly, .width = 400, .height = 400});
    EXPECT_FALSE(decoOf(underRoot, etc)->collected) << "nothing begins with \"/\" followed by \"/\"";
    EXPECT_TRUE(decoOf(underRoot, etc->children().front())->collected);
}

TEST(MapScene, GrowthHeatGoesToFoldersOnly) {
    auto log = file("log.txt", 100);
    auto cache = folder("cache", {file("blob", 100)});
    auto data = folder("data", {cache, log});
    auto top = root("/scan", {data});
    // Keys are relative to growthRoot, not to the shown folder: data is shown, but its child is
    // found as "data/cache". The largest growth is 400 and cache has 100, so the heat of 0.5 is
    // the square root of 100 / 400, not the ratio 0.25.
    GrowthHeat::GrownPaths growth{{"data", 400}, {"data/cache", 100}, {"data/log.txt", 400}};
    MapScene scene = MapScene::build(
        {.folder = data, .growth = &growth, .growthRoot = top, .width = 400, .height = 400});
    EXPECT_EQ(decoOf(scene, cache)->growth, 100);
    EXPECT_DOUBLE_EQ(decoOf(scene, cache)->heat, 0.5);
    EXPECT_EQ(decoOf(scene, log)->growth, 0) << "a file never gets growth";
    EXPECT_EQ(decoOf(scene, log)->heat, 0);

    // Without growthRoot the lookup gives 0, but the decorations are still filled, so decoOf can
    // index them.
    MapScene withoutRoot = MapScene::build({.folder = data, .growth = &growth, .width = 400, .height = 400});
    EXPECT_EQ(decoOf(withoutRoot, cache)->growth, 0);
    ASSERT_FALSE(withoutRoot.tileDeco.empty()) << "a growth dictionary alone asks for decorations";
}

TEST(MapScene, RatingsAndVirtualItems) {
    const std::string home = "/home/tester"; // the rater reads no disk
    auto cacheItem = folder("com.example.app", {file("blob", 100)});
    auto caches = folder("Caches", {cacheItem});
    auto library = folder("Library", {caches});
    auto top = root(home, {library});
    auto hidden = FileNode::makeVirtual("Hidden space", 50);
    // The content takes the children of top and adds the virtual item, which is then laid out
    // beside library although top itself does not list it.
    MapContent content(*top, {hidden});
    SafetyRater rater(home);
    MapScene scene =
        MapScene::build({.folder = top, .rater = &rater, .content = &content, .width = 600, .height = 600});
    EXPECT_EQ(decoOf(scene, cacheItem)->rating, SafetyLevel::safe);
    EXPECT_EQ(decoOf(scene, caches)->rating, SafetyLevel::risky) << "~/Library/Caches itself is protected";
    const MapDeco* hiddenDeco = decoOf(scene, hidden);
    ASSERT_NE(hiddenDeco, nullptr);
    EXPECT_TRUE(hiddenDeco->isVirtual);
    EXPECT_FALSE(hiddenDeco->rating.has_value());
    EXPECT_TRUE(segDecoOf(scene, hidden)->isVirtual);
}

TEST(MapScene, AFolderHundredsOfThousandsOfLevelsDownIsLaidOutAndDecorated) {
    // Each folder's path, rating and place among the expanded folders is
    // worked out from those above it: a loop, not a call a level.
    const std::string home = "/home/tester";
    FileNode::Ptr chain = folder("Caches", {file("blob", 10)});
    std::vector<FileNode::Ptr> below; // the deepest first
    // Built from the inside out: the last pass, i = 299,999, makes an "e" and the one before it a
    // "d", so paths from the top begin with /e/d, as the expanded and collected entries require.
    // The file f beside each nested folder gives "/e/d/f" something to match.
    for (int i = 0; i < 300'000; ++i) {
        chain = folder(i % 2 == 0 ? "d" : "e", {chain, file("f", 1)});
        below.push_back(chain);
    }
    auto top = root(home, {chain});
    SafetyRater rater(home);
    const ExpandedFolders expanded({home + "/e/d"});
    const std::vector<std::string> collected{home + "/e/d/f"};
    // The deepest wrapper, one halfway and the root are shown in turn, so both many levels above
    // the shown folder and many below it are covered. At two characters a level the deepest path
    // has about 600,000 characters.
    for (const FileNode::Ptr& shown : {below.front(), below[below.size() / 2], top}) {
        MapScene scene = MapScene::build({.folder = shown,
                                          .rater = &rater,
                                          .collectedPaths = collected,
                                          .expanded = &expanded,
                                          .width = 800,
                                          .height = 600});
        ASSERT_FALSE(scene.tiles.empty());
        ASSERT_FALSE(scene.segments.empty());
        for (size_t i = 0; i < scene.tiles.size(); ++i) {
            if (scene.tiles[i].node) {
                EXPECT_EQ(scene.tileDeco[i].rating, rater.levelOfPath(scene.tiles[i].node->url()));
            }
        }
    }
}

TEST(MapScene, ExpandedFoldersLowerTheMinimumSize) {
    // 300 children of one byte in a 56 × 60 treemap: each would get 11.2
    // square points, below 16 but above 4.
    auto top = root("/Data/Big", equalFiles(300, 1));
    // The trailing slash does not matter: this key matches the folder "/Data/Big".
    const ExpandedFolders keys({"/Data/Big/"});
    MapScene plain = MapScene::build({.folder = top, .width = 60, .height = 64});
    MapScene expanded = MapScene::build({.folder = top, .expanded = &keys, .width = 60, .height = 64});
    EXPECT_EQ(plain.tiles.size(), 1u);
    EXPECT_EQ(expanded.tiles.size(), 300u);
    const ExpandedFolders none;
    EXPECT_EQ(MapScene::build({.folder = top, .expanded = &none, .width = 60, .height = 64}).tiles.size(), 1u);
    // Another folder on a case-sensitive disk.
    const ExpandedFolders otherCase({"/data/big"});
    EXPECT_EQ(MapScene::build({.folder = top, .expanded = &otherCase, .width = 60, .height = 64}).tiles.size(),
              1u);
}

TEST(MapScene, ALargeSceneIsDecoratedAsItsPathsSay) {
    // Enough tiles that categories and decorations are worked out by several
    // tasks; names of every sort, collected items and collected folders.
    const std::string home = "/home/tester";
    const std::vector<std::string> names{"plain", "node_modules", "Tool.app", "photo.JPG", "Caches", "notes.txt",
                                         "x.photoslibrary", "com.apple.y", "1000", "Library"};
    std::vector<FileNode::Ptr> folders;
    for (int f = 0; f < 150; ++f) {
        std::vector<FileNode::Ptr> files;
        for (int i = 0; i < 300; ++i) {
            // The index is appended to the name, giving "plain0", "node_modules1" and so on; the
            // collected entries "plain20" and "Caches4" below rely on that.
            files.push_back(file(numbered(names[static_cast<size_t>(i) % names.size()], i), 4096));
        }
        folders.push_back(folder(numbered(f % 3 == 0 ? "Library" : "folder", f), std::move(files)));
    }
    auto top = root(home, std::move(folders));
    std::vector<std::string> collected{home + "/folder1", home + "/folder2/plain20", home + "/Library0/Caches4"};
    SafetyRater rater(home);
    MapScene scene =
        MapScene::build({.folder = top, .rater = &rater, .collectedPaths = collected, .width = 1920, .height = 1080});
    // 150 folders of 300 files make 45,000 files, so the bound allows for some without a tile and
    // still proves that the scene is large.
    ASSERT_GT(scene.tiles.size(), 40000u);
    ASSERT_EQ(scene.tileDeco.size(), scene.tiles.size());
    for (size_t i = 0; i < scene.tiles.size(); ++i) {
        const TreemapTile& tile = scene.tiles[i];
        ASSERT_TRUE(tile.node);
        const std::string path = tile.node->url();
        EXPECT_EQ(tile.category, spaceCategory(*tile.node)) << path;
        EXPECT_EQ(scene.tileDeco[i].rating, rater.levelOfPath(path)) << path;
        // Only the first entry is a folder, so only it needs the prefix test. The slash matters:
        // "folder10" also starts with "folder1" and has to stay unmarked.
        const bool collectedPath = path == collected[1] || path == collected[2] || path.starts_with(collected[0] + "/") ||
                                   path == collected[0];
        EXPECT_EQ(scene.tileDeco[i].collected, collectedPath) << path;
    }
}

TEST(MapScene, NestedFoldersAreRatedAsTheirPathsSay) {
    // Folders that rules look at, nested in and under plain ones, shown from
    // the top and from folders inside; names that are not valid UTF-8.
    const std::string home = "/home/tester";
    const std::vector<std::string> names{"plain", "Caches", "hub", "models", "node_modules", "Library",
                                         ".cache", "huggingface", "1000", "\xFF\xFE", "x.photoslibrary"};
    // std::function lets the lambda call itself. Each call gives two files and, while depth is
    // below 4, eleven folders, so level(1) makes 11 + 121 + 1,331 = 1,463 folders. The file and
    // the folder called "Caches" share one path, and the expected rating comes from the path
    // alone.
    std::function<std::vector<FileNode::Ptr>(int)> level = [&](int depth) {
        std::vector<FileNode::Ptr> children{file("a.bin", 4096), file("Caches", 2048)};
        if (depth < 4) {
            for (const std::string& name : names) {
                children.push_back(folder(name, level(depth + 1)));
            }
        }
        return children;
    };
    SafetyRater rater(home);
    for (const std::string& top : {home, std::string("/"), std::string("/usr")}) {
        auto tree = root(top, level(1));
        std::vector<FileNode::Ptr> shown{tree};
        std::vector<std::string> folders; // all, so that the sunburst reaches deep
        // Gathers the path of each folder in the tree, the root's first, and adds the root's
        // direct child folders to shown, which makes 12 folders to show for each root.
        std::function<void(const FileNode&)> expand = [&](const FileNode& node) {
            folders.push_back(node.url());
            for (FileNode::Ref child : node.children()) {
                if (child->isDirectory()) {
                    if (&node == tree.get()) {
                        shown.push_back(child);
                    }
                    expand(*child);
                }
            }
        };
        expand(*tree);
        const ExpandedFolders expanded(folders);
        for (const FileNode::Ptr& shownFolder : shown) {
            MapScene scene = MapScene::build(
                {.folder = shownFolder, .rater = &rater, .expanded = &expanded, .width = 1920, .height = 1080});
            // A direct child folder of the root has 13 + 143 + 242 = 398 nodes below it. The bound
            // keeps the loops below from passing with hardly anything to compare.
            ASSERT_GT(scene.segments.size(), 100u);
            for (size_t i = 0; i < scene.tiles.size(); ++i) {
                if (scene.tiles[i].node && !scene.tiles[i].node->isVirtual()) {
                    EXPECT_EQ(scene.tileDeco[i].rating, rater.levelOfPath(scene.tiles[i].node->url()))
                        << scene.tiles[i].node->url();
                }
            }
            for (size_t i = 0; i < scene.segments.size(); ++i) {
                if (scene.segments[i].node && !scene.segments[i].node->isVirtual()) {
                    EXPECT_EQ(scene.segDeco[i].rating, rater.levelOfPath(scene.segments[i].node->url()))
                        << scene.segments[i].node->url();
                }
            }
        }
    }
}
