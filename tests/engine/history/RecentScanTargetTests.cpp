/*
 * Tests the two lists of folders offered for scanning: recent targets, derived from the summaries
 * in a ScanHistoryStore, and starred ones, kept as plain paths. For the recent ones, summaries are
 * saved per root, then load() picks the newest of each root, pairs it with the one before and
 * returns up to a limit, newest first. Damaged files are put into the store's folders by hand to
 * see that older summaries step in and that the report names them.
 */
#include "history/RecentScanTarget.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

ScanSummary summaryAt(std::string root, int64_t seconds, int64_t total) {
    ScanSummary s;
    s.rootPath = std::move(root);
    s.date = TimePoint(std::chrono::seconds(seconds));
    s.totalSize = total;
    return s;
}

// The predicate is asked with a root's path and a date; true leaves the root out.
const auto nothingExcluded = [](const std::string&, TimePoint) { return false; };

} // namespace

TEST(RecentScanTarget, NewestFirstWithThePreviousTotal) {
    ScanHistoryStore store((test::currentTestHome().scratch() / "history").string(), 10);
    EXPECT_TRUE(RecentScanTarget::load(store, 6, nothingExcluded).empty());
    store.save(summaryAt("/a", 10, 100));
    store.save(summaryAt("/a", 20, 150));
    store.save(summaryAt("/b", 30, 7));
    ScanSummary root = summaryAt("/", 5, 9'000'000'000);
    // The size under ".vol" is taken off the total of "/": 9000000000 - 5000000000 gives the
    // 4000000000 expected below.
    root.folders[".vol"] = 5'000'000'000;
    store.save(root);

    auto targets = RecentScanTarget::load(store, 6, nothingExcluded);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].rootPath, "/b");
    // A root with a single summary has nothing to compare with, so its change is empty, not 0. For
    // /a it is 150 - 100 = 50.
    EXPECT_FALSE(targets[0].change());
    EXPECT_EQ(targets[1].rootPath, "/a");
    EXPECT_EQ(targets[1].previousTotal, 100);
    EXPECT_EQ(targets[1].previousDate, TimePoint(seconds(10)));
    EXPECT_EQ(targets[1].change(), 50);
    EXPECT_EQ(targets[2].name(), "/");
    EXPECT_EQ(targets[2].totalSize, 4'000'000'000);
    EXPECT_EQ(targets[1].name(), "a");

    // A limit of zero or less yields an empty list, even with summaries in the store.
    EXPECT_TRUE(RecentScanTarget::load(store, 0, nothingExcluded).empty());
    EXPECT_TRUE(RecentScanTarget::load(store, -1, nothingExcluded).empty());
}

TEST(RecentScanTarget, DamagedAndForeignFilesAndExcludedRoots) {
    ScanHistoryStore store((test::currentTestHome().scratch() / "history").string(), 10);
    store.save(summaryAt("/a", 10, 1));
    store.save(summaryAt("/a", 20, 2));
    // The newest file of /a is damaged: the one before it becomes the newest.
    test::writeFile(fs::path(store.folder("/a")) / "000009999999999-ffffffff.json", "{");
    // None of these names has the form of a summary file. They must be passed over and must not
    // push out the valid summaries of /a.
    for (const char* foreign : {"notes.json", "-123.json", "abc-1.json", "123-x.txt"}) {
        test::writeFile(fs::path(store.folder("/a")) / foreign, "{}");
    }
    // A root whose only summary is damaged is left out.
    test::writeFile(fs::path(store.directory()) / "0123456789abcdef0123/000000000000001-00000000.json", "x");
    for (int i = 0; i < 7; ++i) {
        store.save(summaryAt("/r" + std::to_string(i), 100 + i, i));
    }
    // Leaving out /r6 must not use up one of the six places. The result is /a and then /r5 down to
    // /r1; if the limit were applied first, only five would remain.
    auto excluded = [](const std::string& path, TimePoint) { return path == "/r6"; };
    auto targets = RecentScanTarget::load(store, 6, excluded);
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[0].rootPath, "/a"); // its damaged file has the newest name
    EXPECT_EQ(targets[0].totalSize, 2);
    EXPECT_EQ(targets[0].previousTotal, 1);
    EXPECT_EQ(targets[1].rootPath, "/r5");
}

TEST(RecentScanTarget, TheReportNamesTheSummariesPassedOver) {
    ScanHistoryStore store((test::currentTestHome().scratch() / "history").string(), 10);
    store.save(summaryAt("/a", 10, 1));
    // The clean report comes first, so that what is counted later is due to the damaged file
    // alone.
    EXPECT_TRUE(RecentScanTarget::loadWithReport(store, 6, nothingExcluded).report.isClean());
    const fs::path damaged = fs::path(store.folder("/a")) / "000009999999999-ffffffff.json";
    test::writeFile(damaged, "{");
    Loaded<std::vector<RecentScanTarget>> loaded = RecentScanTarget::loadWithReport(store, 6, nothingExcluded);
    // The root is still listed, through its older summary, while the report counts the file that
    // was skipped.
    ASSERT_EQ(loaded.value.size(), 1u);
    EXPECT_EQ(loaded.report.skippedRecords, 1);
    EXPECT_EQ(loaded.report.damagedFiles, std::vector<std::string>{damaged.string()});
}

TEST(StarredTargets, OneEntryPerFolder) {
    // Paths are compared as folders, not as text: a trailing slash or a "./" in the middle makes
    // no new entry, and the first spelling is the one kept.
    StarredTargets starred({"/Users/a/Music", "/Users/a/Music/", "/Users/a/Movies"});
    EXPECT_EQ(starred.paths, (std::vector<std::string>{"/Users/a/Music", "/Users/a/Movies"}));
    EXPECT_FALSE(starred.add("/Users/a/Music/"));
    // Letter case makes another folder on Linux.
    EXPECT_TRUE(starred.add("/users/a/music"));
    EXPECT_TRUE(starred.contains("/Users/a/./Music"));
    starred.remove("/users/a/music");
    EXPECT_EQ(starred.paths, (std::vector<std::string>{"/Users/a/Music", "/Users/a/Movies"}));

    StarredTargets full;
    for (size_t i = 0; i < StarredTargets::maxCount; ++i) {
        EXPECT_TRUE(full.add("/f" + std::to_string(i)));
    }
    // add() refuses a new folder once maxCount entries are in, whereas a list of 30 handed to the
    // constructor comes through in full.
    EXPECT_FALSE(full.add("/one-more"));
    std::vector<std::string> many(30);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i] = "/m" + std::to_string(i);
    }
    EXPECT_EQ(StarredTargets(many).paths.size(), 30u);
}

TEST(StarredTargets, ReplacingAMovedFolder) {
    StarredTargets starred({"/Users/a/Old", "/Users/a/X", "/Users/a/New"});
    // The new path is already starred, so the old entry goes away and the existing one keeps its
    // place; otherwise the folder would be listed twice.
    starred.replace("/Users/a/Old", "/Users/a/New");
    EXPECT_EQ(starred.paths, (std::vector<std::string>{"/Users/a/X", "/Users/a/New"}));
    // Here the new path is not starred yet, and it takes over the position of the old one.
    starred.replace("/Users/a/X", "/Users/a/Y");
    EXPECT_EQ(starred.paths, (std::vector<std::string>{"/Users/a/Y", "/Users/a/New"}));
    // Old and new are the same folder. The entry must survive this and not be removed as its own
    // duplicate.
    starred.replace("/Users/a/New/", "/Users/a/New");
    EXPECT_EQ(starred.paths, (std::vector<std::string>{"/Users/a/Y", "/Users/a/New"}));
    // Replacing a folder that was not starred does not star the new one.
    starred.replace("/absent", "/Users/a/Z");
    EXPECT_EQ(starred.paths.size(), 2u);
}
