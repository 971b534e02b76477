/*
 * Checks the store that keeps the cleanup history in one folder: a JSON file for each record,
 * totals.json with the running sums, and a lock file. An append writes a record and adds it to the
 * totals, while write and updateTotals each change one side, so a put-back needs both. The loads
 * return what can be read together with a report of what could not. Further tests run threads and
 * processes against the same folder, put links and damaged files in its place, and check that old
 * records are pruned without lowering the totals. Calls that change the store return an error that
 * is false on success, hence the many ASSERT_FALSE.
 */
#include "base/StoreLock.h"
#include "cleanup/CleanupHistory.h"
#include "cleanup/CleanupHistoryStore.h"
#include "trash/RestoreReport.h"
#include "trash/SweepRestorer.h"

#include "TestHome.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <thread>

using namespace dustmere;
namespace fs = std::filesystem;
using Status = CleanupRecord::Status;

namespace {

// The calendar date is taken as UTC, so expected stamps and the golden file don't depend on the
// machine's time zone.
TimePoint at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
           std::chrono::minutes{minute} + std::chrono::seconds{second};
}

// One moved item makes the smallest record that counts as swept and can be put back. The random id
// keeps the file names of records with the same date apart.
CleanupRecord sweepRecord(TimePoint date, int64_t bytes) {
    return {Uuid::random(), date, CleanupSource::collector,
            {{"/h/item", bytes, "/h/.local/share/Trash/files/item", Status::moved, std::nullopt, std::nullopt}},
            false, std::nullopt, std::nullopt};
}

class CleanupHistoryStoreTest : public ::testing::Test {
protected:
    // Building the store doesn't create this folder, so a test can first put a link or a damaged
    // file in its place.
    fs::path folder = test::currentTestHome().scratch() / "Dustmere/Cleanup History";
    CleanupHistoryStore store{folder.string(), CleanupHistory::retentionDays};

    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // The lock file holds no history, and leaving it out keeps the expected lists to
            // records and totals.
            if (entry.path().filename() != StoreLock::fileName) {
                names.push_back(entry.path().filename().string());
            }
        }
        // A directory is listed in no fixed order, so the names are sorted before a test compares
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(CleanupHistoryStoreTest, ARecordIsStoredExactlyAsTheGoldenFile) {
    // One record covers the three outcomes moved, skipped and failed, a name outside ASCII, quotes
    // in the note and a fraction of a second in both dates.
    CleanupRecord record{*Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                         at(2025, 3, 1, 14, 5, 9) + std::chrono::milliseconds(250),
                         CleanupSource::smartScan,
                         {
                             {"/home/ann/.cache/pip/wheels", 52428800, "/home/ann/.local/share/Trash/files/wheels",
                              Status::moved, std::nullopt, TrashIdentity{2049, 1311, 4096, 1740837909.5, true}},
                             {"/home/ann/.cache/thumbnails", 0, std::nullopt, Status::skipped,
                              "changed since the scan", std::nullopt},
                             {"/home/ann/caf\xC3\xA9.log", 100, std::nullopt, Status::failed, "Permission denied",
                              std::nullopt},
                         },
                         true,
                         std::nullopt,
                         "Smart Scan of \"Home\""};
    ASSERT_FALSE(store.append(record));
    // The name begins with the milliseconds since 1970, padded to 15 digits so that names sort by
    // date: 1740837909.250 seconds become 001740837909250. The id is written in lower case
    // although it was parsed from upper case.
    EXPECT_EQ(CleanupHistoryStore::fileName(record), "001740837909250-e621e1f8-c36c-495a-93fc-0c247a3e6e5f.json");
    const std::string written = test::readFile(folder / CleanupHistoryStore::fileName(record));
    const std::string golden = test::readFile(test::besideExecutable(DUSTMERE_TEST_DATA "/cleanup-record.json"));
    // Compared byte for byte, so even a change in key order or spacing shows up here.
    EXPECT_EQ(written, golden);
    // Only the moved entry counts as swept; the 100 bytes of the failed one are left out.
    EXPECT_EQ(test::readFile(folder / "totals.json"),
              R"({"freed":0,"since":"2025-03-01T14:05:09Z","swept":52428800})");

    std::optional<CleanupRecord> loaded = store.load(record.id);
    ASSERT_TRUE(loaded);
    record.date = at(2025, 3, 1, 14, 5, 9); // stored in whole seconds
    EXPECT_EQ(*loaded, record);
}

TEST_F(CleanupHistoryStoreTest, FileNamesAndWhatCountsAsOne) {
    CleanupRecord record = sweepRecord(TimePoint{}, 1);
    const std::string id = record.id.lowercaseString();
    EXPECT_EQ(CleanupHistoryStore::fileName(record), "000000000000000-" + id + ".json");
    // A date before 1970 is held at zero, since a minus sign would break both the padding and the
    // rule for record names below.
    record.date = TimePoint{} - std::chrono::hours(1);
    EXPECT_EQ(CleanupHistoryStore::fileName(record), "000000000000000-" + id + ".json");
    record.date = TimePoint{} + std::chrono::microseconds(1500); // halfway: away from zero
    EXPECT_EQ(CleanupHistoryStore::fileName(record), "000000000000002-" + id + ".json");

    // A record name is a whole number, a hyphen, some text and .json at the very end. A plus sign
    // is accepted and a minus is not, the text may hold more hyphens, and a number of twenty nines
    // is refused because it doesn't fit into 64 bits.
    struct Case {
        std::string name;
        bool isRecord;
    } cases[] = {
        {"totals.json", false},  {"001-x.json", true},       {"+17-x.json", true},     {"-17-x.json", false},
        {"17x-y.json", false},   {"17.json", false},         {"17-x.json.tmp", false}, {"17-x-y.json", true},
        {"99999999999999999999-x.json", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanupHistoryStore::isRecordFileName(c.name), c.isRecord) << c.name;
    }
}

TEST_F(CleanupHistoryStoreTest, LoadsNewestFirstAndSkipsWhatCannotBeRead) {
    CleanupRecord older = sweepRecord(at(2025, 1, 1), 1);
    CleanupRecord newer = sweepRecord(at(2025, 2, 1), 2);
    ASSERT_FALSE(store.write(older));
    ASSERT_FALSE(store.write(newer));
    // The name passes as a record and its stamp is later than both real ones, so it would head the
    // list if its content were not checked.
    test::writeFile(folder / "001800000000000-not-a-record.json", "{\"broken\": true}");
    test::writeFile(folder / "notes.txt", "not ours");

    std::vector<CleanupRecord> all = store.loadAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, newer.id);
    EXPECT_EQ(all[1].id, older.id);
    // An unknown id gives an empty result, and below a folder that doesn't exist gives an empty
    // list.
    EXPECT_FALSE(store.load(Uuid::random()));
    EXPECT_TRUE(CleanupHistoryStore(test::currentTestHome().scratch().string() + "/none", 90).loadAll().empty());
}

TEST_F(CleanupHistoryStoreTest, ConcurrentAppendsKeepEveryTotal) {
    constexpr int threads = 8;
    constexpr int perThread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Each thread with its own store value for the same folder.
            CleanupHistoryStore own(folder.string(), 90);
            for (int i = 0; i < perThread; ++i) {
                // A failed ASSERT in here only leaves the lambda and ends this thread's work; the
                // missing records then show in the sums below.
                ASSERT_FALSE(own.append(sweepRecord(at(2025, 1, 1 + t), 1000 + t)));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    int64_t expected = 0;
    for (int t = 0; t < threads; ++t) {
        // Each thread adds its own size, 25 times 1003 for thread 3, and the whole comes to
        // 200,700. An update lost between reading and writing the totals would leave less.
        expected += perThread * (1000 + t);
    }
    CleanupTotals totals = store.loadTotals();
    EXPECT_EQ(totals.swept, expected);
    // The threads finish in no fixed order, so the start date has to be the earliest one seen, not
    // the first one appended.
    EXPECT_EQ(totals.since, at(2025, 1, 1));
    EXPECT_EQ(store.loadAll().size(), size_t{threads * perThread});
}

TEST_F(CleanupHistoryStoreTest, ARewriteAfterAPutBackLeavesOneFile) {
    // The first file's stamp holds milliseconds; the record read back does not.
    CleanupRecord record = sweepRecord(at(2025, 3, 1, 12) + std::chrono::milliseconds(640), 500);
    ASSERT_FALSE(store.append(record));
    // The date read back is 12:00:00 without the 640 milliseconds, so the file name worked out
    // from it differs from the one on disk. The write below therefore has to find the old file by
    // the record's id.
    CleanupRecord readBack = *store.load(record.id);
    ASSERT_TRUE(readBack.markRestored({"/h/item"}));
    ASSERT_FALSE(store.write(readBack));
    // Writing a record leaves the totals alone, so the 500 bytes put back are taken off in a step
    // of their own.
    ASSERT_FALSE(store.updateTotals([](CleanupTotals& totals) { totals.removeSwept(500); }));

    EXPECT_EQ(fileNames(), (std::vector<std::string>{CleanupHistoryStore::fileName(record), "totals.json"}));
    std::vector<CleanupRecord> all = store.loadAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].entries[0].status, Status::restored);
    EXPECT_FALSE(all[0].sweepRecord()); // nothing left to put back
    EXPECT_EQ(store.loadTotals().swept, 0);

    // A second file left by an older version goes too.
    CleanupRecord stray = readBack;
    // Same id, but a stamp one second later, so the name differs. The content is only "{}", which
    // means the id in the name has to be enough to recognise it.
    stray.date = at(2025, 3, 1, 12, 0, 1);
    test::writeFile(folder / CleanupHistoryStore::fileName(stray), "{}");
    ASSERT_FALSE(store.write(readBack));
    // One record file and totals.json are left.
    EXPECT_EQ(fileNames().size(), 2u);
}

TEST_F(CleanupHistoryStoreTest, PruneKeepsNinetyDaysByTheNameAndNeverTheTotals) {
    const TimePoint now = at(2025, 6, 1, 12);
    // The limit is inclusive: a record exactly ninety days old stays, one that is a millisecond
    // older goes.
    const TimePoint cutoff = now - std::chrono::days(90);
    CleanupRecord atCutoff = sweepRecord(cutoff, 1);
    CleanupRecord justOlder = sweepRecord(cutoff - std::chrono::milliseconds(1), 2);
    CleanupRecord recent = sweepRecord(now, 3);
    for (const CleanupRecord& record : {atCutoff, justOlder, recent}) {
        ASSERT_FALSE(store.append(record));
    }
    // Its stamp is one millisecond after the epoch. The name alone shows its age, so the content
    // needn't be readable for it to be pruned.
    test::writeFile(folder / "000000000000001-unreadable.json", "garbage");

    EXPECT_EQ(store.prune(now), 2); // one millisecond too old, and the unreadable one
    std::vector<CleanupRecord> left = store.loadAll();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].id, atCutoff.id);
    // The sum is still 1 + 2 + 3, because pruning a record doesn't take back what was swept.
    EXPECT_EQ(store.loadTotals().swept, 6);

    // A retention of zero days is raised to one day.
    EXPECT_EQ(CleanupHistoryStore(folder.string(), 0).retention(), std::chrono::seconds(86'400));
    // The result counts the two records only, though totals.json is removed as well.
    EXPECT_EQ(store.clear(), 2);
    EXPECT_FALSE(fs::exists(folder / "totals.json"));
    EXPECT_EQ(store.loadTotals(), CleanupTotals{});
    CleanupHistoryStore missing((test::currentTestHome().scratch() / "nowhere").string(), 90);
    EXPECT_EQ(missing.prune(now), 0);
    EXPECT_EQ(missing.clear(), 0);
}

TEST_F(CleanupHistoryStoreTest, DamagedTotalsKeepWhatCanBeReadAndACopy) {
    const std::string totalsPath = (folder / "totals.json").string();
    test::writeFile(folder / "totals.json", R"({"swept": 700, "freed": "lots"})");
    Loaded<CleanupTotals> damaged = store.loadTotalsWithReport();
    // Each field is read by itself: the text in "freed" doesn't cost the 700 in "swept".
    EXPECT_EQ(damaged.value.swept, 700);
    EXPECT_EQ(damaged.report.damagedFiles, std::vector<std::string>{totalsPath}) << "never zeroed in silence";
    // The append goes on from what could be read, 700 + 300, and writes a sound file after keeping
    // the damaged one as a copy.
    ASSERT_FALSE(store.append(sweepRecord(at(2025, 1, 1), 300)));
    CleanupTotals totals = store.loadTotals();
    EXPECT_EQ(totals.swept, 1000);
    EXPECT_EQ(totals.freed, 0);
    EXPECT_TRUE(store.loadTotalsWithReport().report.isClean());
    std::vector<std::string> names = fileNames();
    // The copy's name goes on after this prefix, so it is searched for by its beginning.
    auto copy = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("totals.json.damaged-"); });
    ASSERT_NE(copy, names.end());
    EXPECT_EQ(test::readFile(folder / *copy), R"({"swept": 700, "freed": "lots"})");

    // Three kinds of damage: no JSON at all, a number too big for int64_t, and a start date in the
    // year 9999.
    for (const char* text : {"not json", R"({"swept": 18446744073709551615, "freed": 5})",
                             R"({"swept": 1, "freed": 5, "since": "9999-12-31T00:00:00Z"})"}) {
        test::writeFile(folder / "totals.json", text);
        Loaded<CleanupTotals> loaded = store.loadTotalsWithReport();
        EXPECT_EQ(loaded.report.damagedFiles, std::vector<std::string>{totalsPath}) << text;
        // Forced into a signed 64-bit value, 18446744073709551615 would turn into -1.
        EXPECT_GE(loaded.value.swept, 0) << text;
        EXPECT_FALSE(loaded.value.since) << text;
    }
}

TEST_F(CleanupHistoryStoreTest, ALinkAtTheTotalsPlaceIsNeitherFollowedNorCopied) {
    const fs::path secret = test::currentTestHome().scratch() / "secret.txt";
    test::writeFile(secret, "the user's secret");
    fs::create_directories(folder);
    fs::create_symlink(secret, folder / "totals.json");

    Loaded<CleanupTotals> before = store.loadTotalsWithReport();
    EXPECT_EQ(before.value, CleanupTotals{});
    EXPECT_EQ(before.report.damagedFiles, std::vector<std::string>{(folder / "totals.json").string()});
    // The append has to succeed by putting a real file where the link was, without writing through
    // the link.
    ASSERT_FALSE(store.append(sweepRecord(at(2025, 1, 1), 300)));

    EXPECT_EQ(test::readFile(secret), "the user's secret");
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
        // This covers any copy kept of the damaged totals as well: copying through the link would
        // bring the target's text into this folder.
        EXPECT_EQ(test::readFile(entry.path()).find("secret"), std::string::npos) << entry.path();
    }
    // Nothing was taken over from the link's target, so the sum starts at zero.
    EXPECT_EQ(store.loadTotals().swept, 300);
}

TEST_F(CleanupHistoryStoreTest, TotalsThatCannotBeReadAreNeverReplaced) {
    // The folder is the user's, the totals file is not readable to them.
    const passwd* nobody = ::getpwnam("nobody");
    // Handing the folder to another user needs the right to change owners, so this test has to run
    // with root's privileges.
    ASSERT_NE(nobody, nullptr);
    test::writeFile(folder / "totals.json", R"({"freed":0,"swept":4000})");
    ::chmod((folder / "totals.json").c_str(), 0600);
    // Whoever owns a folder may replace a file in it even without being able to read that file.
    // The file system would thus allow the loss, and only the store's own refusal prevents it.
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The other user must be able to pass through the folders above to reach the store.
    for (const fs::path& above : {test::currentTestHome().root(), test::currentTestHome().scratch(), folder.parent_path()}) {
        ::chmod(above.c_str(), 0755);
    }
    // The lambda runs as the other user and answers with a single number: 0 if the load reported
    // the problem and the append failed, 1 otherwise.
    std::optional<int> status = test::runAsUnprivileged([&] {
        CleanupHistoryStore own(folder.string(), 90);
        bool reported = !own.loadTotalsWithReport().report.isClean();
        bool refused = static_cast<bool>(own.append(sweepRecord(at(2025, 1, 1), 1)));
        return reported && refused ? 0 : 1;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(test::readFile(folder / "totals.json"), R"({"freed":0,"swept":4000})");
}

TEST_F(CleanupHistoryStoreTest, TheHistoryIsTheUsersOnly) {
    const auto mode = [](const fs::path& path) {
        struct stat status {};
        // The lambda returns a value, so only EXPECT can be used here; ASSERT needs a function
        // that returns nothing. With lstat a link would show its own mode, not its target's.
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        // The mask drops the file type and keeps the permission bits, including the set-id and
        // sticky bits.
        return status.st_mode & 07777;
    };
    CleanupRecord record = sweepRecord(at(2025, 1, 1), 1);
    ASSERT_FALSE(store.append(record));
    EXPECT_EQ(mode(folder.parent_path()), 0700u);
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder / CleanupHistoryStore::fileName(record)), 0600u);
    EXPECT_EQ(mode(folder / "totals.json"), 0600u);

    // Damaged totals make the next append keep a copy, and that copy must be as private as the
    // other files checked below.
    test::writeFile(folder / "totals.json", "damaged");
    ASSERT_FALSE(store.append(sweepRecord(at(2025, 1, 2), 1)));
    for (const std::string& name : fileNames()) {
        EXPECT_EQ(mode(folder / name), 0600u) << name;
    }
}

TEST_F(CleanupHistoryStoreTest, LoadingNamesTheRecordsItCouldNotRead) {
    CleanupRecord good = sweepRecord(at(2025, 1, 1), 1);
    ASSERT_FALSE(store.append(good));
    Loaded<std::vector<CleanupRecord>> clean = store.loadAllWithReport();
    EXPECT_EQ(clean.value.size(), 1u);
    EXPECT_TRUE(clean.report.isClean());

    const fs::path broken = folder / "001800000000000-broken.json";
    const fs::path huge = folder / "001800000000001-huge.json";
    test::writeFile(broken, "{");
    std::string text = test::readFile(folder / CleanupHistoryStore::fileName(good));
    // The 9 is the length of the text being replaced. If the record were written with other
    // spacing, find would fail and replace would throw, so this relies on the compact form.
    text.replace(text.find(R"("size":1,)"), 9, R"("size":18446744073709551615,)");
    test::writeFile(huge, text);
    Loaded<std::vector<CleanupRecord>> loaded = store.loadAllWithReport();
    ASSERT_EQ(loaded.value.size(), 1u);
    EXPECT_EQ(loaded.value[0].id, good.id);
    // One file isn't valid JSON, the other is but holds a size beyond int64_t; both are skipped
    // whole instead of being loaded in part.
    EXPECT_EQ(loaded.report.skippedRecords, 2);
    // Damaged files are named newest first, like the records: the stamp of huge is one millisecond
    // later than that of broken.
    EXPECT_EQ(loaded.report.damagedFiles, (std::vector<std::string>{huge.string(), broken.string()}));
}

TEST_F(CleanupHistoryStoreTest, TwoProcessesAppendingTogetherLoseNothing) {
    constexpr int processes = 4;
    constexpr int perProcess = 30;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child makes a store of its own, so nothing but the folder links the processes.
            CleanupHistoryStore own(folder.string(), 90);
            bool ok = true;
            for (int i = 0; i < perProcess; ++i) {
                // The append stands before "&& ok", so an earlier failure doesn't cause later ones
                // to be skipped.
                ok = !own.append(sweepRecord(at(2025, 1, 1 + p), 100)) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(store.loadAll().size(), size_t{processes * perProcess});
    // 4 processes times 30 records times 100 bytes make 12,000.
    EXPECT_EQ(store.loadTotals().swept, int64_t{processes * perProcess * 100});
}

TEST_F(CleanupHistoryStoreTest, PathsThatAreNotTextRoundTripAndCanBePutBack) {
    // An item whose name is not valid UTF-8, moved into a pretend Trash.
    const fs::path scratch = test::currentTestHome().scratch();
    // The bytes FF and FE can't occur in UTF-8, while JSON text has to be Unicode, so the store
    // needs a form of its own that gives the same bytes back.
    const std::string original = (scratch / "home/raw-\xFF\xFE").string();
    const std::string trashed = (scratch / "Trash/files/raw-\xFF\xFE").string();
    test::writeFile(trashed, "content");
    // The move back is a plain rename, which fails if the folder it goes to doesn't exist.
    fs::create_directories(scratch / "home");
    // The identity is read from the real file, so the restorer can match the item in the Trash
    // against the record.
    std::optional<TrashIdentity> identity = SweepRestorer::defaultIdentify(trashed);
    ASSERT_TRUE(identity);

    CleanupRecord record = sweepRecord(at(2025, 1, 1), 5);
    record.entries[0].path = original;
    record.entries[0].trashedPath = trashed;
    record.entries[0].identity = identity;
    record.entries[0].reason = "moved \xFF";
    record.note = "note \xFE";
    ASSERT_FALSE(store.append(record));
    std::optional<CleanupRecord> loaded = store.load(record.id);
    ASSERT_TRUE(loaded);
    // The date is a whole second, so the loaded record equals the first one without any
    // adjustment.
    EXPECT_EQ(*loaded, record);

    std::optional<SweepRecord> sweep = loaded->sweepRecord();
    ASSERT_TRUE(sweep);
    // The move is passed in as a function that returns an error text, or nothing on success. The
    // form of rename with an error code is used because the other one throws.
    SweepRestorer restorer([](const SweepRecord::Entry& entry, const std::string& to) -> std::optional<std::string> {
        std::error_code error;
        fs::rename(entry.trashed, to, error);
        return error ? std::optional<std::string>(error.message()) : std::nullopt;
    });
    RestoreReport report = restorer.restore(*sweep, false);
    // The restorer looks for the item under the path read back from the store; one wrong byte in
    // it would make the item seem gone.
    EXPECT_TRUE(report.alreadyDeleted.empty());
    ASSERT_EQ(report.restored.size(), 1u);
    EXPECT_EQ(test::readFile(original), "content");
}

// The store's folder swapped for a link to another folder holding files with
// record names: nothing is written there, nothing of it is listed, pruning
// and clearing remove nothing there, and a load says that the folder was not used.
TEST_F(CleanupHistoryStoreTest, ALinkedFolderIsReportedNeverUsed) {
    // The date lies far outside the ninety days, so pruning in 2025 would remove this file if it
    // followed the link.
    const fs::path target = test::currentTestHome().scratch() / "someone-elses";
    const CleanupRecord old = sweepRecord(at(2001, 1, 1), 5);
    test::writeFile(target / CleanupHistoryStore::fileName(old), "theirs");
    test::writeFile(target / "totals.json", R"({"freed":1,"swept":2})");
    fs::create_directories(folder.parent_path());
    fs::create_directory_symlink(target, folder);

    // This is the condition for ELOOP, the error a system call gives when it refuses to follow a
    // link.
    EXPECT_EQ(store.append(sweepRecord(at(2025, 3, 1), 10)), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(store.saveTotals(CleanupTotals{}), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(store.prune(at(2025, 3, 1)), 0);
    EXPECT_EQ(store.clear(), 0);
    const Loaded<std::vector<CleanupRecord>> records = store.loadAllWithReport();
    EXPECT_TRUE(records.value.empty());
    // The report names the store's own path, not the folder the link leads to.
    EXPECT_EQ(records.report.refusedFolder, folder.string());
    EXPECT_EQ(store.loadTotalsWithReport().report.refusedFolder, folder.string());
    EXPECT_EQ(store.loadTotals().swept, 0);
    EXPECT_FALSE(store.load(old.id));

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(target)) {
        left.insert(entry.path().filename().string());
    }
    // The exact list also shows that no lock file was left in the linked folder.
    EXPECT_EQ(left, (std::set<std::string>{CleanupHistoryStore::fileName(old), "totals.json"}));
    EXPECT_EQ(test::readFile(target / "totals.json"), R"({"freed":1,"swept":2})");
}

// Without the folder's lock another process could lose this change: an
// append that cannot take it writes nothing and leaves the totals alone.
TEST_F(CleanupHistoryStoreTest, AnAppendWithoutTheLockWritesNothing) {
    // A normal append comes first, so there is a record, a sum and a lock file that the failed
    // calls could spoil.
    ASSERT_FALSE(store.append(sweepRecord(at(2025, 3, 1), 10)));
    const std::vector<std::string> before = fileNames();
    const std::string totals = test::readFile(folder / "totals.json");
    fs::remove(folder / StoreLock::fileName);
    // A folder under the lock's name gets in the way of root too, whom permission bits would not
    // stop.
    fs::create_directory(folder / StoreLock::fileName); // a folder where the lock file goes

    // Here true means that an error came back. Changing the totals alone needs the lock just as an
    // append does.
    EXPECT_TRUE(store.append(sweepRecord(at(2025, 3, 2), 20)));
    EXPECT_TRUE(store.updateTotals([](CleanupTotals& t) { t.swept = 999; }));
    EXPECT_EQ(fileNames(), before);
    EXPECT_EQ(test::readFile(folder / "totals.json"), totals);
    EXPECT_EQ(store.loadAll().size(), 1u);
}

TEST(CleanupTotals, AddAndRemove) {
    CleanupTotals totals;
    EXPECT_TRUE(totals.isEmpty());
    // A deleted entry counts as freed, whereas the moved one in the sweep record counts as swept.
    CleanupRecord emptied{Uuid::random(), at(2025, 2, 1), CleanupSource::emptyTrash,
                          {{"/t/a", 40, std::nullopt, Status::deleted, std::nullopt, std::nullopt}},
                          false, std::nullopt, std::nullopt};
    totals.add(emptied);
    totals.add(sweepRecord(at(2025, 1, 1), 100));
    // The fields are swept, freed and the start date. The record added second is the earlier one
    // and moves the start back to January.
    EXPECT_EQ(totals, (CleanupTotals{100, 40, at(2025, 1, 1)}));
    // Taking 250 from 100 stops at zero instead of going negative.
    totals.removeSwept(250);
    EXPECT_EQ(totals.swept, 0);
    // The 40 bytes freed are still there, so the totals aren't empty although nothing counts as
    // swept any more.
    EXPECT_FALSE(totals.isEmpty());
}
