/*
 * Checks how a cleanup rule becomes a list of items with sizes, dates and identities. The
 * evaluator takes a home, a date source, a fixed current time and optionally a scan function; a
 * rule's folder that exists goes through the scan, and its entries are dated, filtered by age and
 * sorted. The tests replace the scan, or the file system calls beneath the walking scan, to reach
 * cases that a temporary home cannot easily produce. One test follows an item on into the trash,
 * where its identity is compared with what is on disk.
 */
#include "cleaners/CleanupCatalog.h"
#include "cleaners/CleanupEvaluator.h"

#include "DiskUsage.h"
#include "TestHome.h"
#include "base/CancellationError.h"
#include "base/Paths.h"
#include "scan/MeasurementPool.h"
#include "trash/BatchTrasher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Sets access and modification time alike, splitting the nanosecond count into seconds and a rest:
// 1,500,000,000 becomes 1 and 500,000,000. A link is stamped itself, not its target. The call also
// moves the status-change time to the present, which the Downloads test relies on.
void setModified(const fs::path& path, TimePoint time) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<std::string> names(const CleanupCandidate& candidate) {
    std::vector<std::string> out;
    for (const CleanupItem& item : candidate.items) {
        out.emplace_back(lastPathComponent(item.url));
    }
    return out;
}

class CleanupEvaluatorTest : public ::testing::Test {
protected:
    fs::path home = test::currentTestHome().home();
    // Whole seconds, so a cutoff computed from it survives being written to a file and read back,
    // whatever finer steps the disk keeps.
    TimePoint now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
};

} // namespace

TEST_F(CleanupEvaluatorTest, AMissingFolderOrAFileInItsPlaceIsNotScanned) {
    // Counts the scan's calls. It must stay at 0, because the evaluator has to settle whether a
    // folder is there before it starts a walk.
    int scans = 0;
    CleanupEvaluator evaluator(home.string(), CleanupEvaluator::DateSource::modified, now,
                               [&](const std::string&) {
                                   ++scans;
                                   return CleanupEvaluator::ScannedFolder{};
                               });
    CleanupCandidate missing = evaluator.evaluate(CleanupCatalog::rule("user-logs"));
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.location, (home / "Library/Logs").string());
    test::writeFile(home / "Library/Logs", "a file, not a folder");
    EXPECT_FALSE(evaluator.evaluate(CleanupCatalog::rule("user-logs")).exists);
    EXPECT_EQ(scans, 0);

    // An empty folder is told apart from a missing one: it exists, with no items and a total of 0.
    fs::create_directories(home / ".cache");
    CleanupCandidate empty = CleanupEvaluator(home.string(), CleanupEvaluator::DateSource::modified, now)
                                 .evaluate(CleanupCatalog::rule("user-caches"));
    EXPECT_TRUE(empty.exists);
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.totalSize(), 0);
}

TEST_F(CleanupEvaluatorTest, ListsOnlyTheTopLevelWithTotalSizesLargestFirst) {
    const fs::path caches = home / ".cache";
    // The blob lies four folders down but counts for big.app, which makes 300,000 + 100,000 bytes.
    // The three files of 5,000 bytes tie, so their names decide.
    test::writeFile(caches / "big.app/a/b/c/blob", std::string(300'000, 'x'));
    test::writeFile(caches / "big.app/other", std::string(100'000, 'x'));
    test::writeFile(caches / "Zed", std::string(5000, 'z'));
    test::writeFile(caches / "alpha", std::string(5000, 'a'));
    test::writeFile(caches / "Beta", std::string(5000, 'b'));
    CleanupCandidate candidate =
        CleanupEvaluator(home.string(), CleanupEvaluator::DateSource::addedOrModified, now)
            .evaluate(CleanupCatalog::rule("user-caches"));
    ASSERT_TRUE(candidate.exists);
    // Equal sizes in plain character order: upper-case initials first.
    EXPECT_EQ(names(candidate), (std::vector<std::string>{"big.app", "Beta", "Zed", "alpha"}));
    // At least, not exactly, because sizes are disk blocks and include those of the folders
    // themselves.
    EXPECT_GE(candidate.items[0].size, 400'000);
    EXPECT_EQ(candidate.items[0].url, (caches / "big.app").string());
    EXPECT_EQ(candidate.totalSize(),
              candidate.items[0].size + candidate.items[1].size + candidate.items[2].size + candidate.items[3].size);
    EXPECT_EQ(candidate.unreadableCount, 0);
    EXPECT_TRUE(candidate.items[0].date.has_value()); // dates are read without a filter too
}

TEST_F(CleanupEvaluatorTest, OldDownloadsAreCutStrictlyBeforeNinetyDays) {
    const fs::path downloads = home / "Downloads";
    // Items must be older than the cutoff, not equal to it: the file stamped exactly 90 days ago
    // stays out and the one a second older is listed. A folder is judged as one item by its own
    // date.
    const TimePoint cutoff = now - std::chrono::days(90);
    test::writeFile(downloads / "exactly-90-days.zip", "x");
    test::writeFile(downloads / "a-second-older.zip", "x");
    test::writeFile(downloads / "recent.zip", "x");
    fs::create_directories(downloads / "old-folder");
    setModified(downloads / "exactly-90-days.zip", cutoff);
    setModified(downloads / "a-second-older.zip", cutoff - std::chrono::seconds(1));
    setModified(downloads / "recent.zip", now - std::chrono::days(3));
    setModified(downloads / "old-folder", cutoff - std::chrono::days(400));

    CleanupEvaluator byModification(home.string(), CleanupEvaluator::DateSource::modified, now);
    CleanupCandidate candidate = byModification.evaluate(CleanupCatalog::rule("old-downloads"));
    std::vector<std::string> listed = names(candidate);
    // Sorted by name here because the evaluator orders by size, and how an empty folder and a
    // one-byte file compare depends on the disk's format.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a-second-older.zip", "old-folder"}));

    // Linux keeps no date added: the status-change time stands in, and these
    // files changed status just now, whatever their modification time says.
    CleanupEvaluator byAdded(home.string(), CleanupEvaluator::DateSource::addedOrModified, now);
    EXPECT_TRUE(byAdded.evaluate(CleanupCatalog::rule("old-downloads")).items.empty());
}

TEST_F(CleanupEvaluatorTest, AnItemWithoutADateIsNotOld) {
    fs::create_directories(home / "Downloads");
    CleanupEvaluator evaluator(home.string(), CleanupEvaluator::DateSource::modified, now,
                               [](const std::string&) {
                                   // The scan reports a name that is not on disk, so no date can
                                   // be read for it. The 2 is the count of unreadable entries,
                                   // which reaches the candidate even when the age filter leaves
                                   // no items.
                                   return CleanupEvaluator::ScannedFolder{{{"vanished.iso", false, 700}}, 2};
                               });
    CleanupCandidate downloads = evaluator.evaluate(CleanupCatalog::rule("old-downloads"));
    EXPECT_TRUE(downloads.items.empty());
    EXPECT_EQ(downloads.unreadableCount, 2);

    fs::create_directories(home / ".cache");
    CleanupCandidate caches = evaluator.evaluate(CleanupCatalog::rule("user-caches"));
    ASSERT_EQ(caches.items.size(), 1u); // without a filter it is listed, undated
    EXPECT_FALSE(caches.items[0].date);
}

TEST_F(CleanupEvaluatorTest, AScanFailureIsPassedOn) {
    fs::create_directories(home / "Library/Logs");
    CleanupEvaluator evaluator(home.string(), CleanupEvaluator::DateSource::modified, now,
                               [](const std::string& folder) -> CleanupEvaluator::ScannedFolder {
                                   // The error has to leave evaluate; turned into an empty list,
                                   // it would look like a folder with nothing to clean.
                                   throw std::filesystem::filesystem_error(
                                       "cannot scan", folder, std::make_error_code(std::errc::permission_denied));
                               });
    EXPECT_THROW(evaluator.evaluate(CleanupCatalog::rule("user-logs")), std::filesystem::filesystem_error);
}

TEST_F(CleanupEvaluatorTest, ItemSizesAreWhatDuCountsWithHardLinksOnce) {
    const fs::path caches = home / ".cache";
    test::writeFile(caches / "pip/http/a/b/blob", std::string(200'000, 'p'));
    test::writeFile(caches / "fontconfig/cache-1", std::string(20'000, 'f'));
    fs::create_directories(caches / "empty");
    test::writeFile(caches / "thumbnails/large/one.png", std::string(60'000, 't'));
    fs::create_hard_link(caches / "thumbnails/large/one.png", caches / "linked.png");
    MeasurementPool pool(3);
    const CleanupCandidate candidate =
        CleanupEvaluator(home.string(), CleanupEvaluator::DateSource::modified, now,
                         CleanupEvaluator::walkerScan(&pool))
            .evaluate(CleanupCatalog::rule("user-caches"));
    ASSERT_EQ(candidate.items.size(), 5u);
    for (const CleanupItem& item : candidate.items) {
        const std::string_view name = lastPathComponent(item.url);
        // Which of the two names gets the shared file's blocks is left open, so neither is
        // compared singly; the total further down covers both.
        if (name != "thumbnails" && name != "linked.png") {
            EXPECT_EQ(item.size, *test::duBytes(item.url)) << item.url << ": a folder's own blocks count, as in du";
        }
    }
    // The linked file counts for one of the two items, never for both.
    const int64_t cachesOwnBlocks = FileStat::lstat(caches.string())->allocated;
    // For the whole caches folder du includes that folder's own blocks, which belong to none of
    // the items, so they are taken off before comparing.
    EXPECT_EQ(candidate.totalSize(), *test::duBytes(caches) - cachesOwnBlocks);
}

TEST_F(CleanupEvaluatorTest, ItemsCarryTheIdentityOfWhatWasMeasuredSoASwapIsRefused) {
    const fs::path caches = home / ".cache";
    test::writeFile(caches / "app/blob", std::string(50'000, 'a'));
    const CleanupCandidate candidate = CleanupEvaluator(home.string(), CleanupEvaluator::DateSource::modified, now)
                                           .evaluate(CleanupCatalog::rule("user-caches"));
    ASSERT_EQ(candidate.items.size(), 1u);
    ASSERT_TRUE(candidate.items[0].identity);
    EXPECT_FALSE(candidate.items[0].identity->item.size) << "a cache that grows stays the same cache";

    // Between measuring and moving the cache folder becomes a link to the home.
    fs::rename(caches / "app", home / "moved-away");
    fs::create_directory_symlink(home, caches / "app");
    // The identity is the one taken while measuring. One read afresh at this point would describe
    // the link, and the swap would go unnoticed.
    const TrashItem item(candidate.items[0].url, candidate.items[0].size, candidate.items[0].identity);
    const TrashMoveResult moved = BatchTrasher::defaultTrash(item);
    EXPECT_FALSE(moved.moved) << "the link is not the measured folder";
    EXPECT_TRUE(moved.refused);
    EXPECT_TRUE(fs::is_symlink(caches / "app"));
    EXPECT_TRUE(fs::exists(home / "moved-away/blob"));
}

TEST_F(CleanupEvaluatorTest, AMountPointInsideARuleFolderIsNeverListed) {
    const fs::path caches = home / ".cache";
    test::writeFile(caches / "mounted/blob", std::string(50'000, 'm'));
    test::writeFile(caches / "other-device/blob", std::string(50'000, 'o'));
    test::writeFile(caches / "plain/blob", std::string(50'000, 'p'));
    // A real mount cannot be made here: the status call stands in for one.
    FileSystemCalls calls = FileSystemCalls::real();
    // The real call is copied into inner before the member is replaced, so the new function can
    // still reach it. Names other than the two below pass through unchanged.
    calls.statAt = [inner = calls.statAt](int fd, const char* name) {
        std::optional<FileStat> stat = inner(fd, name);
        // Two separate signs of a mount are tried: the mount root flag with the device unchanged,
        // as for a bind mount on the same disk, and a device number unlike that of the folder
        // above. Either one alone must keep the entry out of the list.
        if (stat && std::string_view(name) == "mounted") {
            stat->isMountRoot = true;
        } else if (stat && std::string_view(name) == "other-device") {
            stat->device = 4242;
        }
        return stat;
    };
    const CleanupCandidate candidate = CleanupEvaluator(home.string(), CleanupEvaluator::DateSource::modified, now,
                                                        CleanupEvaluator::walkerScan(nullptr, {}, calls))
                                           .evaluate(CleanupCatalog::rule("user-caches"));
    EXPECT_EQ(names(candidate), std::vector<std::string>{"plain"});
}

TEST_F(CleanupEvaluatorTest, ACancelledOrUnlistableFolderThrows) {
    const fs::path caches = home / ".cache";
    for (int i = 0; i < 3000; ++i) {
        test::writeFile(caches / "many" / std::to_string(i), "");
    }
    // The cancel check answers true from its first call. A stopped walk has measured only a part,
    // so evaluate must throw instead of returning sizes that are too small.
    const CleanupEvaluator cancelled(home.string(), CleanupEvaluator::DateSource::modified, now,
                                     CleanupEvaluator::walkerScan(nullptr, [] { return true; }));
    EXPECT_THROW(cancelled.evaluate(CleanupCatalog::rule("user-caches")), CancellationError);

    FileSystemCalls calls = FileSystemCalls::real();
    // The replaced call reports failure as a negative errno, and a rule folder that cannot be
    // opened has to surface as a filesystem_error.
    calls.openDirectory = [](int, const char*) { return -EACCES; };
    const CleanupEvaluator unreadable(home.string(), CleanupEvaluator::DateSource::modified, now,
                                      CleanupEvaluator::walkerScan(nullptr, {}, calls));
    EXPECT_THROW(unreadable.evaluate(CleanupCatalog::rule("user-caches")), std::filesystem::filesystem_error);
}
