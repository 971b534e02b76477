/*
 * Checks how a cleanup is turned into a stored record and what can be read back from it. Records
 * are built from a Trash report, an emptied Trash or a snapshot thinning, or filled in through
 * small helpers, and are then asked for their summary, byte counts and what can be put back. Other
 * cases send records through JSON, where optional keys may be absent but damaged values reject the
 * whole record. The last ones add records to totals that must not overflow and group them into
 * local calendar days.
 */
#include "cleanup/CleanupHistory.h"
#include "cleanup/CleanupRecord.h"
#include "cleanup/CleanupTotals.h"
#include "trash/TrashEmptier.h"
#include "trash/TrashReport.h"

#include "base/ByteSize.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <ctime>

using namespace dustmere;
using Status = CleanupRecord::Status;
using Entry = CleanupRecord::Entry;

namespace {

// The result is in UTC, because sys_days carries no time zone. The calendar test relies on this:
// at(2025, 3, 29, 23) is midnight at the start of 30 March in Berlin.
TimePoint at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
           std::chrono::minutes{minute} + std::chrono::seconds{second};
}

// Each call gets a fresh random id, so records with the same date can still be told apart. The two
// empty values at the end leave out the measured size and the note, so summary() and freedBytes()
// work from the entries alone.
CleanupRecord recordWith(CleanupSource source, std::vector<Entry> entries, bool cancelled = false) {
    return {Uuid::random(), at(2025, 3, 1), source, std::move(entries), cancelled, std::nullopt, std::nullopt};
}

// The path is the same each time and there is no place in the Trash, so tests using this can check
// counts, sizes and wording, but not lookups by path or putting back.
Entry entry(Status status, int64_t size = 1) { return {"/h/x", size, std::nullopt, status, std::nullopt, std::nullopt}; }

} // namespace

TEST(CleanupSource, RawValuesLabelsAndSymbols) {
    EXPECT_EQ(toString(CleanupSource::largeFiles), "largeFiles");
    EXPECT_EQ(label(CleanupSource::largeFiles), "Large & Old Files");
    EXPECT_EQ(symbolName(CleanupSource::emptyTrash), "trash.slash");
    EXPECT_TRUE(deletesPermanently(CleanupSource::thinSnapshots));
    EXPECT_FALSE(deletesPermanently(CleanupSource::diskMap));
    EXPECT_EQ(cleanupSourceFromString("emptyTrash"), CleanupSource::emptyTrash);
    EXPECT_EQ(cleanupSourceFromString("EmptyTrash"), std::nullopt);
}

TEST(CleanupRecord, FromATrashReport) {
    TrashReport report;
    report.moved = {{"/h/a", 10}, {"/h/b", 20}};
    report.trashedLocations = {{"/h/a", "/t/files/a"}};
    report.trashedIdentities = {{"/h/a", TrashIdentity{1, 2, 3, 4.0, false}}};
    // The failure is spelt /h/./vetoed and the veto /h/vetoed. They meet only once the path is
    // normalised, and the match turns the failure into a skipped entry that keeps its reason.
    report.failures = {{"/h/./vetoed", "changed since the scan"}, {"/h/failed", "Permission denied"}};
    report.vetoedIDs = {"/h/vetoed"};
    report.notAttempted = {{"/h/late", 5}};
    report.skipped = 1;
    Entry lead{"/h/lead", -4, std::nullopt, Status::skipped, "running", std::nullopt};
    // Building an entry raises a negative size to 0, here from -4. Decoding does not:
    // DecodingRejectsOrKeeps reads -3 back unchanged.
    EXPECT_EQ(lead.size, 0);

    Uuid id = Uuid::random();
    // Entries keep a fixed order: the lead entries, then moved, failures and items not attempted,
    // so 1 + 2 + 2 + 1 = 6. The report's own skipped count adds no entry.
    CleanupRecord record = CleanupRecord::fromTrashReport(id, at(2025, 3, 1), CleanupSource::quickClean, report, {lead});
    EXPECT_EQ(record.id, id);
    EXPECT_TRUE(record.cancelled);
    ASSERT_EQ(record.entries.size(), 6u);
    EXPECT_EQ(record.entries[0], lead);
    EXPECT_EQ(record.entries[1], (Entry{"/h/a", 10, "/t/files/a", Status::moved, std::nullopt, TrashIdentity{1, 2, 3, 4.0, false}}));
    EXPECT_EQ(record.entries[2], (Entry{"/h/b", 20, std::nullopt, Status::moved, std::nullopt, std::nullopt}));
    EXPECT_EQ(record.entries[3], (Entry{"/h/vetoed", 0, std::nullopt, Status::skipped, "changed since the scan", std::nullopt}));
    EXPECT_EQ(record.entries[4].status, Status::failed);
    EXPECT_EQ(record.entries[5], (Entry{"/h/late", 5, std::nullopt, Status::skipped,
                                        std::string(CleanupRecord::notAttemptedReason), std::nullopt}));

    // Only the moved entry with a place in the Trash can be put back.
    EXPECT_EQ(record.restorableEntries().size(), 1u);
    std::optional<SweepRecord> sweep = record.sweepRecord();
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->id, id);
    EXPECT_EQ(sweep->entries[0].trashed, "/t/files/a");
    EXPECT_EQ(record.summary(), "Moved 2 items to the Trash \u00B7 1 failed \u00B7 3 skipped \u00B7 stopped");

    EXPECT_FALSE(record.markRestored({}));
    EXPECT_FALSE(record.markRestored({"/h/lead"})); // a skipped entry stays skipped
    EXPECT_TRUE(record.markRestored({"/h/a", "/h/b"}));
    // With both moved entries restored nothing is left to put back, so there is no sweep record at
    // all, and the 10 + 20 bytes no longer count as swept.
    EXPECT_FALSE(record.sweepRecord());
    EXPECT_EQ(record.sweptBytes(), 0);
    EXPECT_TRUE(record.summary().starts_with("Moved 2 items to the Trash \u00B7 2 put back"));

    TrashReport stoppedEarly;
    stoppedEarly.skipped = 3;
    // A skipped count alone marks the run as stopped, even though the record has no entries to
    // show for it.
    EXPECT_TRUE(CleanupRecord::fromTrashReport(id, {}, CleanupSource::collector, stoppedEarly, {}).cancelled);
    CleanupRecord nothing = CleanupRecord::fromTrashReport(id, {}, CleanupSource::collector, TrashReport{}, {});
    EXPECT_TRUE(nothing.entries.empty());
    EXPECT_FALSE(nothing.cancelled);
}

// The folder a moved item left travels from the batch report through the
// stored record into the sweep a put back uses; records stored before it
// was kept still read and put back as before.
TEST(CleanupRecord, KeepsTheFolderAMovedItemLeft) {
    TrashReport report;
    report.moved = {{"/h/p/a", 10}};
    report.trashedLocations = {{"/h/p/a", "/t/files/a"}};
    report.trashedIdentities = {{"/h/p/a", TrashIdentity{1, 2, 3, 4.0, false}}};
    report.originalFolders = {{"/h/p/a", TrashIdentity{1, 77, std::nullopt, std::nullopt, true}}};
    const TrashIdentity folder{1, 77, std::nullopt, std::nullopt, true};
    EXPECT_EQ(report.sweepEntries().at(0).originalFolder, folder);

    const CleanupRecord record =
        CleanupRecord::fromTrashReport(Uuid::random(), at(2025, 3, 1), CleanupSource::collector, report, {});
    const nlohmann::json stored = toJson(record);
    EXPECT_EQ(stored["entries"][0]["originalFolder"], nlohmann::json::parse(R"({"device":1,"inode":77,"isDirectory":true})"));
    std::optional<CleanupRecord> read = cleanupRecordFromJson(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sweepRecord()->entries.at(0).originalFolder, folder);

    nlohmann::json older = stored;
    older["entries"][0].erase("originalFolder");
    read = cleanupRecordFromJson(older);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sweepRecord()->entries.at(0).originalFolder, std::nullopt);
    EXPECT_EQ(read->sweepRecord()->entries.at(0).identity, (TrashIdentity{1, 2, 3, 4.0, false}));

    // A key that is present but has the wrong type counts as damage and rejects the whole record,
    // unlike a missing one.
    older["entries"][0]["originalFolder"] = "not an identity";
    EXPECT_FALSE(cleanupRecordFromJson(older));
}

TEST(CleanupRecord, FromAnEmptiedTrash) {
    TrashSummary summary;
    // The size map can hold paths that the item list lacks. /same is in both bins, with 7 and 9,
    // so the check below shows which size is used.
    summary.bins.emplace_back(TrashBin{"/t1", "Home", true, {}}, std::vector<std::string>{"/t1/files/a"}, 100,
                              std::map<std::string, int64_t>{{"/t1/files/a", 100}, {"/same", 7}}, false);
    summary.bins.emplace_back(TrashBin{"/t2", "USB", false, "/m"}, std::vector<std::string>{}, 0,
                              std::map<std::string, int64_t>{{"/same", 9}, {"/t2/files/b/", 50}}, false);
    EmptyTrashReport report;
    report.removedItems = {"/t1/files/a", "/same", "/t1/files/unlisted"};
    report.failures = {{"/t2/files/./x", "Permission denied"}};
    report.notAttempted = {"/t2/files/b/"};
    report.skipped = 1;
    // Removed items come first, then failures, then items not attempted: 3 + 1 + 1 = 5. The
    // deleted entries add up to 100 + 7 + 0 = 107, so the 120 from freedBytes() can only be the
    // measured value passed here.
    CleanupRecord record = CleanupRecord::fromEmptyTrash(at(2025, 3, 1), summary, report, 120);
    EXPECT_EQ(record.source, CleanupSource::emptyTrash);
    ASSERT_EQ(record.entries.size(), 5u);
    EXPECT_EQ(record.entries[0].size, 100);
    EXPECT_EQ(record.entries[1].size, 7); // the first bin's size
    EXPECT_EQ(record.entries[2].size, 0); // no bin listed it
    EXPECT_EQ(record.entries[3].path, "/t2/files/x");
    EXPECT_EQ(record.entries[3].status, Status::failed);
    EXPECT_EQ(record.entries[4].size, 50); // looked up as given
    EXPECT_TRUE(record.cancelled);
    EXPECT_EQ(record.freedBytes(), 120);

    ByteSize::setLocale(FormatLocale::named("en_US"));
    CleanupRecord twelve = recordWith(CleanupSource::emptyTrash, std::vector<Entry>(12, entry(Status::deleted, 10)));
    // Without a measurement the summary gives no freed size, although freedBytes() still falls
    // back on the sum of the entries, 12 * 10 = 120.
    EXPECT_EQ(twelve.summary(), "Deleted 12 items");
    EXPECT_EQ(twelve.freedBytes(), 120);
    twelve.measuredFreed = 0;
    EXPECT_EQ(twelve.freedBytes(), 0); // a measurement of nothing still counts
    twelve.measuredFreed = 1'500'000;
    EXPECT_EQ(twelve.summary(), "Deleted 12 items \u00B7 " + ByteSize::string(1'500'000) + " freed");
    EXPECT_EQ(recordWith(CleanupSource::emptyTrash, {}).summary(), "Deleted 0 items");
}

TEST(CleanupRecord, SnapshotThinning) {
    ByteSize::setLocale(FormatLocale::named("en_US"));
    // The output text becomes the entry's reason after trimming, and output that is only
    // whitespace leaves no reason. The amount asked for appears in the note, while the entry's
    // size stays 0, because an amount requested is not an amount freed.
    CleanupRecord quiet = CleanupRecord::thinnedSnapshots(at(2025, 1, 1), 5'000'000'000, true, " \n \n");
    ASSERT_EQ(quiet.entries.size(), 1u);
    EXPECT_EQ(quiet.entries[0], (Entry{"Local snapshots", 0, std::nullopt, Status::deleted, std::nullopt, std::nullopt}));
    EXPECT_EQ(quiet.note, "Asked macOS to thin up to " + ByteSize::string(5'000'000'000) + " of local snapshots");
    EXPECT_EQ(quiet.summary(), *quiet.note);

    CleanupRecord silent = CleanupRecord::thinnedSnapshots(at(2025, 1, 1), 1, false, "");
    EXPECT_EQ(silent.entries[0].reason, "tmutil didn't respond");
    EXPECT_EQ(silent.summary(), *silent.note + " \u00B7 1 failed");
    EXPECT_EQ(CleanupRecord::thinnedSnapshots(at(2025, 1, 1), 1, true, "\n Thinned 2 snapshots \n").entries[0].reason,
              "Thinned 2 snapshots");
}

TEST(CleanupRecord, Summaries) {
    EXPECT_EQ(recordWith(CleanupSource::collector, {entry(Status::moved), entry(Status::moved), entry(Status::moved),
                                                    entry(Status::failed)})
                  .summary(),
              "Moved 3 items to the Trash \u00B7 1 failed");
    // Restored entries stay in the moved count: 0 still moved plus 2 restored gives 2 items, and
    // the put back part is added after it.
    EXPECT_EQ(recordWith(CleanupSource::collector, {entry(Status::restored), entry(Status::restored)}).summary(),
              "Moved 2 items to the Trash \u00B7 2 put back");
    // With nothing moved the text says so instead of counting 0, and the parts that follow keep
    // their order: skipped before stopped.
    EXPECT_EQ(recordWith(CleanupSource::quickClean, std::vector<Entry>(4, entry(Status::skipped)), true).summary(),
              "Nothing moved \u00B7 4 skipped \u00B7 stopped");
    EXPECT_EQ(recordWith(CleanupSource::smartScan, {entry(Status::moved)}).summary(), "Moved 1 item to the Trash");
    EXPECT_EQ(recordWith(CleanupSource::thinSnapshots, {}).summary(), "Thinned local snapshots");
    CleanupRecord partial = recordWith(CleanupSource::diskMap, {entry(Status::moved, 5), entry(Status::skipped)});
    EXPECT_TRUE(partial.isPartial());
    EXPECT_EQ(partial.notDoneCount(), 1u);
    EXPECT_EQ(partial.bytes(Status::moved), 5);
}

TEST(CleanupRecord, DecodingRejectsOrKeeps) {
    const std::string valid = R"({"cancelled":false,"date":"2025-03-01T14:05:09Z","entries":[
        {"path":"\/h\/a","size":-3,"status":"moved"},
        {"path":"\/h\/b","size":1,"status":"failed","reason":"nope","trashedPath":null,"identity":null,"extra":1}],
        "id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","measuredFreed":null,"source":"collector","unknown":[]})";
    std::optional<CleanupRecord> record = cleanupRecordFromJson(nlohmann::json::parse(valid));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id.string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(record->entries[0].size, -3); // read as stored
    EXPECT_FALSE(record->entries[0].reason);
    EXPECT_FALSE(record->entries[1].trashedPath);
    EXPECT_FALSE(record->measuredFreed);
    EXPECT_EQ(formatIso8601(record->date), "2025-03-01T14:05:09Z");

    // Returns true when the edited record is rejected. Only the first match is replaced, and a
    // pattern that isn't found makes replace() throw, so a mistyped one can't pass unnoticed. The
    // edited text must remain valid JSON, since parse() throws otherwise and the decoder would not
    // be reached.
    auto broken = [&](std::string from, std::string to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return !cleanupRecordFromJson(nlohmann::json::parse(text)).has_value();
    };
    EXPECT_TRUE(broken(R"("status":"moved")", R"("status":"trashed")"));
    EXPECT_TRUE(broken(R"("source":"collector")", R"("source":"finder")"));
    EXPECT_TRUE(broken(R"("cancelled":false,)", ""));
    EXPECT_TRUE(broken(R"("size":-3,)", ""));
    EXPECT_TRUE(broken(R"("size":-3)", R"("size":"3")"));
    EXPECT_TRUE(broken(R"("date":"2025-03-01T14:05:09Z")", R"("date":"yesterday")"));
    EXPECT_TRUE(broken(R"("id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")", R"("id":"e621")"));
    EXPECT_FALSE(cleanupRecordFromJson(nlohmann::json::array()));
}

TEST(CleanupRecord, ValuesOutOfRangeAreDamageAndSumsSaturate) {
    const std::string valid = R"({"cancelled":false,"date":"2025-03-01T14:05:09Z","entries":[
        {"path":"\/h\/a","size":3,"status":"moved","identity":{"device":1,"inode":2,"size":3}}],
        "id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","measuredFreed":5,"source":"collector"})";
    ASSERT_TRUE(cleanupRecordFromJson(nlohmann::json::parse(valid)));
    auto broken = [&](std::string from, std::string to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return !cleanupRecordFromJson(nlohmann::json::parse(text)).has_value();
    };
    // Before, these read as -1, or as a date in 1816.
    EXPECT_TRUE(broken(R"("size":3,"status")", R"("size":18446744073709551615,"status")"));
    // This is one more than the largest int64_t. The parser still accepts it as an unsigned
    // number, so the decoder has to check the range.
    EXPECT_TRUE(broken(R"("measuredFreed":5)", R"("measuredFreed":9223372036854775808)"));
    EXPECT_TRUE(broken(R"("date":"2025-03-01T14:05:09Z")", R"("date":"9999-12-31T00:00:00Z")"));
    // The closing brace in the pattern picks the identity's size; the entry's own size comes
    // earlier and is followed by a comma.
    EXPECT_TRUE(broken(R"("size":3})", R"("size":18446744073709551615})"));
    EXPECT_TRUE(broken(R"("inode":2)", R"("inode":-2)"));

    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    CleanupRecord huge = recordWith(CleanupSource::collector, {entry(Status::moved, max), entry(Status::moved, max)});
    // Two maximum sizes would wrap to -2 in 64 bits; the sum stops at the maximum.
    EXPECT_EQ(huge.sweptBytes(), max);
    CleanupTotals totals;
    totals.add(huge);
    totals.add(huge);
    EXPECT_EQ(totals.swept, max);
    // Taking away a negative amount would raise the total, and the lowest int64_t has no positive
    // counterpart. The total has to stay at the maximum instead of wrapping.
    totals.removeSwept(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(totals.swept, max);
}

TEST(CleanupHistory, DaysAcrossMidnightAndADaylightSavingChange) {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // The calendar is created and the records are grouped while TZ names Berlin. The zone is
    // cleared before the checks, so an ASSERT that ends the test early can't leave it set for
    // later tests.
    CleanupCalendar calendar = CleanupCalendar::local();
    // Berlin moved its clocks from 02:00 to 03:00 on 30 March 2025.
    CleanupRecord beforeMidnight = recordWith(CleanupSource::collector, {});
    beforeMidnight.date = at(2025, 3, 29, 22, 59, 30); // 23:59:30 local, winter time
    CleanupRecord afterMidnight = recordWith(CleanupSource::collector, {});
    afterMidnight.date = at(2025, 3, 29, 23, 0, 30); // 00:00:30 local
    CleanupRecord evening = recordWith(CleanupSource::collector, {});
    evening.date = at(2025, 3, 30, 21, 30); // 23:30 local, summer time
    CleanupRecord nextDay = recordWith(CleanupSource::collector, {});
    nextDay.date = at(2025, 3, 30, 22, 30); // 00:30 local on 31 March

    std::vector<CleanupRecord> records{beforeMidnight, afterMidnight, evening, nextDay};
    std::vector<CleanupDay> days = CleanupHistory::days(records, calendar);
    ::unsetenv("TZ");
    ::tzset();

    ASSERT_EQ(days.size(), 3u);
    // 30 March lasts only 23 hours, from 23:00 UTC to 22:00 UTC. Counting 24 hours from its start
    // would end it at 23:00 UTC and pull nextDay, at 22:30 UTC, into it.
    EXPECT_EQ(days[0].day, at(2025, 3, 30, 22)); // 31 March starts at 22:00 UTC (summer time)
    EXPECT_EQ(days[1].day, at(2025, 3, 29, 23)); // 30 March starts at 23:00 UTC (winter time)
    EXPECT_EQ(days[2].day, at(2025, 3, 28, 23));
    ASSERT_EQ(days[1].records.size(), 2u);
    EXPECT_EQ(days[1].records[0].id, evening.id); // newest first
    EXPECT_EQ(days[1].records[1].id, afterMidnight.id);
    EXPECT_EQ(days[2].records[0].id, beforeMidnight.id);
    EXPECT_TRUE(CleanupHistory::days({}, calendar).empty());
}
