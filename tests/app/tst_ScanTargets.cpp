// ScanTargetsModel over a scan history in a temporary folder: the recent
// and starred folders it reads, reloads that overlap, starring up to the
// limit, removing from the recent list until a newer scan, and stored
// settings that are partly damaged.
#include "TestHome.h"

#include "core/StoredSettingsValue.h"
#include "map/ScanTargetsModel.h"

#include "base/Paths.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Set by main() before any test runs, since each Fixture makes its own folder below it.
fs::path scratchFolder;

// (Not `"f" + std::to_string(i)`: g++ 12 warns wrongly about that.)
std::string numbered(std::string_view prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// The conversion's result is dereferenced unchecked, so pass only milliseconds that it can
// convert. 1'005'000 stands for 1005 seconds.
TimePoint at(int64_t milliseconds) { return *timePointFromMilliseconds(milliseconds); }

// Loads that the test can hold after they have read the disk, so that their
// (by then stale) result comes back when the test says.
class LoadGate {
public:
    // The state is shared with the functions that function() hands out, so a load still waiting on
    // another thread keeps the lock and condition alive even if the gate itself is gone.
    LoadGate() : state_(std::make_shared<State>()) {}

    // The next load waits, with what it read, until release().
    void holdNext() {
        // The flag is used up by the first load that gets as far as checking it. Loads after that
        // one pass straight through, which lets a later reload overtake the held one.
        std::lock_guard guard(state_->lock);
        state_->holdNext = true;
    }
    void release() {
        {
            std::lock_guard guard(state_->lock);
            // Set under the lock, so that a load between testing the condition and going to sleep
            // cannot miss it. Nothing sets it back to false: a gate can hold back one load, and a
            // second holdNext() would find the wait already over.
            state_->released = true;
        }
        state_->changed.notify_all();
    }
    bool holding() const {
        std::lock_guard guard(state_->lock);
        return state_->holding;
    }
    int loads() const { return state_->loads; }

    ScanTargetsModel::LoadFunction function() const {
        return [state = state_](const ScanHistoryStore& store, const ScanTargetsModel::Dismissals& dismissed,
                                const StarredTargets& list) {
            // Counted on entry, before the disk is read, so a load that is still held is already
            // included in loads().
            ++state->loads;
            // The disk is read before the hold and outside the lock. The result is therefore fixed
            // by the time the load waits, and scans saved during the wait are not in it.
            ScanTargetsModel::Loaded loaded = ScanTargetsModel::load(store, dismissed, list);
            std::unique_lock guard(state->lock);
            if (state->holdNext) {
                state->holdNext = false;
                state->holding = true;
                // Waiting gives up the lock, so the test thread can call holding() and release()
                // meanwhile. The condition also covers a release() that came before the wait
                // began.
                state->changed.wait(guard, [&] { return state->released; });
                // Once this is false the load is about to return. Its result has yet to reach the
                // model, so a test that sees !holding() must still allow time for that.
                state->holding = false;
            }
            return loaded;
        };
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        bool holdNext = false;
        bool holding = false;
        bool released = false;
        std::atomic<int> loads = 0;
    };
    std::shared_ptr<State> state_;
};

// The order of the members matters: the folder comes first because the settings and the history
// are placed in it, and the model comes last so that it is destroyed before the settings, the
// store and the beep counter it was given.
struct Fixture {
    QTemporaryDir folder;
    Defaults defaults = Defaults::atFile(folder.filePath(QStringLiteral("settings.ini")));
    ScanHistoryStore store{folder.filePath(QStringLiteral("history")).toStdString(), 10};
    LoadGate loads;
    int beeps = 0;
    fs::path disk; // folders that exist
    std::unique_ptr<ScanTargetsModel> model;

    Fixture() {
        // Shared by all fixtures, so that each gets a folder of its own (case-1, case-2 and so on)
        // and finds nothing left by an earlier test.
        static int counter = 0;
        disk = scratchFolder / (numbered("case-", ++counter));
        fs::create_directories(disk);
        start();
    }

    // (Re)starts the model on the same settings, as a new launch does.
    void start() {
        // Synced first because the new model is constructed before the assignment destroys the old
        // one: whatever it is to find in the settings must be there by then.
        defaults.sync();
        // The beep function holds this fixture's address, so a Fixture must stay where it was
        // made. The gate's state carries over too: loads() goes on counting across restarts.
        model = std::make_unique<ScanTargetsModel>(
            ScanTargetsModel::Services{defaults, store, [this] { ++beeps; }, loads.function()});
    }

    // With `exists` false the path is only put together and nothing is created, which is how the
    // tests get a folder that is gone.
    std::string folderPath(const std::string& name, bool exists = true) const {
        const fs::path path = disk / name;
        if (exists) {
            fs::create_directories(path);
        }
        return path.string();
    }

    void saveScan(const std::string& root, int64_t milliseconds, int64_t totalSize) {
        ScanSummary summary;
        summary.rootPath = root;
        summary.date = at(milliseconds);
        summary.totalSize = totalSize;
        store.save(summary);
    }

    // Reloads and waits until the result is applied.
    bool reloaded() {
        // wait() counts signals that arrive while it runs the event loop, so this relies on the
        // result being applied later, not inside reload(). It gives false if nothing arrives
        // within ten seconds.
        QSignalSpy applied(model.get(), &ScanTargetsModel::recentChanged);
        model->reload();
        return applied.wait(10'000);
    }

    bool lists(const std::string& root) const {
        const std::vector<std::string> roots = recentRoots();
        return std::find(roots.begin(), roots.end(), root) != roots.end();
    }

    std::vector<std::string> recentRoots() const {
        std::vector<std::string> roots;
        for (const RecentScanTarget& target : model->recent()) {
            roots.push_back(target.rootPath);
        }
        return roots;
    }
};

} // namespace

// Each test builds its own Fixture, so settings, history and folders start out empty and no test
// depends on another having run.
class ScanTargetsTest : public QObject {
    Q_OBJECT

private slots:
    void aReloadReadsTheRecentAndStarredFolders() {
        Fixture f;
        const std::string photos = f.folderPath("Photos");
        const std::string gone = f.folderPath("Gone", false);
        const std::string starredGone = f.folderPath("Starred Gone", false);
        // Two scans of one folder make one entry: the newer gives its size, 250, and the older the
        // previous total, 100. Gone was scanned last and so comes first in the list.
        f.saveScan(photos, 1'000'000, 100);
        f.saveScan(photos, 2'000'000, 250);
        f.saveScan(gone, 3'000'000, 70);
        f.model->star(photos);
        f.model->star(starredGone);
        QVERIFY(f.reloaded());

        QCOMPARE(f.recentRoots(), (std::vector<std::string>{gone, photos}));
        const RecentScanTarget& second = f.model->recent()[1];
        QCOMPARE(second.totalSize, int64_t(250));
        QCOMPARE(second.previousTotal, std::optional<int64_t>(100));
        // The starred folder that does not exist is absent here: the set covers the recent list,
        // and a starred entry carries its own flag for existing.
        QCOMPARE(f.model->missing(), (std::set<std::string>{gone}));

        const std::vector<ScanTargetsModel::Starred> starred = f.model->starred();
        QCOMPARE(starred.size(), size_t(2));
        QCOMPARE(starred[0], (ScanTargetsModel::Starred{photos, QStringLiteral("Photos"), true, 250}));
        QCOMPARE(starred[1], (ScanTargetsModel::Starred{starredGone, QStringLiteral("Starred Gone"), false, {}}));

        // What a card shows.
        const QVariantList cards = f.model->recentValues();
        const RecentTarget card = cards[1].value<RecentTarget>();
        QCOMPARE(card.name, QStringLiteral("Photos"));
        QVERIFY(card.isStarred);
        QVERIFY(!card.isMissing);
        QCOMPARE(card.changeValue(), qint64(150));
        QVERIFY(cards[0].value<RecentTarget>().isMissing);
    }

    void twoQuickReloadsApplyOnlyTheSecond() {
        Fixture f;
        const std::string first = f.folderPath("First");
        const std::string later = f.folderPath("Later");
        f.saveScan(first, 1'000'000, 10);

        f.loads.holdNext();
        f.model->reload();
        // Without this wait the first load might read the history after Later is saved. Its result
        // would then equal the second one, and the test would prove nothing.
        QTRY_VERIFY(f.loads.holding()); // it has read the history: First only
        f.saveScan(later, 2'000'000, 20);
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{later, first}));

        // Made after the second result was applied, so that any signal it counts could come only
        // from the held load.
        QSignalSpy applied(f.model.get(), &ScanTargetsModel::recentChanged);
        f.loads.release();
        QTRY_VERIFY(!f.loads.holding());
        QTest::qWait(50); // the stale result would land now
        QCOMPARE(applied.count(), 0);
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{later, first}));
    }

    void theTwentyFifthStarIsRefusedWithABeep() {
        Fixture f;
        for (int i = 0; i < 24; ++i) {
            // Starring does not need the folder to exist. f0 to f23 fill the list exactly to its
            // limit of 24.
            f.model->star(f.folderPath(numbered("f", i), false));
        }
        QCOMPARE(f.model->list().paths.size(), size_t(24));
        QCOMPARE(f.beeps, 0);

        // The same folder written otherwise is starred already: no beep.
        f.model->star(f.folderPath("f3", false) + "/");
        QCOMPARE(f.beeps, 0);

        f.model->star(f.folderPath("f24", false));
        QCOMPARE(f.beeps, 1);
        QCOMPARE(f.model->list().paths.size(), size_t(24));
        QCOMPARE(f.model->starred().size(), size_t(24));
        QVERIFY(!f.model->isStarred(f.folderPath("f24", false)));
        // A restart reads the list from the settings, which shows that the refused star was not
        // stored either.
        f.start();
        QCOMPARE(f.model->list().paths.size(), size_t(24));
    }

    void aStarShowsAtOnceAndUnstarringDoesNotReload() {
        Fixture f;
        const std::string photos = f.folderPath("Photos");
        f.saveScan(photos, 1'000'000, 500);
        // Gives the model the size of Photos before it is starred. The star's own reload is held
        // below, so the 500 expected at once must come from what was loaded here.
        QVERIFY(f.reloaded());

        f.loads.holdNext(); // the star's reload
        f.model->star(photos);
        QCOMPARE(f.model->starred().size(), size_t(1));
        QCOMPARE(f.model->starred().front(), (ScanTargetsModel::Starred{photos, QStringLiteral("Photos"), true, 500}));
        QVERIFY(f.model->isStarred(photos + "/"));
        QTRY_VERIFY(f.loads.holding());
        f.loads.release();
        QTRY_VERIFY(!f.loads.holding());
        // Taken after the star's reload has come through, so that the count can change only
        // through a reload caused by unstarring.
        const int loads = f.loads.loads();
        f.model->unstar(photos);
        QVERIFY(f.model->starred().empty());
        QVERIFY(!f.model->isStarred(photos));
        QCOMPARE(f.loads.loads(), loads);
        f.start();
        QVERIFY(f.model->starred().empty());
    }

    void aDismissalHoldsUntilANewerScan() {
        Fixture f;
        std::vector<std::string> roots;
        for (int i = 0; i < 7; ++i) {
            roots.push_back(f.folderPath(numbered("r", i)));
            // Dates rise by a second per folder: r0 is at 1'000'000 and r6 at 1'006'000. The list
            // shows the six newest of the seven, which leaves r0 out.
            f.saveScan(roots.back(), 1'000'000 + i * 1000, 10 + i);
        }
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{roots[6], roots[5], roots[4], roots[3], roots[2], roots[1]}));

        QSignalSpy applied(f.model.get(), &ScanTargetsModel::recentChanged);
        f.model->dismissRecent(f.model->recent()[1]); // r5
        // Gone at once; the reload fills the list up to 6 again.
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{roots[6], roots[4], roots[3], roots[2], roots[1]}));
        QTRY_COMPARE(f.recentRoots(),
                     (std::vector<std::string>{roots[6], roots[4], roots[3], roots[2], roots[1], roots[0]}));

        // A scan with the very date that was dismissed keeps it hidden…
        f.saveScan(roots[5], 1'005'000, 99);
        QVERIFY(f.reloaded());
        QVERIFY(!f.lists(roots[5]));
        // …and it holds across a restart…
        f.start();
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots().size(), size_t(6));
        QCOMPARE(f.recentRoots().front(), roots[6]);
        QVERIFY(!f.lists(roots[5]));
        // …until a newer scan of it is saved.
        f.saveScan(roots[5], 2'000'000, 100);
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots().front(), roots[5]);
    }

    void foldersAreTheirExactPaths() {
        Fixture f;
        const std::string upper = f.folderPath("Projects");
        // Differs from the other in case alone, so the test needs a file system that tells the two
        // apart.
        const std::string lower = f.folderPath("projects");
        f.saveScan(upper, 1'000'000, 10);
        f.saveScan(lower, 2'000'000, 20);
        f.model->star(upper);
        f.model->star(lower); // another folder on Linux
        QCOMPARE(f.model->list().paths.size(), size_t(2));
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{lower, upper}));
        // Stars keep the order they were added in, while the recent list has the newest first.
        // That is why the size 10 is at index 0 here although its folder came second above.
        QCOMPARE(f.model->starred()[0].lastSize, std::optional<int64_t>(10));
        QCOMPARE(f.model->starred()[1].lastSize, std::optional<int64_t>(20));

        // Dismissing one leaves the other.
        f.model->dismissRecent(f.model->recent()[0]);
        QVERIFY(f.reloaded());
        QCOMPARE(f.recentRoots(), (std::vector<std::string>{upper}));

        // A name that is not UTF-8 keeps its bytes through the settings.
        const std::string latin1 = f.folderPath("caf\xE9");
        f.model->star(latin1);
        f.model->dismissRecent(RecentScanTarget{latin1, at(5'000'000), 1, {}, {}});
        f.start();
        QVERIFY(f.model->isStarred(latin1));
        QCOMPARE(f.model->starred().back().path, latin1);
        QCOMPARE(f.model->readDismissedRecentTargets().count(latin1), size_t(1));
    }

    void aStoredListWithOneBadElementKeepsTheOthers() {
        Fixture f;
        // Two of the five elements have a path that is a string, and these are kept; the unknown
        // "bookmark" does no harm. The number, the object without a path and the path 7 are
        // dropped. In JSON, "\/" reads as a plain slash.
        const QString starred =
            QStringLiteral(R"([{"path":"\/data\/a"}, 5, {"path":"\/data\/b","bookmark":"x"}, {"name":"c"}, {"path":7}])");
        const QString dismissed = QStringLiteral(R"({"\/data\/old":1000.5, "\/data\/bad":"yesterday"})");
        f.defaults.setString(ScanTargetsModel::starredKey, starred);
        f.defaults.setString(ScanTargetsModel::dismissedKey, dismissed);
        // The values are stored before this restart because the starred list is taken up when a
        // model starts.
        f.start();
        QCOMPARE(f.model->list().paths, (std::vector<std::string>{"/data/a", "/data/b"}));
        QCOMPARE(f.model->readDismissedRecentTargets(), (ScanTargetsModel::Dismissals{{"/data/old", 1000.5}}));

        // The next writes keep the others, and a copy of what was stored.
        f.model->star(std::string("/data/c"));
        // The copy is the whole text as it was stored, bad elements included, while the starred
        // key itself now holds the cleaned list with /data/c added.
        QCOMPARE(f.defaults.string(StoredSettingsValue::damagedKey(ScanTargetsModel::starredKey)), starred);
        f.model->dismissRecent(RecentScanTarget{"/data/new", at(2'000'000), 1, {}, {}});
        QCOMPARE(f.defaults.string(StoredSettingsValue::damagedKey(ScanTargetsModel::dismissedKey)), dismissed);
        f.start();
        QCOMPARE(f.model->list().paths, (std::vector<std::string>{"/data/a", "/data/b", "/data/c"}));
        // Dismissals are kept in seconds, so the 2'000'000 milliseconds above come back as 2000.0.
        QCOMPARE(f.model->readDismissedRecentTargets(),
                 (ScanTargetsModel::Dismissals{{"/data/old", 1000.5}, {"/data/new", 2000.0}}));

        // A value that is no list at all reads as none, and is kept too.
        f.defaults.setString(ScanTargetsModel::starredKey, QStringLiteral("not json"));
        f.start();
        QVERIFY(f.model->list().paths.empty());
        f.model->star(std::string("/data/d"));
        // There is one copy per key: the text kept from the first damaged list has given way to
        // this one.
        QCOMPARE(f.defaults.string(StoredSettingsValue::damagedKey(ScanTargetsModel::starredKey)),
                 std::optional<QString>(QStringLiteral("not json")));
    }
};

int main(int argc, char* argv[]) {
    // Declared before the application and so destroyed after it. The scratch folder is taken from
    // it before qExec() runs the tests, whose fixtures build on that path.
    dustmere::test::TestHome home;
    scratchFolder = home.scratch();
    // Provides the event loop that QSignalSpy::wait() and the QTRY macros run while a load's
    // result is on its way.
    QGuiApplication application(argc, argv);
    ScanTargetsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScanTargets.moc"
