/*
 * Checks the two-level tree shown during a scan and the throttle that decides when to rebuild it.
 * ScanProgress collects byte counts under string keys. LiveScanTree::build makes a tree from a
 * full copy of them, while a Table keeps its own state and takes only the changes since the last
 * refresh. The central check is that both ways give the same tree, first with scripted additions
 * and then with a real scan over files that change underneath it. Changes must reach a table in
 * sequence, because each batch of new keys continues the numbering of the last one.
 */
#include "scan/DiskScanner.h"
#include "scan/LiveRefreshThrottle.h"
#include "scan/LiveScanTree.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

using Sizes = std::map<std::string, int64_t, std::less<>>;
namespace fs = std::filesystem;

// Every node in the children order, one line each, with what the map reads.
std::string describe(const FileNode& node, int depth = 0) {
    // Each level indents by two spaces. The texts are compared whole, so a difference in order,
    // nesting, size, kind or file count is enough to fail.
    std::string text = std::string(depth * 2, ' ') + std::string(node.name()) + " " + std::to_string(node.size()) +
                       " kind=" + std::to_string(static_cast<int>(node.kind())) +
                       (node.isDirectory() ? " dir" : "") + " files=" + std::to_string(node.fileCount()) + "\n";
    for (const FileNode::Ptr& child : node.children()) {
        text += describe(*child, depth + 1);
    }
    return text;
}

// The table fed with every change since the last refresh gives the tree a
// whole rebuild from a copy of all the live sizes gives, when both read the
// same version. False when the scanner added something in between.
bool refreshAndCompare(ScanProgress& progress, LiveScanTree::Table& table) {
    // The full copy is read before the changes are taken, so anything added between the two reads
    // shows up as a higher version in the changes.
    const ScanProgress::LiveSizes all = progress.liveSizes();
    ScanProgress::LiveChanges changes = progress.takeLiveChanges();
    const int64_t version = changes.version;
    // The changes are applied even when the comparison is then skipped. They have already been
    // taken from the progress, and a table that missed their keys would reject the next batch. The
    // version is copied out first because the move gives the changes away.
    table.apply(std::move(changes));
    if (version != all.version) {
        return false;
    }
    const std::string incremental = describe(*table.build("/r", "Disk"));
    EXPECT_EQ(incremental, describe(*LiveScanTree::build("/r", "Disk", all.sizes))) << "at version " << all.version;
    return true;
}

} // namespace

TEST(LiveScanTree, KeysAFolderByItsFirstTwoComponentsBelowTheRoot) {
    struct Case {
        const char* directory;
        const char* root;
        const char* key;
    };
    // For "/Users/me/Music/Library/Caches" under "/Users/me", the part below the root is Music,
    // Library, Caches, and the first two give "Music/Library". The root itself gives the empty
    // key.
    const std::vector<Case> cases{
        {"/Users/me", "/Users/me", ""},
        {"/Users/me/Music", "/Users/me", "Music"},
        {"/Users/me/Music/Library", "/Users/me", "Music/Library"},
        {"/Users/me/Music/Library/Caches", "/Users/me", "Music/Library"},
        {"/Users/me/Music", "/", "Users/me"},
        {"/Users", "/", "Users"},
        {"/Users/meat/x", "/Users/me", ""}, // outside the root, though it shares its text
        {"/elsewhere", "/Users/me", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiveScanTree::liveKey(c.directory, c.root), c.key) << c.directory << " under " << c.root;
    }
}

TEST(LiveScanTree, BuildsTwoLevelsFromTheLiveSizes) {
    // Without a display name the tree takes the last component of the root path, here "r".
    FileNode::Ptr empty = LiveScanTree::build("/r", std::nullopt, {});
    EXPECT_EQ(empty->size(), 0);
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(empty->name(), "r");

    // Bytes under the empty key lie directly in the root and appear as a leaf called "Files".
    FileNode::Ptr loose = LiveScanTree::build("/r", "Disk", Sizes{{"", 500}});
    EXPECT_EQ(loose->name(), "Disk");
    ASSERT_EQ(loose->children().size(), 1u);
    EXPECT_EQ(loose->children()[0]->name(), "Files");
    EXPECT_EQ(loose->children()[0]->size(), 500);

    // A holds 100 bytes of its own and 300 in B, so it totals 400, and its own 100 become a
    // "Files" leaf sorted after the larger B. A/C is left out at size 0, and "//" has no component
    // to name a node, so its 9 bytes do not reach the total.
    FileNode::Ptr tree = LiveScanTree::build("/r", std::nullopt, Sizes{{"A", 100}, {"A/B", 300}, {"A/C", 0}, {"//", 9}});
    ASSERT_EQ(tree->children().size(), 1u);
    const FileNode::Ptr& a = tree->children()[0];
    EXPECT_EQ(a->name(), "A");
    EXPECT_TRUE(a->isDirectory());
    EXPECT_EQ(a->size(), 400);
    ASSERT_EQ(a->children().size(), 2u);
    EXPECT_EQ(a->children()[0]->name(), "B");
    EXPECT_EQ(a->children()[0]->size(), 300);
    EXPECT_EQ(a->children()[1]->name(), "Files");
    EXPECT_EQ(a->children()[1]->kind(), FileKind::other);
    EXPECT_EQ(tree->size(), 400);
}

TEST(LiveScanTree, KindsFollowTheLevel) {
    // The same extension gives different kinds: at the second level the entry is a plain folder,
    // at the first level it is classed as system and still counts as a directory.
    FileNode::Ptr tree =
        LiveScanTree::build("/r", std::nullopt, Sizes{{"Pictures/Family.photoslibrary", 10}, {"Stuff.photoslibrary", 5}});
    FileNode::Ptr pictures = tree->child("Pictures");
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->child("Family.photoslibrary")->kind(), FileKind::folder);
    FileNode::Ptr stuff = tree->child("Stuff.photoslibrary");
    ASSERT_TRUE(stuff);
    EXPECT_EQ(stuff->kind(), FileKind::system);
    EXPECT_TRUE(stuff->isDirectory());
}

TEST(LiveScanTree, TheTableTakingOnlyTheChangesBuildsWhatAWholeRebuildBuilds) {
    // Keys arrive out of order, new first-level names sort before old ones,
    // sizes tie, keys spelt apart name the same leaf ("alpha//item",
    // "/alpha/item"), and keys already taken keep growing.
    const std::vector<std::string> keys{
        "zeta/b", "zeta", "", "alpha/item", "alpha/item 01", "alpha/Files", "Files", "Files/x", "alpha//item",
        "mid/a", "/alpha/item", "mid/B", "alpha", "beta/x.photoslibrary", "Beta/y", "a b/c", "a/b", "//", "zeta/a",
        "mid/c", "alpha/item/"};
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    ScanProgress progress;
    LiveScanTree::Table table;
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        // One more key comes into play every second round: round 0 draws from 1 key, round 10 from
        // 6, and from round 40 on all 21 are in use. New keys therefore keep arriving at a table
        // that already holds others.
        const size_t known = std::min(keys.size(), static_cast<size_t>(round / 2 + 1));
        // Every fifth round adds nothing, which also covers a refresh with an empty set of
        // changes.
        for (int addition = 0; addition < round % 5; ++addition) {
            // Few distinct amounts, so that sizes tie often.
            progress.addLiveBytes(keys[random() % known], 100 * static_cast<int64_t>(random() % 3 + 1));
        }
        compared += refreshAndCompare(progress, table) ? 1 : 0;
    }
    // No other thread adds bytes here, so the versions agree in every round. The count proves that
    // no comparison was skipped.
    EXPECT_EQ(compared, 60);

    // Names equal in the natural order ("item 1", "item 01") at equal sizes
    // stay in the order of their keys, whichever the scanner met first.
    ScanProgress tied;
    LiveScanTree::Table tiedTable;
    tied.addLiveBytes("A/item 1", 100);
    tied.addLiveBytes("A/item 2", 100);
    EXPECT_TRUE(refreshAndCompare(tied, tiedTable));
    // These keys reach the table after their ties are already placed. "A/item 01" still has to
    // come before "A/item 1", because '0' sorts before '1' in the key.
    tied.addLiveBytes("A/item 01", 100);
    tied.addLiveBytes("A/item 002", 100);
    EXPECT_TRUE(refreshAndCompare(tied, tiedTable));
    // The batch says its first new key is number 3, but a fresh table holds none, so keys 0 to 2
    // would be missing.
    ScanProgress::LiveChanges gap{.version = 1, .firstNewKey = 3, .newKeys = {}, .sizes = {{3, 100}}};
    gap.newKeys.add("a");
    EXPECT_THROW(LiveScanTree::Table().apply(gap), std::invalid_argument) << "a table that missed keys cannot place them";
    EXPECT_THROW(table.apply({.version = 1, .firstNewKey = 0, .newKeys = {}, .sizes = {}}), std::invalid_argument)
        << "nor take the same keys twice";
    EXPECT_THROW(LiveScanTree::Table().apply({.version = 1, .firstNewKey = 0, .newKeys = {}, .sizes = {{0, 5}}}),
                 std::invalid_argument)
        << "nor size a key it was never given";
}

TEST(LiveScanTree, TheTableKeepsUpWithAScanOfAChurningFolder) {
    // The files lie in a third-level folder, below the two components that a live key keeps, so
    // their bytes belong to keys such as "d0/e0".
    const fs::path root = test::currentTestHome().scratch() / "churn";
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            for (int f = 0; f < 4; ++f) {
                test::writeFile(root / ("d" + std::to_string(a)) / ("e" + std::to_string(b)) / "deep" /
                                    ("f" + std::to_string(f)),
                                std::string(100 * (f + 1), 'x'));
            }
        }
    }
    ScanOptions options;
    options.recordLiveSizes = true;
    options.maxConcurrency = 4;
    auto progress = std::make_shared<ScanProgress>();
    // Both helper threads loop until this turns false, so it has to be cleared before they are
    // joined.
    std::atomic<bool> scanning = true;
    // Files added, removed and renamed while the scanner lists the folders.
    std::thread churn([&] {
        std::mt19937 random(11);
        for (int step = 0; scanning; ++step) {
            // The fixture has d0 to d5 and e0 to e5, so a 6 drawn here names a folder that does
            // not exist until a write creates it during the scan.
            const fs::path folder = root / ("d" + std::to_string(random() % 7)) / ("e" + std::to_string(random() % 7));
            const fs::path file = folder / ("new" + std::to_string(step % 50));
            std::error_code ignored;
            switch (step % 3) {
            case 0:
                test::writeFile(file, std::string(50 + step % 900, 'y'));
                break;
            case 1:
                // The file may not exist in the folder drawn. The error code keeps that, and the
                // failing renames below, from throwing.
                fs::remove(folder / ("new" + std::to_string((step + 25) % 50)), ignored);
                break;
            default:
                fs::rename(folder / "deep" / "f0", folder / "deep" / "g0", ignored);
                fs::rename(folder / "deep" / "g0", folder / "f0", ignored);
            }
        }
    });
    LiveScanTree::Table table;
    std::thread refresher([&] {
        while (scanning) {
            // The result is ignored because the scanner may add bytes between the two reads. Such
            // a round still feeds the table and only skips the comparison.
            refreshAndCompare(*progress, table);
        }
    });
    for (int scan = 0; scan < 3; ++scan) {
        DiskScanner(options).scan(root.string(), *progress);
    }
    scanning = false;
    churn.join();
    refresher.join();
    // The table belongs to the refresher until it is joined. Only after that may this thread use
    // it, and with the scans finished the versions have to match.
    EXPECT_TRUE(refreshAndCompare(*progress, table)) << "nothing is added once the scans are over";
    EXPECT_GT(LiveScanTree::build("/r", "Disk", progress->liveSizes().sizes)->size(), 0);
}

TEST(LiveRefreshThrottle, RefreshesOnlyForANewVersionAfterTheInterval) {
    LiveRefreshThrottle throttle;
    // Time is passed in, so the test does not sleep. A refused call leaves the last refresh time
    // alone: after the refusal at start + 1h, the interval still counts from start.
    const auto start = LiveRefreshThrottle::Clock::time_point{} + 1h;
    EXPECT_TRUE(throttle.shouldRefresh(0, start));
    EXPECT_FALSE(throttle.shouldRefresh(0, start + 1h)) << "nothing new, however late";
    EXPECT_FALSE(throttle.shouldRefresh(1, start + 100ms)) << "too soon";
    EXPECT_TRUE(throttle.shouldRefresh(1, start + 250ms));
    EXPECT_EQ(throttle.lastVersion, 1);
    EXPECT_EQ(throttle.lastTime, start + 250ms);
}

TEST(LiveRefreshThrottle, TurnsARateIntoAnIntervalBetweenATenthAndTenSeconds) {
    struct Case {
        double rate;
        double interval;
    };
    // The interval is one divided by the rate, held between 0.1 and 10 seconds: 4 gives 0.25,
    // while 20 would give 0.05 and is raised to 0.1. Zero and negative rates give the longest
    // interval.
    for (Case c : std::vector<Case>{{4, 0.25}, {20, 0.1}, {10, 0.1}, {0, 10}, {-1, 10}, {0.5, 2}}) {
        LiveRefreshThrottle throttle = LiveRefreshThrottle::perSecond(c.rate);
        EXPECT_DOUBLE_EQ(throttle.minInterval, c.interval) << c.rate;
        // A new ScanProgress starts at version 0, so -1 lets the first refresh through before any
        // bytes are added.
        EXPECT_EQ(throttle.lastVersion, -1);
        EXPECT_FALSE(throttle.lastTime);
    }
}
