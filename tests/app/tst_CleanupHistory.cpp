// The cleanup history model against its store: every store operation in the
// order asked, whichever way they race; only the newest load publishing; and
// the words, days and figures the history screens show.
#include "TestHome.h"

#include "collector/CleanupDates.h"
#include "collector/CleanupHistoryModel.h"
#include "collector/CleanupLogView.h"
#include "collector/ItemReveal.h"

#include "base/ByteSize.h"
#include "base/IsoDate.h"
#include "base/Paths.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <future>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

using Status = CleanupRecord::Status;
using Entry = CleanupRecord::Entry;

// Filled in by main() from the test home before any case runs; until then it is an empty path, and
// freshFolder() would build relative to the working directory.
fs::path scratch;

// The parse result is dereferenced unchecked, so pass only well-formed ISO 8601 literals.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

// Each call draws a new random id, so two records built from equal arguments still count as
// different. The default date is noon UTC on March 14, 2025; cases that depend on newest-first
// order pass other dates and sort around it. measuredFreed is left as the record type sets it, and
// cases that need a figure assign it afterwards.
CleanupRecord makeRecord(CleanupSource source, std::vector<Entry> entries, TimePoint date = at("2025-03-14T12:00:00Z")) {
    CleanupRecord record;
    record.id = Uuid::random();
    record.date = date;
    record.source = source;
    record.entries = std::move(entries);
    return record;
}

// Only describes a move. No file is created at either path, so a case that needs the Trash copy to
// exist writes it itself.
Entry movedEntry(const std::string& path, int64_t size, const std::string& trashed) {
    return {path, size, trashed, Status::moved, std::nullopt, std::nullopt};
}

// A store of its own per case.
fs::path freshFolder(const std::string& name) {
    // One counter serves all names, so the rows of a data-driven case, which all ask for the same
    // name, still get separate folders: "order-1", then "order-2".
    static int counter = 0;
    fs::path folder = scratch / (name + "-" + std::to_string(++counter));
    fs::create_directories(folder);
    return folder;
}

// Holds the store's worker until released, so that a test decides what
// lies queued behind what.
class StoreGate {
public:
    // The queued job blocks the store's worker on the future, so whatever the model queues next
    // has to wait behind it. A shared_future is used because it can be copied along with the
    // lambda. The job holds its own copy and never refers to the gate object.
    explicit StoreGate(CleanupHistoryModel& model) {
        std::shared_future<void> opened = open_.get_future().share();
        model.runOnStore([opened](const CleanupHistoryStore&) { opened.wait(); });
    }
    // A failing QVERIFY returns from the test at once, skipping an explicit release(). Releasing
    // here keeps the worker from staying blocked; for that the gate must be declared after its
    // model, so that it is destroyed first.
    ~StoreGate() { release(); }
    void release() {
        // Setting a promise twice throws, and release() normally runs twice: once from the test
        // and once from the destructor.
        if (!released_) {
            released_ = true;
            open_.set_value();
        }
    }

private:
    std::promise<void> open_;
    bool released_ = false;
};

std::vector<std::string> idsOf(const std::vector<CleanupRecord>& records) {
    std::vector<std::string> ids;
    for (const CleanupRecord& record : records) {
        ids.push_back(record.id.string());
    }
    return ids;
}

} // namespace

class CleanupHistoryTest : public QObject {
    Q_OBJECT

    enum class Op { append, clear, markOld, markNew };
    // Both enums cross the data table as plain ints and are cast back in the test.
    enum class Mode { notLoaded, loaded, loadInFlight };

private slots:
    // The expected texts are written in US English form, so the format locale is fixed before the
    // first case instead of following the machine.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // An append racing a clear or a put back's marking, in both orders, with
    // the log not loaded, loaded, or being loaded meanwhile: nothing is lost,
    // nothing cleared comes back, and memory ends as the disk does.
    void storeOperationsKeepTheirOrder_data() {
        QTest::addColumn<QList<int>>("ops");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected"); // record names on disk, newest first
        // Bytes still counted as swept once all operations are done. The old record holds 1000 +
        // 2000 and the new one 4000; marking an entry as restored takes its size off again.
        QTest::addColumn<qint64>("swept");
        QTest::addColumn<bool>("oldMarked");       // a1 of the old record restored
        QTest::addColumn<bool>("newMarked");       // b of the new record restored

        struct Case {
            const char* name;
            QList<int> ops;
            QStringList expected;
            qint64 swept;
            bool oldMarked;
            bool newMarked;
        };
        // The totals follow from the order. Append then markOld gives 3000 + 4000 - 1000 = 6000,
        // and the reverse order gives the same. Append then markNew gives 3000 + 4000 - 4000 =
        // 3000. Clear then append leaves just the new 4000, while append then clear leaves 0.
        const QList<Case> cases{
            {"append then clear: nothing comes back", {int(Op::append), int(Op::clear)}, {}, 0, false, false},
            {"clear then append: only the new one", {int(Op::clear), int(Op::append)}, {"new"}, 4000, false, false},
            {"append then mark: both totals kept", {int(Op::append), int(Op::markOld)}, {"new", "old"}, 6000, true, false},
            {"mark then append: both totals kept", {int(Op::markOld), int(Op::append)}, {"new", "old"}, 6000, true, false},
            {"undo right after the sweep finds its record", {int(Op::append), int(Op::markNew)}, {"new", "old"}, 3000,
             false, true},
        };
        const std::pair<Mode, const char*> modes[] = {
            {Mode::notLoaded, "not loaded"}, {Mode::loaded, "loaded"}, {Mode::loadInFlight, "load in flight"}};
        for (const Case& c : cases) {
            for (const auto& [mode, modeName] : modes) {
                // The streamed values must keep the order in which the columns were added. Five
                // cases in three modes make fifteen rows.
                QTest::addRow("%s, %s", c.name, modeName)
                    << c.ops << int(mode) << c.expected << c.swept << c.oldMarked << c.newMarked;
            }
        }
    }

    void storeOperationsKeepTheirOrder() {
        QFETCH(QList<int>, ops);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        QFETCH(qint64, swept);
        QFETCH(bool, oldMarked);
        QFETCH(bool, newMarked);

        const fs::path folder = freshFolder("order");
        // The test keeps its own store on the same folder, so it can read the disk without going
        // through the model under test.
        const CleanupHistoryStore store(folder.string(), 90);
        const fs::path trash = folder / "Trash";
        CleanupRecord old = makeRecord(CleanupSource::collector,
                                       {movedEntry("/data/a1", 1000, (trash / "a1").string()),
                                        movedEntry("/data/a2", 2000, (trash / "a2").string())},
                                       at("2025-03-13T12:00:00Z"));
        CleanupRecord fresh = makeRecord(CleanupSource::diskMap, {movedEntry("/data/b", 4000, (trash / "b").string())});
        // append() reports a failure through its result, so the negation means it was written.
        QVERIFY(!store.append(old));
        // Turns random ids into readable names for the comparison. The lookup uses at(), which
        // throws if a record turns up that is neither of these two.
        const std::map<std::string, QString> names{{old.id.string(), "old"}, {fresh.id.string(), "new"}};

        CleanupHistoryModel model(store);
        if (Mode(mode) == Mode::loaded) {
            model.load();
            QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        }
        // Declared after the model, so that it is destroyed, and the worker released, before the
        // model goes.
        std::optional<StoreGate> gate;
        if (Mode(mode) == Mode::loadInFlight) {
            // The gate has to be queued before the load. That way the load has read nothing yet
            // when the operations below are asked for.
            gate.emplace(model);
            model.load();
        }
        // The operations are issued back to back with no wait between them, so their order on disk
        // rests entirely on the model's queueing.
        for (int op : ops) {
            switch (Op(op)) {
            case Op::append: model.record(fresh); break;
            case Op::clear: model.clear(); break;
            case Op::markOld: model.markRestored({{"/data/a1", (trash / "a1").string()}}); break;
            case Op::markNew: model.markRestored({{"/data/b", (trash / "b").string()}}); break;
            }
        }
        if (gate) {
            // Must come before waitForStore(), which would otherwise wait on a worker that is
            // itself waiting for the gate.
            gate->release();
        }
        model.waitForStore();

        // On disk.
        auto check = [&](const std::vector<CleanupRecord>& records, int64_t totalSwept, const char* where) {
            // A failing QVERIFY2 in here returns from the lambda only. The failure is recorded,
            // but the test method carries on to its next check.
            QStringList found;
            for (const CleanupRecord& record : records) {
                found << names.at(record.id.string());
                if (record.id == old.id) {
                    // Comparing the two truth values catches both a missing mark and an unwanted
                    // one.
                    QVERIFY2((record.entries[0].status == Status::restored) == oldMarked, where);
                    // No operation names a2, so marking its neighbour a1 must leave it as moved.
                    QVERIFY2(record.entries[1].status == Status::moved, where);
                }
                if (record.id == fresh.id) {
                    QVERIFY2((record.entries[0].status == Status::restored) == newMarked, where);
                }
            }
            QVERIFY2(found == expected, qPrintable(QStringLiteral("%1: %2").arg(where, found.join(','))));
            QVERIFY2(totalSwept == swept, qPrintable(QStringLiteral("%1: swept %2").arg(where).arg(totalSwept)));
        };
        check(store.loadAll(), store.loadTotals().swept, "disk");

        // In memory: after the load that was under way, or a first one now.
        if (Mode(mode) == Mode::notLoaded) {
            // Without a load, recording, clearing and marking reach the disk but leave the records
            // in memory empty.
            QVERIFY(model.records().empty());
            model.load();
        }
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        // qWait keeps the event loop running, so a queued publication would be delivered here and
        // show up in the check below.
        QTest::qWait(20); // a late publication would land now
        check(model.records(), model.totals().swept, "memory");
        // And a load now reads the same.
        QSignalSpy published(&model, &CleanupHistoryModel::historyChanged);
        model.load();
        // hasLoaded() is already true from the earlier load, so polling it would prove nothing.
        // The signal is awaited instead, with the spy in place before the load was asked for.
        QVERIFY(published.wait(5000));
        check(model.records(), model.totals().swept, "reloaded");
    }

    // Two loads in a row: the first reads the folder before another process
    // adds a record, the second after; only the second publishes.
    void aStaleLoadNeverPublishes() {
        const fs::path folder = freshFolder("stale");
        const CleanupHistoryStore store(folder.string(), 90);
        QVERIFY(!store.append(makeRecord(CleanupSource::collector, {movedEntry("/data/x", 10, "/nowhere/x")})));
        CleanupHistoryModel model(store);
        QSignalSpy published(&model, &CleanupHistoryModel::historyChanged);

        // Behind the gate the queue becomes: first load, foreign append, second load. Once
        // released, the first load finds one record and the second finds two.
        StoreGate gate(model);
        model.load();
        const CleanupRecord elsewhere = makeRecord(CleanupSource::quickClean, {movedEntry("/data/y", 20, "/nowhere/y")},
                                                   at("2025-03-15T12:00:00Z"));
        // Writes through the store directly, so the model is not told of the record, just as if
        // another process had added it. The record is captured by copy because the job runs later.
        model.runOnStore([elsewhere](const CleanupHistoryStore& s) { s.append(elsewhere); });
        model.load();
        gate.release();
        model.waitForStore();
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        QTest::qWait(20);
        // Exactly one signal: the second load's. The first load was already superseded when its
        // result came in.
        QCOMPARE(published.count(), 1);
        QCOMPARE(model.recordCount(), 2);
        QVERIFY(model.records().front().id == elsewhere.id);
        // 10 from the first record plus 20 from the one added between the loads.
        QCOMPARE(model.totals().swept, int64_t{30});
    }

    // A cleanup recorded before the log was ever loaded reaches memory with
    // the first load, the totals already counting it; one recorded after
    // shows at once. After a load a record whose Trash copies are all gone
    // cannot be put back.
    void recordingAndLoading() {
        const fs::path folder = freshFolder("record");
        const CleanupHistoryStore store(folder.string(), 90);
        test::writeFile(folder / "Trash/kept", "x");
        CleanupHistoryModel model(store);
        const CleanupRecord early = makeRecord(CleanupSource::collector, {movedEntry("/d/kept", 5, (folder / "Trash/kept").string())},
                                               at("2025-03-10T12:00:00Z"));
        const CleanupRecord gone = makeRecord(CleanupSource::collector, {movedEntry("/d/gone", 7, (folder / "Trash/gone").string())},
                                              at("2025-03-11T12:00:00Z"));
        // Recorded oldest first, yet the load is expected to return them newest first: March 11
        // before March 10.
        model.record(early);
        model.record(gone);
        QVERIFY(model.records().empty());
        model.load();
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        QCOMPARE(idsOf(model.records()), (std::vector<std::string>{gone.id.string(), early.id.string()}));
        // Both cleanups count, 5 + 7, although the copy of one is no longer in the Trash. The
        // totals do not depend on what can be put back.
        QCOMPARE(model.totals().swept, int64_t{12});
        QVERIFY(model.restorableIDs().contains(early.id));
        QVERIFY(!model.restorableIDs().contains(gone.id)); // its copy is not in the Trash

        const CleanupRecord later = makeRecord(CleanupSource::collector, {movedEntry("/d/later", 3, "/nowhere")});
        model.record(later);
        // No wait is needed: once loaded, record() updates memory before it returns. The default
        // date of March 14 puts this record in front.
        QVERIFY(model.records().front().id == later.id);
        QCOMPARE(model.totals().swept, int64_t{15});
        QVERIFY(model.restorableIDs().contains(later.id)); // no disk check for a new one

        // An empty list changes nothing; put back of more than was swept stays at 0.
        QSignalSpy changes(&model, &CleanupHistoryModel::historyChanged);
        model.markRestored({});
        QCOMPARE(changes.count(), 0);
        model.markRestored({{"/d/kept", (folder / "Trash/kept").string()}, {"/d/later", "/nowhere"}});
        QVERIFY(!model.restorableIDs().contains(early.id));
        QVERIFY(!model.restorableIDs().contains(later.id));
        // 15 - 5 - 3 = 7, which is the share of the record that was not put back.
        QCOMPARE(model.totals().swept, int64_t{7});
        // The file Trash/kept still exists, so presence on disk alone is not enough: the record's
        // only entry is already marked as restored.
        model.refreshRestorable(early.id); // nothing left to put back: stays out
        QVERIFY(!model.restorableIDs().contains(early.id));

        // Memory is emptied at once, which is why the checks run before waitForStore(). The disk
        // follows on the worker and is checked last.
        model.clear();
        QVERIFY(model.hasLoaded());
        QCOMPARE(model.recordCount(), 0);
        QVERIFY(model.totals().isEmpty());
        QVERIFY(!model.canClear());
        QCOMPARE(model.totalsText(), QStringLiteral("Nothing cleaned yet"));
        model.waitForStore();
        QVERIFY(store.loadAll().empty());
    }

    // "View Log" finds a record in memory at once, on disk within a few
    // reads, and gives up quietly on one that never comes.
    void presentingALog() {
        const fs::path folder = freshFolder("present");
        const CleanupHistoryStore store(folder.string(), 90);
        CleanupHistoryModel model(store);
        const CleanupRecord onDisk = makeRecord(CleanupSource::collector, {movedEntry("/d/a", 1, "/t/a")});
        model.record(onDisk); // not loaded: on disk only
        // The write may still be queued at this point, so the log is awaited rather than expected
        // straight away.
        model.presentLog(onDisk.id);
        QVERIFY(QTest::qWaitFor([&] { return model.hasPresentedLog(); }, 2000));
        QVERIFY(model.presentedLog()->id == onDisk.id);
        const CleanupLogView view = model.presentedLogValue().value<CleanupLogView>();
        QCOMPARE(view.entryCount(), 1);
        // Otherwise the check after the next request would still see this log.
        model.clearPresentedLog();

        model.presentLog(Uuid::random());
        // Waits out the whole retry span plus 200 ms of slack, so that the check below comes after
        // the last attempt and not between two of them.
        QTest::qWait(CleanupHistoryModel::presentAttempts * CleanupHistoryModel::presentRetryMilliseconds + 200);
        QVERIFY(!model.hasPresentedLog());

        model.load();
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        model.presentLog(QString::fromStdString(onDisk.id.string()));
        // Checked without running the event loop, so a lookup that went to the disk would fail
        // here.
        QVERIFY(model.hasPresentedLog()); // from memory, at once
    }

    // The store is pruned once per run, however often models attach.
    void attachPrunesOnce() {
        const fs::path folder = freshFolder("prune");
        const CleanupHistoryStore store(folder.string(), 90);
        // Counted back from the real clock, since this case gives the model no clock of its own.
        // At 100 days the record lies beyond the 90 the store was built with.
        const auto old = std::chrono::system_clock::now() - std::chrono::hours(24 * 100);
        QVERIFY(!store.append(makeRecord(CleanupSource::collector, {movedEntry("/d/a", 1, "/t/a")}, old)));
        CleanupHistoryModel model(store);
        model.attach(nullptr);
        model.waitForStore();
        QVERIFY(store.loadAll().empty());
        QCOMPARE(store.loadTotals().swept, int64_t{1}); // the totals outlive the records
        // Just as old as the first record, but added after the prune. It survives the second
        // attach only because that one does not prune again.
        QVERIFY(!store.append(makeRecord(CleanupSource::collector, {movedEntry("/d/b", 1, "/t/b")}, old)));
        model.attach(nullptr);
        model.waitForStore();
        QCOMPARE(store.loadAll().size(), size_t{1});
    }

    // A record file that cannot be read is said, in a short note.
    void unreadableRecordsAreNoted() {
        const fs::path folder = freshFolder("damaged");
        const CleanupHistoryStore store(folder.string(), 90);
        QVERIFY(!store.append(makeRecord(CleanupSource::collector, {movedEntry("/d/a", 1, "/t/a")})));
        test::writeFile(folder / "001700000000000-2B0F6B39-0D9B-4E8B-9D64-4C2E4D6F0A11.json", "{ not json");
        CleanupHistoryModel model(store);
        model.load();
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        // The damaged file does not stop the load: the good record beside it is still shown, and
        // the bad one appears only in the note.
        QCOMPARE(model.recordCount(), 1);
        QCOMPARE(model.loadNote(), QStringLiteral("1 logged cleanup couldn't be read."));
    }

    // A link at the history folder's place is said, and nothing is shown or
    // written through it.
    void aLinkedFolderIsNoted() {
        const fs::path target = freshFolder("elsewhere");
        const CleanupHistoryStore elsewhere(target.string(), 90);
        QVERIFY(!elsewhere.append(makeRecord(CleanupSource::collector, {movedEntry("/d/a", 1, "/t/a")})));
        const fs::path folder = target.parent_path() / "linked-history";
        // The link's name is fixed, unlike the numbered folders, and creating it throws if it
        // already exists. This case can therefore run once per scratch folder.
        fs::create_directory_symlink(target, folder);
        CleanupHistoryModel model{CleanupHistoryStore(folder.string(), 90)};
        model.load();
        QVERIFY(QTest::qWaitFor([&] { return model.hasLoaded(); }, 5000));
        QCOMPARE(model.recordCount(), 0);
        QCOMPARE(model.loadNote(),
                 QStringLiteral("The history's folder is a link to another place, so Dustmere doesn't use it."));
        model.record(makeRecord(CleanupSource::collector, {movedEntry("/d/b", 1, "/t/b")}));
        model.waitForStore();
        // Read through the real path: still just the one record, so the cleanup recorded through
        // the link was not written.
        QCOMPARE(elsewhere.loadAll().size(), size_t{1});
    }

    void dayTitles_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("title");
        // Now is 2025-03-14 10:30 in Berlin (09:30 UTC).
        QTest::newRow("start of today") << "2025-03-13T23:00:00Z" << "Today";
        // Berlin is one hour ahead of UTC here, so the local March 14 runs from 23:00 UTC on the
        // 13th to 22:59:59 UTC on the 14th.
        QTest::newRow("end of today") << "2025-03-14T22:59:59Z" << "Today";
        QTest::newRow("start of yesterday") << "2025-03-12T23:00:00Z" << "Yesterday";
        QTest::newRow("late yesterday") << "2025-03-13T22:59:00Z" << "Yesterday";
        QTest::newRow("the day before") << "2025-03-12T22:59:00Z" << "Wednesday, March 12, 2025";
        // This day lies after the clock's now, and it gets its full date like any day other than
        // today and yesterday.
        QTest::newRow("a day weeks away") << "2025-03-30T12:00:00Z" << "Sunday, March 30, 2025";
    }

    void dayTitles() {
        QFETCH(QString, day);
        QFETCH(QString, title);
        const DayClock clock{at("2025-03-14T09:30:00Z"), "Europe/Berlin"};
        QCOMPARE(cleanupDayTitle(at(day.toUtf8().constData()), clock), title);
    }

    // Records group by the local day, newest day first; each row carries
    // what its line shows.
    void rowsGroupByDay() {
        const DayClock clock{at("2025-03-14T09:30:00Z"), "Europe/Berlin"};
        // The two records are only two minutes apart, at 23:59 and 00:01 Berlin time, yet they
        // fall on different days. Grouping by UTC day would put both on March 13.
        CleanupRecord beforeMidnight = makeRecord(
            CleanupSource::collector,
            {movedEntry("/d/a", 1'000'000, "/t/a"), movedEntry("/d/b", 2'000'000, "/t/b"), movedEntry("/d/c", 0, "/t/c"),
             {"/d/e", 0, std::nullopt, Status::failed, "Permission denied", std::nullopt}},
            at("2025-03-13T22:59:00Z"));
        CleanupRecord afterMidnight = makeRecord(CleanupSource::emptyTrash, {}, at("2025-03-13T23:01:00Z"));
        // A measured 0 is not the same as no measurement, so it has to be set explicitly.
        afterMidnight.measuredFreed = 0;
        const std::vector<CleanupRecord> records{afterMidnight, beforeMidnight};
        // The restorable ids are passed in, so canPutBack follows this set and no file has to
        // exist for the case.
        const auto rows = CleanupHistoryRows::rowsOf(records, {beforeMidnight.id}, clock);
        QCOMPARE(rows.size(), size_t{2});
        QCOMPARE(rows[0].dayTitle, QStringLiteral("Today"));
        QCOMPARE(rows[0].freedText, QString()); // a measured 0 shows no figure
        QCOMPARE(rows[0].timeText, QStringLiteral("12:01\u202fAM"));
        QVERIFY(!rows[0].canPutBack);
        QCOMPARE(rows[1].dayTitle, QStringLiteral("Yesterday"));
        QCOMPARE(rows[1].sourceTitle, QStringLiteral("Collector"));
        // 1,000,000 + 2,000,000 + 0. The failed entry adds nothing to the figure, but it makes the
        // row partly done.
        QCOMPARE(rows[1].freedText, QString::fromStdString(ByteSize::string(3'000'000)));
        QVERIFY(rows[1].partlyDone);
        QVERIFY(rows[1].canPutBack);
        // The item of size 0 still counts as moved, hence three.
        QCOMPARE(rows[1].summary, QStringLiteral("Moved 3 items to the Trash \u00B7 1 failed"));
    }

    // The second line of a logged item, and the figures of a record.
    void logTexts() {
        struct Row {
            const char* name;
            Entry entry;
            QString detail;
        };
        // A stored reason or note is shown in place of the folder; without one, the folder of the
        // original path follows the status. A moved item shows where it came from, not where it
        // lies in the Trash.
        const std::vector<Row> rows{
            {"failed with a reason", {"/v/a.txt", 0, std::nullopt, Status::failed, "Permission denied", std::nullopt},
             "Failed: Permission denied"},
            {"skipped without a reason", {"/v/b.txt", 0, std::nullopt, Status::skipped, std::nullopt, std::nullopt},
             "Skipped \u00B7 /v"},
            {"moved", movedEntry("/Volumes/Data/Downloads/setup.dmg", 9, "/t/setup.dmg"),
             "Moved to the Trash \u00B7 /Volumes/Data/Downloads"},
            {"the snapshot note as stored",
             {"Local snapshots", 0, std::nullopt, Status::deleted, "Thinned 2 snapshots", std::nullopt},
             "Thinned 2 snapshots"},
            {"put back", {"/v/c", 0, "/t/c", Status::restored, std::nullopt, std::nullopt}, "Put Back \u00B7 /v"},
        };
        for (const Row& row : rows) {
            QVERIFY2(detailText(row.entry) == row.detail, row.name);
        }
        const CleanupLogEntryView zero(movedEntry("/v/zero", 0, "/t/zero"));
        QCOMPARE(zero.sizeText(), QString());
        // These two lines pick rows by position, so the failed entry must stay first and the
        // skipped one second.
        QCOMPARE(CleanupLogEntryView(rows[0].entry).tone(), QStringLiteral("red"));
        QCOMPARE(CleanupLogEntryView(rows[1].entry).tone(), QStringLiteral("orange"));

        CleanupRecord putBack = makeRecord(CleanupSource::collector, {movedEntry("/v/a", 5, "/t/a")});
        putBack.markRestored({"/v/a"});
        QCOMPARE(freedFigure(putBack), int64_t{5}); // put back items still count
        CleanupRecord emptied = makeRecord(CleanupSource::emptyTrash,
                                           {{"/t/x", 70, std::nullopt, Status::deleted, std::nullopt, std::nullopt}});
        // With no measurement, the figure falls back to the sum of the entries.
        QCOMPARE(freedFigure(emptied), int64_t{70});
        QCOMPARE(measuredLine(emptied), QString());
        emptied.measuredFreed = 0;
        // A measurement replaces that sum even when it is 0, and measuredLine() still prints it,
        // unlike the history row, which leaves a 0 out.
        QCOMPARE(freedFigure(emptied), int64_t{0});
        QCOMPARE(measuredLine(emptied),
                 QStringLiteral("Measured on disk: %1 freed").arg(QString::fromStdString(ByteSize::string(0))));
    }

    void totalsLine() {
        // Without a store there is nothing to read from disk, so the text can be checked right
        // after load() without waiting.
        CleanupHistoryModel model(std::nullopt);
        model.setDayClock([] { return DayClock{at("2025-03-14T09:30:00Z"), "UTC"}; });
        model.load();
        QCOMPARE(model.totalsText(), QStringLiteral("Nothing cleaned yet"));
        CleanupRecord emptied = makeRecord(CleanupSource::emptyTrash, {}, at("2025-03-01T10:00:00Z"));
        // Emptying the Trash counts towards the freed figure and not towards the moved one, which
        // therefore stays at 0 in the text.
        emptied.measuredFreed = 2'000'000;
        model.record(emptied);
        QCOMPARE(model.totalsText(), QStringLiteral("%1 moved to the Trash \u00B7 %2 freed \u00B7 since Mar 1, 2025")
                                         .arg(QString::fromStdString(ByteSize::string(0)),
                                              QString::fromStdString(ByteSize::string(2'000'000))));
        // Only failures: the totals stay zero, but there is something to clear.
        CleanupHistoryModel failures(std::nullopt);
        failures.load();
        failures.record(makeRecord(CleanupSource::collector,
                                   {{"/d/x", 0, std::nullopt, Status::failed, "No", std::nullopt}}));
        QCOMPARE(failures.totalsText(), QStringLiteral("Nothing cleaned yet"));
        QVERIFY(failures.canClear());
    }

    // Reveal selects the copy in the Trash while the item is logged as moved
    // and the copy is there, else the item where it was, else opens its
    // folder: only a real folder, never a link to one.
    void revealFallsBack() {
        const fs::path folder = freshFolder("reveal");
        test::writeFile(folder / "Trash/files/a.txt", "x");
        test::writeFile(folder / "docs/b.txt", "x");
        fs::create_directories(folder / "kept");
        // The link leads to a real folder, so a check that follows links would wrongly accept it.
        fs::create_symlink(folder / "kept", folder / "linked");
        using Kind = CleanupReveal::Kind;
        struct Row {
            const char* name;
            Entry entry;
            CleanupReveal expected;
        };
        const std::string trashed = (folder / "Trash/files/a.txt").string();
        // The rows step down the fallbacks. An expected value of {} means there is nothing to
        // reveal. In the first row docs/a.txt was never created, so only the Trash copy can match.
        const std::vector<Row> rows{
            {"the copy in the Trash", movedEntry((folder / "docs/a.txt").string(), 1, trashed), {Kind::selectItem, trashed}},
            {"a restored item ignores the Trash path",
             {(folder / "docs/b.txt").string(), 1, trashed, Status::restored, std::nullopt, std::nullopt},
             {Kind::selectItem, (folder / "docs/b.txt").string()}},
            {"the Trash emptied, a new file where it was",
             movedEntry((folder / "docs/b.txt").string(), 1, (folder / "Trash/files/gone").string()),
             {Kind::selectItem, (folder / "docs/b.txt").string()}},
            {"only the folder is left", movedEntry((folder / "kept/c.txt").string(), 1, "/nowhere/c"),
             {Kind::openFolder, (folder / "kept").string()}},
            {"the folder is a link", movedEntry((folder / "linked/c.txt").string(), 1, "/nowhere/c"), {}},
            {"the folder is a file", movedEntry((folder / "docs/b.txt/c").string(), 1, "/nowhere/c"), {}},
            {"nothing at all", movedEntry((folder / "gone/c.txt").string(), 1, "/nowhere/c"), {}},
        };
        for (const Row& row : rows) {
            QVERIFY2(cleanupReveal(row.entry) == row.expected, row.name);
        }
    }
};

int main(int argc, char* argv[]) {
    // Declared first, so it is also destroyed last, after the application and the test object that
    // use its folders.
    dustmere::test::TestHome home; // before Qt reads any setting or path
    scratch = home.scratch();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Created once the home is set and the session bus address is gone from the environment, so Qt
    // starts without either of the user's own. Its event loop is what the waits in the cases run.
    QGuiApplication application(argc, argv);
    CleanupHistoryTest test;
    // Returns 0 only if no case failed, which becomes the exit code of the process.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CleanupHistory.moc"
