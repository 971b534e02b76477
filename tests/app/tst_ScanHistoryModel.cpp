// ScanHistoryModel over a store in a temporary folder: the default
// baseline, saves that fail, results made stale by a newer operation, and
// baselines chosen by the user.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "history/ScanHistoryModel.h"

#include "base/StoreFolder.h"
#include "base/StoreLock.h"

#include <QGuiApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Runs the scan history model against a real store on disk and checks what it shows after each
// operation. Each test but the last builds its own Fixture, puts earlier scans there directly
// through the store, then hands the model a new summary or a choice of baseline. Saving and
// reading finish in the background, so a test waits for loading to drop before it looks at a
// result. A store lock or the read gate holds such work back where a test needs operations to
// overlap in a fixed order.
TimePoint at(int64_t milliseconds) { return *timePointFromMilliseconds(milliseconds); }

// Sets only the folder, date and total, leaving the rest at its defaults, so two calls with the
// same arguments compare equal. The date must be one that timePointFromMilliseconds accepts,
// because at() dereferences its result unchecked.
ScanSummary summary(const std::string& root, int64_t milliseconds, int64_t total = 1000) {
    ScanSummary made;
    made.rootPath = root;
    made.date = at(milliseconds);
    made.totalSize = total;
    return made;
}

// Member order matters: the directory is derived from the temporary folder, and the model is built
// from the store and the gate's read function. Destruction runs in reverse, so the model goes
// first and the folder is deleted last.
struct Fixture {
    QTemporaryDir folder;
    std::string directory = folder.filePath(QStringLiteral("history")).toStdString();
    ScanHistoryStore store{directory, 10};
    test::ReadGate reads;
    ScanHistoryModel model{store, reads.function()};
    const std::string root = "/data/Projects";

    // Records and waits for the result.
    bool recorded(const ScanSummary& made) {
        model.record(made);
        // record() raises loading before it returns, so this cannot succeed before the work has
        // begun. It turns false after ten seconds, which is why callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return !model.loading(); }, 10'000);
    }

    // The date of the older scan that the comparison shown starts from.
    std::optional<TimePoint> comparedWith() const {
        return model.comparison() ? std::optional<TimePoint>(model.comparison()->older.date) : std::nullopt;
    }
};

} // namespace

class ScanHistoryModelTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstScanHasNothingToCompareWith() {
        Fixture f;
        QVERIFY(f.recorded(summary(f.root, 1'000'000)));
        QCOMPARE(f.model.current(), std::optional<ScanSummary>(summary(f.root, 1'000'000)));
        QVERIFY(f.model.previous().empty());
        QVERIFY(!f.model.baselineID());
        QVERIFY(!f.model.comparison());
        QVERIFY(!f.model.errorMessage());
        // The new scan did reach the store, so the empty list above means the model leaves it out,
        // not that nothing was saved.
        QCOMPARE(f.store.entries(f.root).size(), size_t(1));
    }

    void theNewestEarlierScanOfTheFolderIsTheBaseline() {
        Fixture f;
        const ScanHistoryEntry first = f.store.save(summary(f.root, 1'000'000));
        QVERIFY(f.recorded(summary(f.root, 2'000'000, 5000)));
        // The scan just saved is not among the earlier ones.
        QCOMPARE(f.model.previous(), std::vector<ScanHistoryEntry>{first});
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(first.url));
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        QCOMPARE(f.model.comparison()->newer.totalSize, int64_t(5000));
        // The totals differ by only 5000 - 1000 = 4000, far below this threshold, yet a comparison
        // is still made.
        QCOMPARE(f.model.comparison()->minDelta, int64_t(10'000'000));
        QCOMPARE(f.model.baselineURL().toLocalFile().toStdString(), first.url);
    }

    // Going down the list from the newest, 2,000,000 is not earlier than the new scan, 1,800,000
    // belongs to another folder and 1,500,000 cannot be parsed, which leaves 1,000,000 as the
    // baseline.
    void theBaselineIsStrictlyEarlierReadableAndOfTheExactFolder() {
        Fixture f;
        const ScanHistoryEntry oldest = f.store.save(summary(f.root, 1'000'000));
        const ScanHistoryEntry unreadable = f.store.save(summary(f.root, 1'500'000));
        // Truncating keeps the file under its name, so the entry is still listed and fails only
        // when read. The temporary stream closes at the end of the statement, so the damage is on
        // disk before the model looks.
        std::ofstream(unreadable.url, std::ios::trunc) << "{ not a summary";
        const ScanHistoryEntry sameDate = f.store.save(summary(f.root, 2'000'000));
        const ScanHistoryEntry later = f.store.save(summary(f.root, 3'000'000)); // the clock was set back
        // A summary of /data/projects, kept in this folder's history: on
        // Linux another folder, never a baseline of this one.
        const ScanHistoryEntry otherCase = [&] {
            // Saved through a separate store first, then moved under its own file name next to
            // this folder's entries.
            ScanHistoryStore elsewhere(f.directory + "-other", 10);
            const ScanHistoryEntry saved = elsewhere.save(summary("/data/projects", 1'800'000));
            const std::string moved = fs::path(oldest.url).parent_path() / fs::path(saved.url).filename();
            fs::rename(saved.url, moved);
            return ScanHistoryEntry{moved, saved.date};
        }();

        QVERIFY(f.recorded(summary(f.root, 2'000'000)));
        // Listed newest first, without the one dated after the new scan.
        QCOMPARE(f.model.previous(), (std::vector<ScanHistoryEntry>{sameDate, otherCase, unreadable, oldest}));
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(oldest.url));
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        QVERIFY(!f.model.errorMessage()); // the unreadable one was passed over in silence
        QVERIFY(std::find(f.model.previous().begin(), f.model.previous().end(), later) == f.model.previous().end());
    }

    void aSaveFailureKeepsTheComparison() {
        Fixture f;
        const ScanHistoryEntry first = f.store.save(summary(f.root, 1'000'000));
        // A folder where the history's lock file belongs: saving fails,
        // listing and reading still work.
        const fs::path lock = fs::path(f.directory) / StoreLock::fileName;
        // The earlier save may have left a lock file, and a directory cannot be created over it;
        // remove() accepts a missing file.
        fs::remove(lock);
        fs::create_directory(lock);

        QVERIFY(f.recorded(summary(f.root, 2'000'000)));
        QVERIFY(f.model.errorMessage());
        QVERIFY2(f.model.errorMessage()->startsWith(QStringLiteral("Couldn't save this scan's summary: ")),
                 qPrintable(*f.model.errorMessage()));
        QCOMPARE(f.model.current()->date, at(2'000'000));
        QCOMPARE(f.model.previous(), std::vector<ScanHistoryEntry>{first});
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(first.url));
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        // The failed save added no entry.
        QCOMPARE(f.store.entries(f.root).size(), size_t(1));
    }

    void aResultMadeStaleByANewScanIsDropped() {
        Fixture f;
        f.store.save(summary(f.root, 1'000'000));
        QSignalSpy previous(&f.model, &ScanHistoryModel::previousChanged);
        QSignalSpy comparisons(&f.model, &ScanHistoryModel::comparisonChanged);
        {
            std::error_code error;
            const std::optional<StoreFolder> folder = StoreFolder::open(f.directory, false, error);
            QVERIFY(folder);
            // Held until the end of this block, so beginScan() surely comes while the save is
            // still pending. Without the lock the result could arrive first and would not be
            // stale.
            StoreLock busy(*folder); // the save waits for it
            f.model.record(summary(f.root, 2'000'000));
            QVERIFY(f.model.loading());
            f.model.beginScan();
            QVERIFY(!f.model.loading());
        }
        // The save still writes its file…
        QTRY_COMPARE(f.store.entries(f.root).size(), size_t(2));
        // Runs the event loop a little longer so that a late result has time to arrive; otherwise
        // the checks below could pass too early.
        QTest::qWait(50);
        // …but what it found is dropped.
        QVERIFY(!f.model.current());
        QVERIFY(f.model.previous().empty());
        QVERIFY(!f.model.baselineID());
        QVERIFY(!f.model.comparison());
        QVERIFY(!f.model.errorMessage());
        QVERIFY(!f.model.loading());
        // Nothing was shown before beginScan() either, so neither signal has a reason to fire.
        QCOMPARE(previous.count(), 0);
        QCOMPARE(comparisons.count(), 0);
    }

    void twoQuickBaselineChoicesApplyOnlyTheSecond() {
        Fixture f;
        const ScanHistoryEntry e1 = f.store.save(summary(f.root, 1'000'000));
        const ScanHistoryEntry e2 = f.store.save(summary(f.root, 2'000'000));
        const ScanHistoryEntry e3 = f.store.save(summary(f.root, 3'000'000));
        QVERIFY(f.recorded(summary(f.root, 4'000'000)));
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(e3.url));

        // The first choice finishes last.
        f.reads.hold(e2.url);
        f.model.selectBaseline(e2.url);
        QVERIFY(f.model.loading());
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(3'000'000))); // shown while it loads
        // Once the read is waiting at the gate, the second choice is certain to overtake it.
        QTRY_VERIFY(f.reads.waiting(e2.url));
        f.model.selectBaseline(e1.url);
        // Loading follows the latest choice alone: it ends here although the read of e2 is still
        // held.
        QTRY_VERIFY(!f.model.loading());
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        f.reads.release(e2.url);
        QTRY_VERIFY(!f.reads.waiting(e2.url));
        QTest::qWait(50);
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(e1.url));

        // The first choice finishes first.
        f.reads.hold(e3.url);
        f.model.selectBaseline(e2.url);
        f.model.selectBaseline(e3.url);
        QTRY_VERIFY(f.reads.waiting(e3.url));
        QTest::qWait(50); // e2's comparison has come back by now, and was dropped
        // Had e2's result been applied, this would be 2,000,000; e1's comparison stays until e3 is
        // read.
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(1'000'000)));
        QVERIFY(f.model.loading());
        f.reads.release(e3.url);
        QTRY_VERIFY(!f.model.loading());
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(3'000'000)));
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(e3.url));
        QVERIFY(!f.model.errorMessage());
    }

    void aChosenScanThatCannotBeReadSaysWhichAndKeepsTheChoice() {
        Fixture f;
        const ScanHistoryEntry e1 = f.store.save(summary(f.root, 1'000'000));
        const ScanHistoryEntry e2 = f.store.save(summary(f.root, 2'000'000));
        QVERIFY(f.recorded(summary(f.root, 3'000'000)));
        // The model's list still contains the entry, so the choice is accepted and the failure
        // comes from reading it.
        fs::remove(e1.url); // the history was cleared meanwhile

        f.model.selectBaseline(e1.url);
        QTRY_VERIFY(!f.model.loading());
        // The comparison with e2, the default baseline, is withdrawn so that it is not shown under
        // the newly chosen e1.
        QVERIFY(!f.model.comparison());
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(e1.url));
        // The date is formatted through the default locale, as the message depends on it. Only the
        // beginning is compared, leaving the reason after the colon open.
        const QString expected = QStringLiteral("Couldn't read the scan from ") +
                                 QLocale().toString(QDateTime::fromMSecsSinceEpoch(1'000'000), QLocale::ShortFormat) +
                                 QStringLiteral(": ");
        QVERIFY(f.model.errorMessage());
        QVERIFY2(f.model.errorMessage()->startsWith(expected), qPrintable(*f.model.errorMessage()));

        // A readable choice brings a comparison back; the message stays.
        f.model.selectBaseline(e2.url);
        QTRY_VERIFY(!f.model.loading());
        QCOMPARE(f.comparedWith(), std::optional<TimePoint>(at(2'000'000)));
        QVERIFY(f.model.errorMessage());
    }

    void aChoiceOutsideTheListOrWithoutAScanChangesNothing() {
        Fixture f;
        const ScanHistoryEntry e1 = f.store.save(summary(f.root, 1'000'000));
        QSignalSpy loading(&f.model, &ScanHistoryModel::loadingChanged);
        f.model.selectBaseline(e1.url); // no scan shown yet
        QVERIFY(!f.model.baselineID());
        QVERIFY(f.recorded(summary(f.root, 2'000'000)));
        // Drops the signals caused by recording, so the counts below belong to the two refused
        // choices.
        loading.clear();
        QSignalSpy baselines(&f.model, &ScanHistoryModel::baselineChanged);
        f.model.selectBaseline(f.directory + "/elsewhere/000001000000000-abcdef12.json");
        f.model.selectBaseline(QUrl(QStringLiteral("https://example.com/x.json")));
        QCOMPARE(baselines.count(), 0);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(f.model.baselineID(), std::optional<std::string>(e1.url));

        // Chosen from QML, by the entry's URL.
        const QVariantList previous = f.model.previousValues();
        QCOMPARE(previous.size(), 1);
        // The single entry is already the baseline, yet choosing it again starts a new read.
        f.model.selectBaseline(previous.front().toMap().value(QStringLiteral("url")).toUrl());
        QVERIFY(f.model.loading());
        QTRY_VERIFY(!f.model.loading());
    }

    void beginScanForgetsAllButTheSwitch() {
        Fixture f;
        f.store.save(summary(f.root, 1'000'000));
        QVERIFY(f.recorded(summary(f.root, 2'000'000)));
        // The switch starts out true, so only false can show that beginScan() leaves it alone.
        f.model.setDeepestOnly(false);
        QVERIFY(f.model.comparison());
        f.model.beginScan();
        QVERIFY(!f.model.current());
        QVERIFY(f.model.previous().empty());
        QVERIFY(!f.model.baselineID());
        QVERIFY(!f.model.comparison());
        QVERIFY(!f.model.loading());
        QVERIFY(!f.model.deepestOnly());
    }

    void withoutAStoreOnlyTheSummaryIsShown() {
        ScanHistoryModel model(std::nullopt);
        QVERIFY(model.deepestOnly());
        QSignalSpy loading(&model, &ScanHistoryModel::loadingChanged);
        // With no store there is nothing to wait for: the summary is current as soon as record()
        // returns, and loading is never signalled.
        model.record(summary("/data/x", 1'000'000));
        QVERIFY(model.current());
        QVERIFY(!model.loading());
        QCOMPARE(loading.count(), 0);
        QTest::qWait(20);
        QVERIFY(!model.comparison());
        QVERIFY(model.previous().empty());
    }
};

int main(int argc, char* argv[]) {
    // Set up before the application object and destroyed after it, so the test home is in place
    // for Qt's whole lifetime.
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    ScanHistoryModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScanHistoryModel.moc"
