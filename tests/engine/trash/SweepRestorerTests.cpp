/*
 * Runs the put-back logic against a map of paths instead of a real disk, so every outcome can be
 * set up just by choosing what the map holds. The restorer gets three callbacks from the fake
 * disk: one moves an item, one reads its identity and one tells whether a path exists. The tests
 * compare the identities recorded in a sweep with those on the fake disk, then check the moves,
 * the report and its summary, and the remainder left for another try. The last test needs no disk,
 * as it only prunes sweep records.
 */
#include "trash/SweepRestorer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dustmere;
using Entry = SweepRecord::Entry;

namespace {

// Only the inode varies, so equal numbers stand for the same item and different numbers for a
// different one.
TrashIdentity idOf(uint64_t inode) { return {1, inode, 10, 100.0, false}; }

// A pretend file system of paths, each with an identity (or one that cannot be read).
struct FakeDisk {
    // A key holding nullopt is an item that exists but whose identity cannot be read; a missing
    // key is an item that is gone. Parent folders such as "/h" need a key too, or nothing can be
    // put back into them.
    std::map<std::string, std::optional<TrashIdentity>> items;
    // Successful moves only, as (from, to) in the order they were made.
    std::vector<std::pair<std::string, std::string>> moves;
    // Keyed by the path in the Trash, not by the destination.
    std::set<std::string> failingMoves;

    // The callbacks capture this disk by pointer, so it must outlive the restorer. They read the
    // live map, which lets a folder put back by one move count as existing for the next.
    SweepRestorer restorer() {
        return SweepRestorer(
            [this](const Entry& entry, const std::string& to) -> std::optional<std::string> {
                const std::string& from = entry.trashed;
                // Refuses before anything is recorded or changed, so a failed item stays in the
                // Trash. The returned text becomes the failure's message; nullopt means success.
                if (failingMoves.contains(from)) {
                    return "Permission denied";
                }
                moves.emplace_back(from, to);
                items[to] = items[from];
                items.erase(from);
                return std::nullopt;
            },
            [this](const std::string& path) { return items.contains(path) ? items[path] : std::nullopt; },
            [this](const std::string& path) { return items.contains(path); });
    }
};

SweepRecord sweepOf(std::vector<Entry> entries) { return {Uuid::random(), TimePoint{}, std::move(entries)}; }

} // namespace

TEST(SweepRestorer, PutsBackFoldersBeforeTheirContents) {
    FakeDisk disk;
    disk.items = {{"/h", idOf(1)}, {"/t/files/inner", idOf(2)}, {"/t/files/Folder", idOf(3)}};
    // The inner item is listed first although "/h/Folder" is not on the disk yet, so going through
    // the entries in the given order would find its folder missing.
    SweepRecord sweep = sweepOf({{"/h/Folder/inner", "/t/files/inner", 1, idOf(2)},
                                 {"/h/Folder", "/t/files/Folder", 1, idOf(3)}});
    RestoreReport report = disk.restorer().restore(sweep, false);
    ASSERT_EQ(disk.moves.size(), 2u);
    EXPECT_EQ(disk.moves[0].second, "/h/Folder");
    EXPECT_EQ(disk.moves[1].second, "/h/Folder/inner");
    EXPECT_TRUE(report.isComplete());
    EXPECT_EQ(report.summary(2), "Put back 2 items");
}

TEST(SweepRestorer, EveryEntryEndsInOneOutcome) {
    FakeDisk disk;
    disk.items = {
        {"/h", idOf(1)},
        {"/t/files/same", idOf(10)},
        {"/t/files/other", idOf(99)},        // a different item took the name
        {"/t/files/unreadable", std::nullopt},
        {"/t/files/orphan", idOf(12)},
        {"/t/files/stuck", idOf(13)},
        {"/t/files/nc", idOf(16)},
    };
    SweepRecord sweep = sweepOf({
        {"/h/same", "/t/files/same", 1, idOf(10)},
        {"/h/other", "/t/files/other", 1, idOf(11)},
        {"/h/unreadable", "/t/files/unreadable", 1, idOf(14)},
        {"/h/gone", "/t/files/gone", 1, idOf(15)},
        {"/h/missing-folder/orphan", "/t/files/orphan", 1, idOf(12)},
        {"/h/stuck", "/t/files/stuck", 1, idOf(13)},
        {"/h/never-checked", "/t/files/nc", 1, std::nullopt},
    });
    disk.failingMoves = {"/t/files/stuck"};
    SweepRestorer restorer = disk.restorer();
    // Entry 3 is "/h/gone": with nothing at its trashed path there is no verdict to give, and
    // restore counts it as already deleted.
    EXPECT_EQ(restorer.check(sweep.entries[3]), std::nullopt);
    EXPECT_EQ(restorer.unverifiable(sweep).size(), 2u); // unreadable, never-checked

    RestoreReport report = restorer.restore(sweep, false);
    EXPECT_EQ(report.restored, (std::vector<RestoreReport::Restored>{{"/h/same", "/h/same"}}));
    EXPECT_EQ(report.alreadyDeleted, std::vector<std::string>{"/h/gone"});
    EXPECT_EQ(report.unverified, (std::vector<std::string>{"/h/unreadable", "/h/never-checked"}));
    // The orphan comes after "/h/stuck" here although the sweep lists it earlier, because deeper
    // originals are handled later.
    EXPECT_EQ(report.failures, (std::vector<TrashFailure>{
                                   {"/h/other", std::string(SweepRestorer::mismatchText)},
                                   {"/h/stuck", "Permission denied"},
                                   {"/h/missing-folder/orphan", "its folder no longer exists"},
                               }));
    EXPECT_TRUE(disk.items.contains("/t/files/other")); // never moved, not even when allowed
    // The parts add up to the total passed in: 1 + 1 + 3 + 2 = 7.
    EXPECT_EQ(report.summary(7),
              "Put back 1 of 7 items \u00B7 1 already deleted \u00B7 3 couldn't be moved \u00B7 2 left in the Trash");

    // Worth trying again: unverified ones, a missing folder, a failed move; not a different item.
    std::optional<SweepRecord> rest = sweep.remainder(report);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->id, sweep.id);
    std::vector<std::string> again;
    for (const Entry& entry : rest->entries) {
        again.push_back(entry.original);
    }
    // The remainder keeps the sweep's own order, so the orphan is ahead of "/h/stuck" again,
    // unlike in the report's failures.
    EXPECT_EQ(again, (std::vector<std::string>{"/h/unreadable", "/h/missing-folder/orphan", "/h/stuck",
                                               "/h/never-checked"}));
}

TEST(SweepRestorer, AllowingUnverifiedEntriesPutsThemBack) {
    FakeDisk disk;
    disk.items = {{"/h", idOf(1)}, {"/t/files/a", std::nullopt}};
    SweepRecord sweep = sweepOf({{"/h/a", "/t/files/a", 1, std::nullopt}});
    RestoreReport report = disk.restorer().restore(sweep, true);
    EXPECT_EQ(report.restored.size(), 1u);
    EXPECT_FALSE(sweep.remainder(report));
}

TEST(SweepRestorer, ATakenPlaceGivesARestoredName) {
    FakeDisk disk;
    disk.items = {{"/h", idOf(1)},          {"/h/Report.pdf", idOf(2)}, {"/h/Report (restored).pdf", idOf(3)},
                  {"/h/Photos", idOf(4)},   {"/h/a.tar.gz", idOf(5)},  {"/h/.profile", idOf(6)}};
    SweepRestorer restorer = disk.restorer();
    // Both the plain name and "(restored)" are taken, so the counter starts at 2.
    EXPECT_EQ(restorer.restoreDestination({"/h/Report.pdf", "/t/x", 1, {}}), "/h/Report (restored 2).pdf");
    EXPECT_EQ(restorer.restoreDestination({"/h/Photos", "/t/x", 1, {}}), "/h/Photos (restored)");
    // The suffix goes before the last extension only, and a leading dot, as in ".profile" below,
    // does not start an extension.
    EXPECT_EQ(restorer.restoreDestination({"/h/a.tar.gz", "/t/x", 1, {}}), "/h/a.tar (restored).gz");
    EXPECT_EQ(restorer.restoreDestination({"/h/.profile", "/t/x", 1, {}}), "/h/.profile (restored)");
    EXPECT_EQ(restorer.restoreDestination({"/h/free.txt", "/t/x", 1, {}}), "/h/free.txt");

    RestoreReport report;
    // An item counts as renamed when the two paths differ, so one of these two does.
    report.restored = {{"/h/a", "/h/a (restored)"}, {"/h/b", "/h/b"}};
    report.alreadyDeleted = {"/h/c"};
    EXPECT_EQ(report.summary(3), "Put back 2 of 3 items \u00B7 1 renamed \u201C(restored)\u201D \u00B7 1 already deleted");
    EXPECT_EQ(RestoreReport{}.summary(1), "Put back 0 of 1 item");
    RestoreReport one;
    one.restored = {{"/h/a", "/h/a"}};
    EXPECT_EQ(one.summary(1), "Put back 1 item");
}

TEST(SweepRecord, PruningDropsWhatTheEmptyingRemoved) {
    // "Folder 2" begins with the same text as "Folder" but is a sibling, so a plain prefix
    // comparison would wrongly drop it.
    SweepRecord first = sweepOf({{"/h/a", "/t/files/Folder", 1, {}},
                                 {"/h/b", "/t/files/Folder/inner", 2, {}},
                                 {"/h/c", "/t/files/Folder 2", 3, {}}});
    SweepRecord second = sweepOf({{"/h/d", "/t/files/d", 4, {}}});
    std::vector<SweepRecord> sweeps{first, second};

    EXPECT_EQ(SweepRecord::pruned(sweeps, {}), sweeps);
    // The trailing slash must not matter: "Folder/" takes out both the folder's own entry and the
    // one inside it.
    std::vector<std::string> removed{"/t/files/Folder/", "/t/files/d"};
    std::vector<SweepRecord> pruned = SweepRecord::pruned(sweeps, removed);
    // The second sweep lost its only entry and is dropped as a whole.
    ASSERT_EQ(pruned.size(), 1u);
    EXPECT_EQ(pruned[0].id, first.id);
    EXPECT_EQ(pruned[0].date, first.date);
    ASSERT_EQ(pruned[0].entries.size(), 1u);
    EXPECT_EQ(pruned[0].entries[0].trashed, "/t/files/Folder 2");
    EXPECT_EQ(first.totalSize(), 6);
}
