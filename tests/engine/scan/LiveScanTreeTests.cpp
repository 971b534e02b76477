#include "scan/LiveRefreshThrottle.h"
#include "scan/LiveScanTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dustmere;
using namespace std::chrono_literals;

namespace {

using Sizes = std::map<std::string, int64_t, std::less<>>;

} // namespace

TEST(LiveScanTree, KeysAFolderByItsFirstTwoComponentsBelowTheRoot) {
    struct Case {
        const char* directory;
        const char* root;
        const char* key;
    };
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
    FileNode::Ptr empty = LiveScanTree::build("/r", std::nullopt, {});
    EXPECT_EQ(empty->size(), 0);
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(empty->name(), "r");

    FileNode::Ptr loose = LiveScanTree::build("/r", "Disk", Sizes{{"", 500}});
    EXPECT_EQ(loose->name(), "Disk");
    ASSERT_EQ(loose->children().size(), 1u);
    EXPECT_EQ(loose->children()[0]->name(), "Files");
    EXPECT_EQ(loose->children()[0]->size(), 500);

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

TEST(LiveRefreshThrottle, RefreshesOnlyForANewVersionAfterTheInterval) {
    LiveRefreshThrottle throttle;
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
    for (Case c : std::vector<Case>{{4, 0.25}, {20, 0.1}, {10, 0.1}, {0, 10}, {-1, 10}, {0.5, 2}}) {
        LiveRefreshThrottle throttle = LiveRefreshThrottle::perSecond(c.rate);
        EXPECT_DOUBLE_EQ(throttle.minInterval, c.interval) << c.rate;
        EXPECT_EQ(throttle.lastVersion, -1);
        EXPECT_FALSE(throttle.lastTime);
    }
}
