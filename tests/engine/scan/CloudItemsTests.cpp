/*
 * Checks how a file's shared bytes and cloud state are worked out, and how eviction acts on that
 * state. CloudEvictor is built from two functions, so a test can script the answer for each path
 * and record the calls. The state is read first and can refuse an item by itself; evict runs after
 * that, and the text of its exception becomes the refusal. Two tests use the scratch folder of the
 * current test home, the others work on plain values.
 */
#include "scan/CloudEvictor.h"
#include "scan/CloudItemState.h"
#include "scan/DatalessGuard.h"
#include "scan/FileContentInfo.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace dustmere;

TEST(FileContentInfo, SharedBytesNeedAPrivateSizeBelowTheAllocation) {
    struct Case {
        std::optional<int64_t> allocated;
        std::optional<int64_t> privateSize;
        int64_t shared;
    };
    // Shared bytes are the allocation less the private part: 100 - 30 = 70 in the first row. A
    // missing figure, a negative private size, or one equal to or above the allocation gives 0, so
    // no row yields a negative count.
    const std::vector<Case> cases{
        {100, 30, 70}, {100, std::nullopt, 0}, {100, -1, 0}, {100, 100, 0}, {100, 150, 0}, {std::nullopt, 30, 0},
    };
    for (const Case& c : cases) {
        FileContentInfo info;
        info.allocatedSize = c.allocated;
        info.privateSize = c.privateSize;
        EXPECT_EQ(info.sharedBytes(), c.shared);
    }
}

TEST(FileContentInfo, ReadsAFileWithoutFollowingLinksAndNeverAsCloudOnly) {
    const auto scratch = test::currentTestHome().scratch();
    test::writeFile(scratch / "data", std::string(5000, 'x'));
    test::writeFile(scratch / "empty");
    std::filesystem::create_symlink(scratch / "data", scratch / "link");

    auto data = FileContentInfo::read((scratch / "data").string());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->device && data->inode && data->allocatedSize);
    EXPECT_GT(*data->allocatedSize, 0);
    EXPECT_FALSE(data->privateSize);
    EXPECT_FALSE(data->isCloudOnly);

    auto link = FileContentInfo::read((scratch / "link").string());
    ASSERT_TRUE(link);
    // Following the link would report the inode of "data"; a different inode shows that the link
    // itself was examined.
    EXPECT_NE(link->inode, data->inode);

    // With no allocated bytes, the answer rests on the state reader. The default state handed back
    // here leaves isCloudOnly false, and the counter shows that the reader was asked exactly once.
    int stateReads = 0;
    auto empty = FileContentInfo::read((scratch / "empty").string(), [&](const std::string&) {
        ++stateReads;
        return std::optional<CloudItemState>(CloudItemState{});
    });
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isCloudOnly);
    EXPECT_EQ(stateReads, 1) << "only a file without allocated bytes asks for its cloud state";

    test::writeFile(scratch / ".Report.pdf.icloud");
    auto placeholder = FileContentInfo::read((scratch / ".Report.pdf.icloud").string());
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->isCloudOnly) << "a copied placeholder is an ordinary empty file here";

    EXPECT_FALSE(FileContentInfo::read((scratch / "missing").string()));
}

TEST(CloudItemState, RefusesEvictionInOrder) {
    struct Case {
        CloudItemState state;
        std::optional<std::string> refusal;
        std::optional<CloudItemState::Badge> badge;
    };
    const std::string notUploaded = "Not uploaded to iCloud yet. Wait for it to finish syncing.";
    // Rows overlap on purpose, because the first matching rule supplies the sentence. The second
    // row also has a conflict, yet being in iCloud only wins; the third has a conflict and an
    // upload under way, and the conflict wins. An unknown upload status (nullopt in the last row)
    // does not block eviction, while a known false does.
    const std::vector<Case> cases{
        {{false, true, std::nullopt, false, false}, "Not in iCloud Drive.", std::nullopt},
        {{true, false, true, true, false}, "Already only in iCloud.", CloudItemState::Badge::cloudOnly},
        {{true, true, true, true, true}, "Has unresolved iCloud conflicts. Open it to resolve them first.",
         CloudItemState::Badge::downloaded},
        {{true, true, true, false, true}, notUploaded, CloudItemState::Badge::downloaded},
        {{true, true, false, false, false}, notUploaded, CloudItemState::Badge::downloaded},
        {{true, true, std::nullopt, false, false}, std::nullopt, CloudItemState::Badge::downloaded},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.state.evictionRefusal(), c.refusal);
        EXPECT_EQ(c.state.badge(), c.badge);
    }
    // The badge names are matched by exact case, so "CloudOnly" gives no badge.
    EXPECT_EQ(cloudBadgeFromString("cloudOnly"), CloudItemState::Badge::cloudOnly);
    EXPECT_EQ(toString(CloudItemState::Badge::downloaded), "downloaded");
    EXPECT_FALSE(cloudBadgeFromString("CloudOnly"));
}

TEST(CloudEvictor, ReportsEveryItemOnceInRequestOrder) {
    std::vector<std::string> evictCalls;
    CloudEvictor evictor{
        .evict = [&](const std::string& path) {
            evictCalls.push_back(path);
            if (path == "/c/fails") {
                throw std::runtime_error("The disk went away.");
            }
        },
        .state = [](const std::string& path) -> std::optional<CloudItemState> {
            if (path == "/c/unknown") {
                return std::nullopt;
            }
            if (path == "/c/local") {
                return CloudItemState{};
            }
            return CloudItemState{true, true, std::nullopt, false, false};
        },
    };
    // One path for each outcome, with good ones at both ends: "/c/ok2" is still evicted after
    // three refusals, so a failure must not end the loop.
    CloudEvictor::Report report = evictor.evictAll({"/c/ok", "/c/unknown", "/c/fails", "/c/local", "/c/ok2"});
    EXPECT_EQ(report.evicted, (std::vector<std::string>{"/c/ok", "/c/ok2"}));
    EXPECT_EQ(report.refused, (std::vector<TrashFailure>{{"/c/unknown", "Couldn't read its iCloud status."},
                                                         {"/c/fails", "The disk went away."},
                                                         {"/c/local", "Not in iCloud Drive."}}));
    // Items with an unreadable or refusing state must not reach evict, which is why "/c/unknown"
    // and "/c/local" are absent here.
    EXPECT_EQ(evictCalls, (std::vector<std::string>{"/c/ok", "/c/fails", "/c/ok2"}));
    EXPECT_EQ(evictor.evictAll({}), CloudEvictor::Report{});
}

TEST(CloudEvictor, OnLinuxRefusesEveryItemWithASentence) {
    const auto file = test::currentTestHome().scratch() / "a.txt";
    test::writeFile(file, "x");
    // The existing file has a readable state that is not in iCloud, while the second path has no
    // state to read; hence the two different sentences.
    CloudEvictor::Report report = CloudEvictor::standard().evictAll({file.string(), "/nowhere/b"});
    EXPECT_TRUE(report.evicted.empty());
    EXPECT_EQ(report.refused, (std::vector<TrashFailure>{{file.string(), "Not in iCloud Drive."},
                                                         {"/nowhere/b", "Couldn't read its iCloud status."}}));
}

TEST(CloudItemState, TellsItemsInsideTheCloudDriveFolder) {
    struct Case {
        const char* path;
        bool inside;
    };
    // Matching ignores case and needs a non-empty name below the folder. The folder itself fails
    // with or without its slash, and "Mobile Documents Old" shows that a bare prefix is not
    // enough.
    const std::vector<Case> cases{
        {"/home/me/Library/Mobile Documents/com~apple~CloudDocs/a.txt", true},
        {"/home/me/library/mobile documents/x", true},
        {"/home/me/Library/Mobile Documents", false},
        {"/home/me/Library/Mobile Documents/", false},
        {"/home/me/Library/Mobile Documents Old/x", false},
        {"/home/other/Library/Mobile Documents/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInCloudDrive(c.path, "/home/me/"), c.inside) << c.path;
    }
}

TEST(DatalessGuard, RunsTheWorkAndPassesOnItsValueOrError) {
    EXPECT_EQ(DatalessGuard::run([] { return 42; }), 42);
    // The exception type must survive the guard, since callers tell failures apart by it.
    EXPECT_THROW(DatalessGuard::run([]() -> int { throw std::runtime_error("read failed"); }), std::runtime_error);
}
