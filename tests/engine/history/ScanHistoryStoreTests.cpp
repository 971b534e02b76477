/*
 * Checks the store that keeps scan summaries as JSON files, with one folder for each scanned root
 * and the scan's date in the file name. The tests save summaries with chosen dates below the
 * test's own home, then list, load, prune and clear them. A save also prunes its root to the
 * store's limit, so the order and number of saves decide what is left. Other tests damage files,
 * change owners or plant links, and check what is refused, skipped or counted as left behind.
 */
#include "history/ScanHistoryStore.h"

#include "base/FileIO.h"
#include "TestHome.h"
#include "Unprivileged.h"

#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace dustmere;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Dates are given in milliseconds since the Unix epoch, the same number that leads the file name,
// so a test can tell the name's first 15 digits in advance.
ScanSummary summaryAt(std::string root, int64_t millis, int64_t total = 100) {
    ScanSummary s;
    s.rootPath = std::move(root);
    s.date = TimePoint(milliseconds(millis));
    s.totalSize = total;
    return s;
}

std::string historyDir() { return (test::currentTestHome().dataHome() / "Dustmere/Scan History").string(); }

} // namespace

TEST(ScanHistoryStore, FileNamesCarryTheDateInMilliseconds) {
    std::string name = ScanHistoryStore::fileName(TimePoint(milliseconds(1'765'432'109'876)));
    // 15 digits, a dash, 8 hexadecimal digits and ".json" make 29 characters.
    ASSERT_EQ(name.size(), 15u + 1 + 8 + 5);
    EXPECT_TRUE(name.starts_with("001765432109876-"));
    EXPECT_TRUE(name.ends_with(".json"));
    // The search starts behind the dash at 16. The first character that is no lowercase hex digit
    // must be the dot at 29 - 5 = 24, which leaves exactly 8 hex digits.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 16), name.size() - 5);
    // Parts of a millisecond are dropped, and dates before 1970 become 0: a minus sign would break
    // the fixed width that lets names sort by date.
    EXPECT_TRUE(ScanHistoryStore::fileName(TimePoint(microseconds(400))).starts_with("000000000000000-"));
    EXPECT_TRUE(ScanHistoryStore::fileName(TimePoint(-seconds(5))).starts_with("000000000000000-"));
    EXPECT_TRUE(ScanHistoryStore::fileName(TimePoint(milliseconds(2000))).starts_with("000000000002000-"));

    // Reading is more lenient than writing: the digits need no padding and the part after the dash
    // no fixed length. The digits, the dash and the ending are required.
    EXPECT_EQ(ScanHistoryStore::dateFromFileName("123-ab.json"), TimePoint(milliseconds(123)));
    for (const char* bad : {"123-ab.txt", "123.json", "-123.json", "abc-1.json", "notes.json"}) {
        EXPECT_FALSE(ScanHistoryStore::dateFromFileName(bad)) << bad;
    }
}

TEST(ScanHistoryStore, FoldersAreKeyedByTheExactNormalisedPath) {
    // A trailing slash does not change the key, but letter case does, since two such paths can be
    // different folders.
    EXPECT_EQ(ScanHistoryStore::folderName("/Volumes/Data/Projects"), ScanHistoryStore::folderName("/Volumes/Data/Projects/"));
    EXPECT_NE(ScanHistoryStore::folderName("/Volumes/Data/Projects"), ScanHistoryStore::folderName("/volumes/data/projects"));
    EXPECT_EQ(ScanHistoryStore::folderName("/").size(), 20u);
    EXPECT_EQ(ScanHistoryStore::defaultDirectory(), historyDir());
}

TEST(ScanHistoryStore, SavesPrunesAndListsNewestFirst) {
    ScanHistoryStore store(historyDir(), 10);
    EXPECT_TRUE(store.entries("/data").empty());
    // Listing must not create the history folder as a side effect.
    EXPECT_FALSE(fs::exists(historyDir()));
    // A second root, which the pruning of /data must leave alone.
    store.save(summaryAt("/other", 5));
    // Eleven saves against a limit of ten: the last one prunes the summary of 1,000 ms, so 2,000
    // to 11,000 remain.
    for (int i = 1; i <= 11; ++i) {
        ScanHistoryEntry entry = store.save(summaryAt("/data", i * 1000, i));
        EXPECT_EQ(entry.date, TimePoint(milliseconds(i * 1000)));
    }
    auto entries = store.entries("/data");
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front().date, TimePoint(milliseconds(11'000)));
    EXPECT_EQ(entries.back().date, TimePoint(milliseconds(2'000)));
    EXPECT_EQ(ScanHistoryStore::load(entries.front().url).totalSize, 11);
    EXPECT_EQ(store.entries("/other").size(), 1u);
    // Another letter case is another folder with its own history.
    EXPECT_TRUE(store.entries("/DATA").empty());

    // A limit of 0 is raised to 1, so the newest summary survives. Of the ten stored ones prune
    // then deletes nine and returns that number.
    ScanHistoryStore one(historyDir(), 0);
    EXPECT_EQ(one.keepPerRoot(), 1);
    EXPECT_EQ(one.prune("/data"), 9);
}

TEST(ScanHistoryStore, LatestIsStrictlyBeforeAndSkipsBrokenFiles) {
    ScanHistoryStore store(historyDir(), 10);
    store.save(summaryAt("/data", 1000, 1));
    store.save(summaryAt("/data", 2000, 2));
    auto newest = store.save(summaryAt("/data", 3000, 3));
    // Its date lies between the summaries of 2,000 and 3,000, so it is the first candidate when
    // looking back from 3,000. latest has to step over it instead of giving up.
    test::writeFile(fs::path(store.folder("/data")) / "000000000002500-deadbeef.json", "broken");
    EXPECT_EQ(store.latest("/data", TimePoint(milliseconds(3000)))->totalSize, 2);
    EXPECT_EQ(store.latest("/data", TimePoint(milliseconds(3001)))->totalSize, 3);
    EXPECT_FALSE(store.latest("/data", TimePoint(milliseconds(1000))));
    // The two failures have different types: a file whose content cannot be decoded, and a file
    // that cannot be read at all.
    EXPECT_THROW(ScanHistoryStore::load(store.folder("/data") + "/000000000002500-deadbeef.json"),
                 ScanSummaryDecodingError);
    EXPECT_THROW(ScanHistoryStore::load(store.folder("/data") + "/missing.json"), ScanHistoryError);
}

TEST(ScanHistoryStore, ARootThatIsNotTextFindsItsPreviousScan) {
    ScanHistoryStore store(historyDir(), 10);
    // Neither 0xFF nor 0xFE can occur in UTF-8. If both became the same replacement character, the
    // two roots would share a history and the later save, with total 8, would be found instead of
    // 7.
    store.save(summaryAt("/data/x\xFF", 1000, 7));
    store.save(summaryAt("/data/x\xFE", 1500, 8));
    std::optional<ScanSummary> previous = store.latest("/data/x\xFF", TimePoint(milliseconds(2000)));
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->rootPath, "/data/x\xFF");
    EXPECT_EQ(previous->totalSize, 7);
}

TEST(ScanHistoryStore, PruningCountsOnlySummariesThatCanBeRead) {
    ScanHistoryStore store(historyDir(), 3);
    store.save(summaryAt("/data", 1000, 1));
    const fs::path folder = store.folder("/data");
    test::writeFile(folder / "000000000002000-broken00.json", "{");
    test::writeFile(folder / "000000000002500-broken01.json", R"({"totalSize":18446744073709551615})");
    store.save(summaryAt("/data", 3000, 3));
    // Before, the two damaged files counted as kept summaries and the only
    // readable older one was deleted.
    EXPECT_EQ(store.entries("/data").size(), 4u);
    std::optional<ScanSummary> older = store.latest("/data", TimePoint(milliseconds(3000)));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->totalSize, 1);

    // Files older than the last readable summary kept go, damaged or not.
    store.save(summaryAt("/data", 4000, 4));
    // After the save of 4,000 the readable summaries are 4,000, 3,000 and 1,000, which is just the
    // limit, so nothing goes. This save makes 3,000 the third readable one, and everything older
    // is deleted: 1,000 and the damaged 2,000 and 2,500.
    EXPECT_EQ(store.save(summaryAt("/data", 5000, 5)).date, TimePoint(milliseconds(5000)));
    std::vector<std::string> left;
    for (const ScanHistoryEntry& entry : store.entries("/data")) {
        left.push_back(std::string(fs::path(entry.url).filename()).substr(0, 15));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"000000000005000", "000000000004000", "000000000003000"}));
}

TEST(ScanHistoryStore, SummariesWithValuesOutOfRangeCannotBeRead) {
    ScanHistoryStore store(historyDir(), 10);
    ScanSummary summary = summaryAt("/data", 1000);
    summary.folders["a"] = 5;
    const std::string valid = summary.encode();
    // The summary with one member's value replaced.
    auto damaged = [&](const std::string& key, const std::string& value) {
        std::string text = valid;
        // Moves past the quoted key and its colon, which are key.size() + 3 characters. The value
        // then runs to the next comma or closing brace, so this works for plain numbers only.
        const size_t start = text.find("\"" + key + "\":") + key.size() + 3;
        text.replace(start, text.find_first_of(",}", start) - start, value);
        const fs::path file = fs::path(store.folder("/data")) / "000000000001000-00000000.json";
        test::writeFile(file, text);
        // Only a decoding error counts as damaged. Any other exception leaves the lambda and fails
        // the test.
        try {
            ScanHistoryStore::load(file.string());
        } catch (const ScanSummaryDecodingError&) {
            return true;
        }
        return false;
    };
    // The control case: writing the same value back still loads, so the failures below come from
    // the values and not from the editing.
    EXPECT_FALSE(damaged("totalSize", "100"));
    EXPECT_TRUE(damaged("totalSize", "18446744073709551615"));
    EXPECT_TRUE(damaged("totalSize", "-1"));
    // 1e300 is valid JSON but fits neither a 64-bit count nor a date.
    EXPECT_TRUE(damaged("fileCount", "1e300"));
    EXPECT_TRUE(damaged("date", "1e300"));
    // One more than the largest signed 64-bit integer.
    EXPECT_TRUE(damaged("a", "9223372036854775808"));
    // A file name whose date no TimePoint holds names no summary.
    EXPECT_FALSE(ScanHistoryStore::dateFromFileName("9999999999999999999-x.json"));
    // This number still fits 64 bits as milliseconds, but overflows when converted to the finer
    // ticks of the system clock.
    EXPECT_FALSE(ScanHistoryStore::dateFromFileName("99999999999999999-x.json"));
}

TEST(ScanHistoryStore, TheHistoryIsTheUsersOnlyAndNeverReadThroughALink) {
    // lstat looks at the path itself and not at a link's target. The mask drops the file type and
    // keeps the permission and special bits.
    const auto mode = [](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    ScanHistoryStore store(historyDir(), 10);
    ScanHistoryEntry entry = store.save(summaryAt("/data", 1000));
    EXPECT_EQ(mode(historyDir()), 0700u);
    EXPECT_EQ(mode(store.folder("/data")), 0700u);
    EXPECT_EQ(mode(entry.url), 0600u);

    const fs::path elsewhere = test::currentTestHome().scratch() / "planted.json";
    // The target is a complete, valid summary, so only the link can be the reason for refusing it.
    // Its total of 666 would show up below if latest followed the link.
    test::writeFile(elsewhere, summaryAt("/data", 2000, 666).encode());
    const fs::path link = fs::path(store.folder("/data")) / "000000000002000-11111111.json";
    fs::create_symlink(elsewhere, link);
    EXPECT_THROW(ScanHistoryStore::load(link.string()), ScanHistoryError);
    std::optional<ScanSummary> latest = store.latest("/data", TimePoint(milliseconds(3000)));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->totalSize, 100);
}

TEST(ScanHistoryStore, ClearingKeepsForeignFilesAndTheirFolder) {
    ScanHistoryStore store(historyDir(), 10);
    // Clearing a history that was never written is no error and counts nothing.
    EXPECT_EQ(store.clear(), ScanHistoryClearing{});
    store.save(summaryAt("/a", 1000));
    store.save(summaryAt("/b", 1000));
    test::writeFile(fs::path(store.folder("/b")) / "notes.txt", "mine");
    test::writeFile(fs::path(store.folder("/b")) / "000000000000001-broken00.json", "{");
    test::writeFile(fs::path(historyDir()) / "stray-file", "x");
    // The three removed are the summaries of /a and /b and the broken file, which is deleted
    // because of its summary name. notes.txt keeps the folder of /b in place, and stray-file the
    // history folder.
    EXPECT_EQ(store.clear(), (ScanHistoryClearing{3, 0}));
    EXPECT_FALSE(fs::exists(store.folder("/a")));
    EXPECT_TRUE(fs::exists(fs::path(store.folder("/b")) / "notes.txt"));
    EXPECT_TRUE(fs::exists(historyDir()));

    store.save(summaryAt("/c", 1000));
    store.clear("/c");
    EXPECT_FALSE(fs::exists(store.folder("/c")));
}

// Summaries that stay are counted, so that clearing never reads as done
// when What Grew would still compare with them: a folder of the history the
// user may not change (run as an unprivileged user, the history theirs but
// one scanned folder's folder not), and a history folder they cannot read.
TEST(ScanHistoryStore, ClearingCountsWhatStays) {
    ScanHistoryStore store(historyDir(), 10);
    store.save(summaryAt("/mine", 1000));
    store.save(summaryAt("/stuck", 1000));
    store.save(summaryAt("/stuck", 2000));
    const auto nobody = test::unprivilegedUser();
    // Opens each folder above the history up to and including the test home's root, since the
    // unprivileged user must be able to pass through all of them.
    for (fs::path above = fs::path(historyDir()).parent_path(); above != test::currentTestHome().root().parent_path();
         above = above.parent_path()) {
        ::chmod(above.c_str(), 0755);
    }
    const auto handTo = [&](const fs::path& path) { ASSERT_EQ(::chown(path.c_str(), nobody.uid, nobody.gid), 0) << path; };
    // The folder of /stuck is left out on purpose: it keeps its owner, so the other user can list
    // its two summaries but not delete them. That gives one removed and two left.
    handTo(historyDir());
    handTo(store.folder("/mine"));
    for (const auto& entry : fs::directory_iterator(store.folder("/mine"))) {
        handTo(entry.path());
    }
    ::chmod(store.folder("/stuck").c_str(), 0755); // listable, not writable
    std::optional<int> status = test::runAsUnprivileged([&] {
        // The comparison runs as the other user, and only its verdict comes back, as a status of 0
        // or 1.
        const ScanHistoryClearing outcome = ScanHistoryStore(historyDir(), 10).clear();
        return outcome == ScanHistoryClearing{1, 2} ? 0 : 1;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(fs::exists(store.folder("/mine")));
    EXPECT_EQ(store.entries("/stuck").size(), 2u);

    ::chmod(historyDir().c_str(), 0700); // theirs no longer
    ASSERT_EQ(::chown(historyDir().c_str(), 0, 0), 0);
    // The user cannot even list the history now, so the summaries cannot be counted. The
    // unreadable folder itself is reported as one left.
    status = test::runAsUnprivileged([&] { return ScanHistoryStore(historyDir(), 10).clear() == ScanHistoryClearing{0, 1} ? 0 : 1; });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(store.clear(), (ScanHistoryClearing{2, 0}));
}

TEST(ScanHistoryStore, SaveReportsAFolderThatCannotBeMade) {
    // A regular file stands where a parent folder would be needed. Unlike missing permissions,
    // this also stops a privileged user.
    test::writeFile(test::currentTestHome().scratch() / "file", "x");
    ScanHistoryStore store((test::currentTestHome().scratch() / "file/history").string(), 10);
    EXPECT_THROW(store.save(summaryAt("/a", 1)), ScanHistoryError);
}

// The history's folder, or one scanned folder's folder, swapped for a link
// to another folder holding summary-named files: saving refuses, and
// listing, pruning and clearing never touch the link's target.
TEST(ScanHistoryStore, ALinkedFolderIsNeverUsed) {
    const fs::path target = test::currentTestHome().scratch() / "someone-elses";
    const std::string theirs = "000000000000001-00000000.json";
    // A valid summary of /data, which a store that followed the link could list, load or delete.
    test::writeFile(target / theirs, summaryAt("/data", 1).encode());
    {
        SCOPED_TRACE("the history's folder");
        // Only the parent is created, because the link has to take the place of the history folder
        // itself.
        fs::create_directories(fs::path(historyDir()).parent_path());
        fs::create_directory_symlink(target, historyDir());
        ScanHistoryStore store(historyDir(), 1);
        EXPECT_THROW(store.save(summaryAt("/data", 5000)), ScanHistoryError);
        EXPECT_TRUE(store.entries("/data").empty());
        EXPECT_EQ(store.prune("/data"), 0);
        EXPECT_EQ(store.clear(), ScanHistoryClearing{}); // nothing of ours there, nothing left
        // Removes the link and not its target, so that the next block can start with a real
        // history folder.
        fs::remove(historyDir());
    }
    {
        SCOPED_TRACE("a scanned folder's folder");
        ScanHistoryStore store(historyDir(), 1);
        store.save(summaryAt("/other", 1000));
        fs::create_directory_symlink(target, store.folder("/data"));
        // With two summaries behind the link and a limit of 1, pruning through the link would
        // delete one of them.
        test::writeFile(target / "000000000000002-00000000.json", summaryAt("/data", 2).encode());
        EXPECT_THROW(store.save(summaryAt("/data", 5000)), ScanHistoryError);
        EXPECT_TRUE(store.entries("/data").empty());
        EXPECT_FALSE(store.latest("/data", TimePoint(milliseconds(9000))));
        EXPECT_EQ(store.prune("/data"), 0);
        store.clear("/data");
        EXPECT_EQ(store.clear(), (ScanHistoryClearing{1, 0})); // the other folder's summary only
    }
    EXPECT_TRUE(fs::exists(target / theirs));
    EXPECT_TRUE(fs::exists(target / "000000000000002-00000000.json"));
    // Exactly the two planted files: the refused saves left nothing in the target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
}
