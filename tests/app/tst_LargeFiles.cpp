// The Large & Old Files model over real scans of a fixture tree in a
// temporary home: what its defaults find, how searches follow the filter,
// the exclusions, sweeps and new scans, how superseded searches are
// dropped, the selection and the sort order, and the saved filters.
#include "AppTestSupport.h"
#include "TrashTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "files/LargeFilesModel.h"
#include "history/ScanHistoryModel.h"

#include "base/Text.h"
#include "files/StaleScore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <limits>

using namespace dustmere;
using namespace dustmere::app;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// "name" followed by the number (GCC 12 warns wrongly about "name" + text).
std::string numbered(std::string name, int number) {
    name += std::to_string(number);
    return name;
}

// Decimal megabytes, as the model's default limit is counted: 100 * MB is 100,000,000 bytes. The
// 64-bit type carries over into every product made with it.
constexpr int64_t MB = 1'000'000;
using Phase = AppModel::Phase;


// Date reads that wait while the gate holds them, as a slow disk makes them.
struct DateGate {
    // reader() captures a copy of this gate, so the tests rely on copies sharing one state: hold()
    // and release() called here must reach the reads made through the copy.
    test::CallGate calls;

    // Reads already made do not count against the hold. After 3 reads it holds from the 4th on, so
    // a search that has finished is not touched and the next one stops at its first date read.
    void hold() { calls.holdFrom(calls.calls() + 1); }
    void release() { calls.release(); }
    // How many reads wait.
    int waiting() const { return calls.holdingCount(); }
    // The read reports to the gate before it touches the disk, so a held search has no dates yet.
    // Held reads must not run on the test's own thread, which goes on handling events and later
    // calls release().
    LargeFileFinder::DateReader reader() const {
        return [calls = calls](const std::string& path) {
            calls.arrive(path);
            return LargeFileFinder::readDates(path);
        };
    }
};

// A home with a scanned folder, an application model that really scans it,
// and the model under test, shown.
//   Media/old.iso 150 MB, untouched for two years
//   Media/clip<0xFF>.mov 120 MB, untouched for 400 days (a name that is not UTF-8)
//   Media/new.mkv 200 MB, used today
//   Docs/report.pdf 30 MB, untouched for 500 days
//   Docs/link -> ../Media/old.iso
struct Fixture {
    // The order of the members matters. `defaults` is built from a path in `settings`, and `root`
    // from `home`. `large` comes after `app`, `dates`, `clockShift`, `exclusions` and `defaults`,
    // which it uses, so it is destroyed before them.
    test::TestHome home;
    QTemporaryDir settings;
    Defaults defaults = Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    ExclusionStore exclusions{std::nullopt};
    ScanHistoryModel history{std::nullopt};
    test::ScanGate scans;
    std::unique_ptr<AppModel> app;
    DateGate dates;
    std::atomic<int64_t> clockShift{0}; // seconds added to the real time
    std::unique_ptr<LargeFilesModel> large;
    const fs::path root = home.home() / "Stuff";
    // The escape ends at the dot, which is no hex digit, so the name holds the single byte 0xFF.
    // That byte occurs nowhere in valid UTF-8.
    const std::string oddName = "clip\xFF.mov";

    // With `show` false the model stays hidden, and a test can start searches itself through
    // recompute(). The files are made first, and nothing is scanned until scanned() is called.
    explicit Fixture(bool show = true) {
        test::makeAgedFile(root / "Media/old.iso", 150 * MB, 730, 730);
        test::makeAgedFile(root / "Media" / oddName, 120 * MB, 400, 400);
        test::makeAgedFile(root / "Media/new.mkv", 200 * MB, 0, 0);
        test::makeAgedFile(root / "Docs/report.pdf", 30 * MB, 500, 500);
        // The target is relative to Docs, where the link lies. It leads to a file of 150 MB, so a
        // search that followed links would list old.iso's bytes a second time; the expected lists
        // hold no such row.
        fs::create_symlink("../Media/old.iso", root / "Docs/link");
        AppModelServices services = test::servicesWithoutScans(defaults, exclusions, home.home().string());
        // Puts a scan function that can be watched in place of the one the services came with,
        // before they are moved into the application model.
        services.scan = scans.function();
        app = std::make_unique<AppModel>(&history, std::move(services));
        large = makeModel();
        large->setAppModel(app.get());
        // Comes after setAppModel(), so the model already has its source of results when it is
        // shown.
        large->setShown(show);
    }

    // Every model made here shares the fixture's settings, exclusions and date gate, so a second
    // one reads what the first has saved. The clock captures `this`, so no model may outlive the
    // fixture. `walkStep` is how long the walk of the tree may go on in one turn.
    std::unique_ptr<LargeFilesModel> makeModel(std::chrono::steady_clock::duration walkStep = 4ms) {
        return std::make_unique<LargeFilesModel>(LargeFilesModel::Services{
            .defaults = defaults,
            .exclusions = &exclusions,
            .readDates = dates.reader(),
            .clock = [this] { return std::chrono::system_clock::now() + std::chrono::seconds(clockShift.load()); },
            .walkStep = walkStep,
        });
    }

    std::string path(const std::string& relative) const { return (root / relative).string(); }

    // Starts a scan of the whole fixture tree and handles events until its results are in. False
    // means that 20 seconds were not enough.
    bool scanned() {
        app->startScan(root.string(), std::nullopt, false);
        return QTest::qWaitFor([&] { return app->phase() == Phase::results; }, 20'000);
    }
    bool searched() {
        // The search is queued behind the change that asked for it.
        QTest::qWait(1);
        // Without the wait above, loading() could still be false from before the change, and the
        // test would go on with the old items.
        return QTest::qWaitFor([&] { return !large->loading(); }, 20'000);
    }
    // Keeps the model's own order, so comparing with a written list checks the sorting as well as
    // the filter.
    std::vector<std::string> listed() const {
        std::vector<std::string> paths;
        for (const LargeFileItem& item : large->items()) {
            paths.push_back(item.url);
        }
        return paths;
    }
};

using Paths = std::vector<std::string>;

} // namespace

// Each test builds its own Fixture, so no file, setting or search carries over to the next. Tests
// that need real files scan the fixture tree; the others hand a made-up tree to recompute(), whose
// paths need not exist on disk.
class LargeFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the locale that names are compared in, so the expected orders do not depend on the
    // machine's own language.
    void initTestCase() { setNaturalOrderLocale("en_US"); }

    // Starts from untouched settings and then narrows and widens the filter. At 100 MB the files
    // of 200, 150 and 120 MB pass, largest first, and report.pdf with 30 MB does not.
    void theDefaultsFindTheLargeFilesAndAnAgeFindsTheOldOnes() {
        Fixture f;
        QCOMPARE(f.large->minSize(), int64_t(100 * MB));
        QVERIFY(!f.large->minAgeDays());
        QVERIFY(f.large->basis() == LargeFileAgeBasis::lastUsed);
        QVERIFY(f.large->packagesAsItems());
        QVERIFY(f.scanned());
        QVERIFY(f.searched());
        QCOMPARE(f.listed(), (Paths{f.path("Media/new.mkv"), f.path("Media/old.iso"), f.path("Media/" + f.oddName)}));
        // A reference into the model's list, so it is used only before the next change of the
        // filter replaces that list.
        const LargeFileItem& old = f.large->items()[1];
        QVERIFY(old.modified && old.accessed);
        // One day less than the 730 the file was aged by, which leaves room for rounding in file
        // times.
        QVERIFY(std::chrono::system_clock::now() - *old.modified > 729 * 24h);

        // new.mkv was used today and drops out; the files of 730 and 400 days stay.
        f.large->setMinAgeDays(365);
        QVERIFY(f.searched());
        QCOMPARE(f.listed(), (Paths{f.path("Media/old.iso"), f.path("Media/" + f.oddName)}));
        // The name that is not UTF-8 keeps its bytes.
        QCOMPARE(f.large->items()[1].url, f.path("Media/clip\xFF.mov"));

        // The age limit of 365 days still holds. report.pdf now passes both tests, with 30 MB
        // against 10 and 500 days against 365, and comes last as the smallest.
        f.large->setMinSize(10 * MB);
        f.large->setBasis(LargeFileAgeBasis::modified);
        QVERIFY(f.searched());
        QCOMPARE(f.listed(),
                 (Paths{f.path("Media/old.iso"), f.path("Media/" + f.oddName), f.path("Docs/report.pdf")}));
    }

    void onlyTheLastOfTwoQuickChangesIsStored() {
        Fixture f;
        QVERIFY(f.scanned());
        QVERIFY(f.searched());
        // The spies are made after the first search has ended, so they count only what the two
        // changes below cause.
        QSignalSpy itemChanges(f.large.get(), &LargeFilesModel::itemsChanged);
        QSignalSpy loadingChanges(f.large.get(), &LargeFilesModel::loadingChanged);

        f.dates.hold();
        f.large->setMinAgeDays(365);
        // The first search must be inside a date read before the filter changes again. Otherwise
        // the two changes could merge into one search, and nothing would be superseded.
        QVERIFY(QTest::qWaitFor([&] { return f.dates.waiting() > 0; }));
        QVERIFY(f.large->loading());
        f.large->setMinSize(10 * MB);
        // The second search waits too; the first, told to stop, still
        // waits for the read it began.
        QVERIFY(QTest::qWaitFor([&] { return f.dates.waiting() == 2; }));
        f.dates.release();
        QVERIFY(f.searched());

        // One change of the items for two searches: the first search's result was dropped, though
        // its read was let go as well.
        QCOMPARE(itemChanges.count(), 1);
        QCOMPARE(f.listed(),
                 (Paths{f.path("Media/old.iso"), f.path("Media/" + f.oddName), f.path("Docs/report.pdf")}));
        // True once, then false once: never false while the second ran.
        QCOMPARE(loadingChanges.count(), 2);
    }

    // Follows one model through an exclusion, a sweep and a second scan. Each step builds on the
    // state the one before it left, so their order cannot be changed.
    void exclusionsSweepsAndNewScansChangeTheResult() {
        Fixture f;
        f.large->setMinSize(10 * MB);
        QVERIFY(f.scanned());
        QVERIFY(f.searched());
        // With the limit at 10 MB all four regular files are listed; the link is not.
        QCOMPARE(f.listed().size(), size_t(4));

        f.exclusions.addFolders({f.path("Docs")});
        QVERIFY(f.searched());
        QCOMPARE(f.listed().size(), size_t(3));
        const Paths afterExclusion = f.listed();
        QVERIFY(std::find(afterExclusion.begin(), afterExclusion.end(), f.path("Docs/report.pdf")) ==
                afterExclusion.end());

        f.large->setSelection({f.path("Media/new.mkv"), f.path("Media/old.iso")});
        fs::remove(f.path("Media/new.mkv"));
        // The file is gone from the disk, but the model works from the scanned tree. This call
        // takes the path out of that tree without a new scan.
        f.app->pruneSweptNodes({f.path("Media/new.mkv")});
        QVERIFY(f.searched());
        QCOMPARE(f.listed(), (Paths{f.path("Media/old.iso"), f.path("Media/" + f.oddName)}));
        // The swept path left the selection; the other stays.
        QCOMPARE(f.large->selection(), (std::set<std::string>{f.path("Media/old.iso")}));

        test::makeAgedFile(f.root / "Media/fresh.bin", 300 * MB, 0, 0);
        // While the new scan runs there is no result: nothing is listed. The
        // scanner starts first, and a tree this small can be scanned before
        // the old list is cleared; its result is then listed straight away.
        bool listedWhileScanning = false;
        // Looks at the list at every change, since a state that lasts only a moment could slip
        // between two polls of the waits below.
        connect(f.large.get(), &LargeFilesModel::itemsChanged, this, [&] {
            listedWhileScanning = listedWhileScanning ||
                                  (f.app->phase() == Phase::scanning && !f.large->items().empty());
        });
        f.app->startScan(f.root.string(), std::nullopt, false);
        // Either the old list has been cleared or the scan is already over; waiting for the empty
        // list alone could miss it on a fast scan.
        QVERIFY(QTest::qWaitFor(
            [&] { return f.large->items().empty() || f.app->phase() == Phase::results; }));
        QVERIFY(QTest::qWaitFor([&] { return f.app->phase() == Phase::results; }, 20'000));
        QVERIFY(!listedWhileScanning);
        QVERIFY(f.searched());
        // fresh.bin leads with 300 MB. Docs is still excluded, so report.pdf stays out although
        // the new scan covers its folder.
        QCOMPARE(f.listed(),
                 (Paths{f.path("Media/fresh.bin"), f.path("Media/old.iso"), f.path("Media/" + f.oddName)}));
    }

    void aHiddenScreenSearchesNothingAndCancelsItsSearch() {
        Fixture f(false);
        QVERIFY(f.scanned());
        // Gives a search that was started wrongly the time to show itself.
        QTest::qWait(20);
        QVERIFY(f.large->items().empty());
        QVERIFY(!f.large->loading());

        f.dates.hold();
        f.large->setShown(true);
        QVERIFY(QTest::qWaitFor([&] { return f.dates.waiting() > 0; }));
        // Hides the screen while the read is still held. The release comes after it, so the search
        // ends only once it has been cancelled, and its result has to be dropped.
        f.large->setShown(false);
        f.dates.release();
        QTest::qWait(50);
        // The cancelled search stored nothing and left the indicator on.
        QVERIFY(f.large->items().empty());
        QVERIFY(f.large->loading());
        // Showing the screen again starts a fresh search, which finds the three files over the
        // default 100 MB.
        f.large->setShown(true);
        QVERIFY(f.searched());
        QCOMPARE(f.listed().size(), size_t(3));
    }

    // recompute() searches even while the model is hidden, so no scan is needed here. The file is
    // not on disk; without an age limit it is listed all the same.
    void withoutAResultTheItemsEmptyAndLoadingStays() {
        Fixture f(false);
        f.large->recompute(FileNode::makeRoot("/made/up", std::nullopt, {FileNode::makeFile("a", 200 * MB, false)}));
        QVERIFY(f.large->loading());
        QVERIFY(f.searched());
        QCOMPARE(f.listed(), Paths{"/made/up/a"});
        f.dates.hold();
        f.large->recompute(FileNode::makeRoot("/made/up", std::nullopt, {FileNode::makeFile("b", 200 * MB, false)}));
        QVERIFY(f.large->loading());
        // Takes the tree away while the search for "b" is held. The row of "a" must go at once,
        // and "b" must not turn up after the release.
        f.large->recompute(nullptr);
        QVERIFY(f.large->items().empty());
        QVERIFY(f.large->loading());
        f.dates.release();
        QTest::qWait(50);
        QVERIFY(f.large->items().empty());
    }

    void theWalkTakesStepsAndANewSearchReplacesItBetweenThem() {
        Fixture f(false);
        // A step of no length makes the walk give way as often as it can, so it is spread over
        // many turns of the event loop.
        std::unique_ptr<LargeFilesModel> large = f.makeModel(std::chrono::steady_clock::duration::zero());
        // The files below have 1,000 to 1,049 bytes, far under the default limit.
        large->setMinSize(0);
        // 40 folders of 50 files, with the root 1 + 40 + 2,000 = 2,041 nodes. File names repeat
        // from folder to folder, but their paths differ.
        auto tree = [](const std::string& root, const std::string& prefix) {
            std::vector<FileNode::Ptr> folders;
            for (int f = 0; f < 40; ++f) {
                std::vector<FileNode::Ptr> files;
                for (int i = 0; i < 50; ++i) {
                    files.push_back(FileNode::makeFile(numbered(prefix, i), 1000 + i, false));
                }
                folders.push_back(FileNode::makeFolder(numbered("f", f), false, std::move(files)));
            }
            return FileNode::makeRoot(root, std::nullopt, std::move(folders));
        };
        large->recompute(tree("/a", "a"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A step of a few dozen nodes a turn: the walk of 2,041 is under way.
        QVERIFY(large->loading());
        QVERIFY(large->items().empty());
        // Replaces a walk that has found part of its files. The 2,000 items expected below, all
        // under /b/, show that nothing of the first tree is mixed in.
        large->recompute(tree("/b", "b"));
        QVERIFY(QTest::qWaitFor([&] { return !large->loading(); }, 20'000));
        QCOMPARE(large->items().size(), size_t(2000));
        QVERIFY(std::all_of(large->items().begin(), large->items().end(),
                            [](const LargeFileItem& item) { return item.url.starts_with("/b/"); }));
    }

    void kindsHideRowsButKeepThemSelected() {
        Fixture f(false);
        const int64_t max = std::numeric_limits<int64_t>::max();
        f.large->setMinSize(0);
        // The sizes add up to the limit of the type plus 145, since max - 5 + 100 already passes
        // it. A plain sum would overflow.
        f.large->recompute(FileNode::makeRoot(
            "/r", std::nullopt,
            {FileNode::makeFile("a.mp4", max - 5, false), FileNode::makeFile("b.mp4", 100, false),
             FileNode::makeFile("c.zip", 50, false)}));
        QVERIFY(f.searched());
        QCOMPARE(f.large->visibleBytes(), qint64(max)); // held at the limit
        f.large->setSelection({"/r/a.mp4", "/r/c.zip"});
        // Hides both films and leaves c.zip with its 50 bytes. a.mp4 stays selected, so the
        // selection counts 2 while only one selected item is visible.
        f.large->setKinds({LargeFileKindGroup::archives});
        QCOMPARE(f.large->visibleCount(), 1);
        QCOMPARE(f.large->visibleBytes(), qint64(50));
        QCOMPARE(f.large->selectionCount(), 2);
        const std::vector<LargeFileItem> selected = f.large->selectedVisibleItems();
        QCOMPARE(selected.size(), size_t(1));
        QCOMPARE(selected[0].url, std::string("/r/c.zip"));
    }

    void sortingByStalenessReadsTheClockOnce() {
        // A clock that jumps a hundred days at every reading: compared
        // with a fresh "now" each time, these items would change places
        // in the middle of the sort.
        Fixture f(false);
        std::vector<FileNode::Ptr> files;
        for (int i = 0; i < 300; ++i) {
            files.push_back(FileNode::makeFile(numbered("f", i), 10 * MB, false));
        }
        std::atomic<int> readings{0};
        const TimePoint start = std::chrono::system_clock::now();
        LargeFilesModel large(LargeFilesModel::Services{
            .defaults = f.defaults,
            .exclusions = &f.exclusions,
            .readDates =
                [start](const std::string& path) {
                    // Undated, or last used 0 to 299 days before the start.
                    const int n = std::stoi(path.substr(path.rfind('f') + 1));
                    // Every third file, 0, 3, 6 and so on, has no dates at all, so the sort also
                    // has to place undated items among dated ones.
                    return n % 3 == 0 ? LargeFileDates{} : LargeFileDates{start - n * 24h, std::nullopt};
                },
            .clock = [&] { return start + readings++ * 100 * 24h; },
        });
        large.setMinSize(0);
        large.recompute(FileNode::makeRoot("/r", std::nullopt, files));
        QVERIFY(QTest::qWaitFor([&] { return !large.loading(); }));
        // Taken after the search has ended, so the sort is the only thing that can raise the count
        // from here on.
        const int before = readings.load();
        large.setSortOrder({{LargeFileSortField::staleScore, false}});
        QCOMPARE(readings.load(), before + 1);
        // The time the sort saw: the clock returns its count from before the increase. If `before`
        // is 2, that is the start plus 200 days.
        const TimePoint now = start + before * 100 * 24h;
        const std::vector<LargeFileItem>& items = large.items();
        QCOMPARE(items.size(), size_t(300));
        // Scores must fall from one item to the next, and equal scores are ordered by path, byte
        // by byte: "/r/f10" comes before "/r/f9". No two paths are equal, so exactly one order
        // passes.
        for (size_t i = 1; i < items.size(); ++i) {
            const int previous = StaleScore::score(items[i - 1], now);
            const int score = StaleScore::score(items[i], now);
            QVERIFY2(previous > score || (previous == score && items[i - 1].url < items[i].url),
                     qPrintable(QString::number(i)));
        }
    }

    void storesTheResultInTheCurrentOrder() {
        Fixture f(false);
        f.large->setMinSize(0);
        // Set before there are any items, so the search itself has to put its result in this
        // order.
        f.large->setSortOrder({{LargeFileSortField::name, true}});
        f.large->recompute(FileNode::makeRoot(
            "/r", std::nullopt,
            {FileNode::makeFile("b10", 5, false), FileNode::makeFile("B9", 50, false), FileNode::makeFile("a", 1, false)}));
        QVERIFY(f.searched());
        // Digits compare as numbers and case does not decide: 9 comes before 10. By plain bytes B9
        // would come first, and by size the order would be B9, b10, a.
        QCOMPARE(f.listed(), (Paths{"/r/a", "/r/B9", "/r/b10"}));
    }

    void savesFiltersAndReadsThemBack() {
        Fixture f(false);
        f.large->setMinSize(-5);
        f.large->setMinAgeDays(90);
        f.large->setKinds({LargeFileKindGroup::video});
        f.large->saveCurrentFilter(QStringLiteral("  Old films \n"));
        QCOMPARE(f.large->savedFilterNames(), QStringList{QStringLiteral("Old films")});
        // A copy, not a reference, because the list changes below and the old id is compared
        // later.
        const SavedLargeFileFilter saved = f.large->savedFilters()[0];
        // The minimum of -5 was raised to 0.
        QCOMPARE(saved.minSize, int64_t(0));
        // The length of a UUID as text without braces: 32 hex digits and 4 hyphens.
        QCOMPARE(saved.id.size(), size_t(36));

        // A blank name changes and writes nothing.
        const QVariant stored = f.defaults.value(LargeFilesModel::filtersKey);
        f.large->saveCurrentFilter(QStringLiteral(" \t\n "));
        QCOMPARE(f.defaults.value(LargeFilesModel::filtersKey), stored);
        QCOMPARE(f.large->savedFilters().size(), size_t(1));

        // "Other" is saved without an age limit, to see below that "none" survives being stored
        // and does not come back as a number of days.
        f.large->setMinAgeDays(std::nullopt);
        f.large->saveCurrentFilter(QStringLiteral("Other"));
        f.large->setMinSize(7);
        // A name that is taken replaces its filter. The new one goes to the end of the list and
        // gets an id of its own.
        f.large->saveCurrentFilter(QStringLiteral("Old films"));
        QCOMPARE(f.large->savedFilterNames(), (QStringList{QStringLiteral("Other"), QStringLiteral("Old films")}));
        QVERIFY(f.large->savedFilters()[1].id != saved.id);
        QCOMPARE(f.large->savedFilters()[1].minSize, int64_t(7));

        // Read back by a model of the next run.
        std::unique_ptr<LargeFilesModel> next = f.makeModel();
        QCOMPARE(next->savedFilters(), f.large->savedFilters());
        QVERIFY(!next->savedFilters()[0].minAgeDays);

        // Applying keeps the bundle setting; deleting writes even when nothing goes.
        next->setPackagesAsItems(false);
        // Old films: a minimum of 7 bytes, and video only.
        next->applyFilter(f.large->savedFilters()[1]);
        QCOMPARE(next->minSize(), int64_t(7));
        QCOMPARE(next->kinds(), std::set<LargeFileKindGroup>{LargeFileKindGroup::video});
        QVERIFY(!next->packagesAsItems());
        // Presets count from 0. This one sets 1 GB and a year, and clears the kinds the filter
        // before it had set.
        next->applyPreset(2);
        QCOMPARE(next->minSize(), int64_t(1'000'000'000));
        QCOMPARE(next->minAgeDays(), std::optional<int64_t>(365));
        QVERIFY(next->kinds().empty());
        // Empties the stored value, so that finding the key again proves the next call wrote it.
        f.defaults.remove(LargeFilesModel::filtersKey);
        next->deleteSavedFilter(QStringLiteral("no such id"));
        QVERIFY(f.defaults.contains(LargeFilesModel::filtersKey));
        // The first filter is "Other", so "Old films" is left.
        next->deleteSavedFilter(QString::fromStdString(next->savedFilters()[0].id));
        QCOMPARE(next->savedFilterNames(), QStringList{QStringLiteral("Old films")});
    }

    void aBadStoredElementIsKeptAndCopiedBeforeTheFirstWrite() {
        Fixture f(false);
        // Well-formed JSON with the same fields as the good element, but with a kind the model
        // does not take. Only this element is passed over, not the whole list.
        const std::string bad = R"({"basis":"lastUsed","id":"B","kinds":["films"],"minSize":1,"name":"Bad"})";
        const std::string value =
            R"([{"basis":"lastUsed","id":"A","kinds":[],"minSize":5,"name":"Good"},)" + bad + "]";
        f.defaults.setJsonText(LargeFilesModel::filtersKey, value);
        std::unique_ptr<LargeFilesModel> large = f.makeModel();
        QCOMPARE(large->savedFilterNames(), QStringList{QStringLiteral("Good")});

        large->saveCurrentFilter(QStringLiteral("New"));
        const nlohmann::json written = nlohmann::json::parse(*f.defaults.jsonText(LargeFilesModel::filtersKey));
        // Good, New and the element that could not be read, which is written back after the
        // readable ones.
        QCOMPARE(written.size(), size_t(3));
        QVERIFY(written[0]["name"] == "Good");
        QVERIFY(written[1]["name"] == "New");
        // Compares parsed values, so spacing and the order of the keys do not matter here; the
        // copy below must match the old text exactly.
        QVERIFY(written[2] == nlohmann::json::parse(bad));
        QCOMPARE(f.defaults.jsonText(StoredSettingsValue::damagedKey(LargeFilesModel::filtersKey)), value);
    }

    // Here nothing of the value can be kept as an element, so the new list holds only the new
    // filter and the old text survives in the copy alone.
    void aValueThatIsNoJsonIsCopiedAndReplaced() {
        Fixture f(false);
        f.defaults.setJsonText(LargeFilesModel::filtersKey, "not json [");
        std::unique_ptr<LargeFilesModel> large = f.makeModel();
        QVERIFY(large->savedFilters().empty());
        // Reading alone leaves the stored text as it was; the first save is what copies and
        // replaces it.
        QCOMPARE(f.defaults.jsonText(LargeFilesModel::filtersKey), std::optional<std::string>("not json ["));
        large->saveCurrentFilter(QStringLiteral("Only"));
        const nlohmann::json written = nlohmann::json::parse(*f.defaults.jsonText(LargeFilesModel::filtersKey));
        QCOMPARE(written.size(), size_t(1));
        QVERIFY(written[0]["name"] == "Only");
        QCOMPARE(f.defaults.jsonText(StoredSettingsValue::damagedKey(LargeFilesModel::filtersKey)),
                 std::optional<std::string>("not json ["));
    }
};

// Makes the main() that runs each private slot as a test. The .moc include after it has to stay,
// as the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(LargeFilesTest)
#include "tst_LargeFiles.moc"
