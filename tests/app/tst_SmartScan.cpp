// Smart Scan over a temporary home with running applications of the test's
// own and a Trash of the test's own: what a run queues, holds back and
// ignores; the sweep with its last-moment checks and its history; Quit &
// Clean with its refusals; the sheet's rows.
#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/CleanupLog.h"
#include "core/ExclusionStore.h"
#include "core/IgnoreStore.h"
#include "core/PathUrl.h"
#include "core/WorkerPools.h"
#include "history/ScanHistoryModel.h"

#include "AppTestSupport.h"
#include "QuickCleanTestSupport.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "base/Paths.h"
#include "cleaners/CleanupCatalog.h"
#include "scan/IgnoreList.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Set by main() before the tests start and never owned here. Fixture's member initialisers
// dereference it, so no Fixture may be built earlier.
test::TestHome* testHome = nullptr;

// Mixed case on purpose: the tests name this application's cache folder "org.example.editor", so
// holding that folder back also proves that the match ignores case.
const std::string editorID = "org.example.Editor";

} // namespace

// Each slot builds its own Fixture, and the folders on disk are the only state that outlives a
// slot. The Fixture constructor resets those, so the slots don't depend on their order.
class SmartScanTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declaration order matters from here on. Later members are initialised from earlier ones
        // (trash from scratch, ignores from settingsFile), and destruction runs backwards, so
        // smart and app go before the stores, log and gate they were given.
        fs::path home = testHome->home();
        fs::path caches = testHome->cacheHome();
        fs::path npm = testHome->home() / ".npm/_cacache";
        fs::path scratch = testHome->scratch() / "smart-scan";
        fs::path trash = scratch / "Trash";
        QTemporaryDir settingsFolder;
        QString settingsFile = settingsFolder.filePath(QStringLiteral("settings.ini"));
        test::FakeRunningApps apps;
        // Held by pointer so that a test can replace it with a second store read from the same
        // file. The model keeps the raw pointer, so remake() has to follow each replacement.
        std::unique_ptr<IgnoreStore> ignores = std::make_unique<IgnoreStore>(Defaults::atFile(settingsFile));
        ExclusionStore exclusions{std::nullopt};
        std::unique_ptr<ScanHistoryModel> scans = std::make_unique<ScanHistoryModel>(std::nullopt);
        test::KeptCleanupLog log;
        test::CallGate gate;
        std::unique_ptr<AppModel> app;
        std::unique_ptr<SmartScanModel> smart;
        // Set to make a rule's measurement throw.
        std::shared_ptr<std::set<std::string>> failingRules = std::make_shared<std::set<std::string>>();

        // The test home is shared by the whole process, so each Fixture first deletes what an
        // earlier test may have left, then wires an AppModel and a SmartScanModel over the empty
        // folders.
        Fixture() {
            // Some tests leave symbolic links in place of cache folders. remove_all deletes such a
            // link without following it, so clearing the caches can't reach through into Documents
            // or .ssh.
            for (const fs::path& folder : {caches, home / ".npm", home / ".ssh", home / "Documents", scratch,
                                           testHome->dataHome() / "Trash"}) {
                fs::remove_all(folder);
            }
            // Creating npm creates .npm as well. The .ssh folder and the data home's Trash stay
            // absent until a test writes into them.
            for (const fs::path& folder : {caches, npm, scratch, home / "Documents"}) {
                fs::create_directories(folder);
            }
            AppModelServices services = test::trashTestServices(home.string(), settingsFile, exclusions);
            // Moves land in the fixture's own Trash below scratch, not in the data home's, and
            // each passes the gate, where a test can hold it to keep the Trash busy.
            services.moveToTrash = test::gatedMove(trash.string(), gate);
            services.cleanupHistory = &log;
            services.openUrl = [](const QUrl&) {};
            // A factory: given the home, it returns the check applied to a path. The inner lambda
            // copies the string because the returned check outlives the reference parameter.
            services.smartScanRule = [](const std::string& home) -> AppModelServices::SmartScanRule {
                return [home](const std::string& path) { return SmartScanPlan::mayClean(path, home); };
            };
            app = std::make_unique<AppModel>(scans.get(), std::move(services));
            remake();
        }

        // Builds a fresh SmartScanModel from the current ignores while the AppModel, its Collector
        // and the fake applications stay. That is how a test imitates a restart of Smart Scan
        // alone.
        void remake() {
            SmartScanModel::Services services{.locations = PlatformLocations::forHome(home.string()),
                                              .runningApps = apps.service()};
            services.ignores = ignores.get();
            // A list with a single entry keeps the tests independent of any other exceptions. Its
            // reason text comes back word for word in held().
            services.exceptions =
                CacheExceptions::fromData(R"([{"path": "huggingface", "reason": "Holds model weights."}])");
            // The set is shared by pointer, so a test can add a rule's id after the model exists.
            // It has no lock, so add ids before start().
            services.evaluateRule = [failing = failingRules](const CleanupRule& rule, const PlatformLocations& l,
                                                              std::stop_token stop) {
                if (failing->contains(rule.id)) {
                    throw std::runtime_error("unreadable");
                }
                // Rules not listed as failing are measured by the real walker, so the results come
                // from the files a test wrote to disk.
                return SmartScanModel::Services::evaluateRuleWithWalker(rule, l, stop);
            };
            smart = std::make_unique<SmartScanModel>(std::move(services));
            smart->setAppModel(app.get());
        }

        // Relies on start() entering Measuring before it returns; otherwise the wait would succeed
        // at once on the old phase. True means only that measuring ended within 20 seconds, so
        // tests check for Ready themselves.
        [[nodiscard]] bool run() {
            smart->start();
            return QTest::qWaitFor([&] { return smart->phase() != SmartScanModel::Phase::Measuring; }, 20'000);
        }
        // Also true when no move was ever started, so callers check the files or the outcome
        // afterwards as well.
        [[nodiscard]] bool moveEnds() {
            return QTest::qWaitFor([&] { return !app->isTrashBusy(); }, 10'000);
        }
        // Filters by origin, so entries a test collected by hand don't appear. The result is
        // sorted by bytes, and expected lists must be written in that order.
        std::vector<std::string> queued() const {
            std::vector<std::string> paths;
            for (const CollectorBin::Entry& entry : app->collector().entries()) {
                if (entry.origin == SmartScanPlan::origin) {
                    paths.push_back(normalizePath(entry.url));
                }
            }
            std::sort(paths.begin(), paths.end());
            return paths;
        }
        // Unlike queued(), this keeps the model's own order, so comparing against it checks the
        // order of the held-back rows too.
        std::vector<std::string> held() const {
            std::vector<std::string> reasons;
            for (const SmartScanHeldBack& item : smart->heldBack()) {
                reasons.push_back(std::string(lastPathComponent(item.item.url)) + ": " + item.reason);
            }
            return reasons;
        }
        std::string cache(const std::string& name) const { return (caches / name).string(); }
    };

private slots:
    // Seven inputs, four fates: thumbs, the oddly named folder and index-v5 are queued; the
    // editor's cache and huggingface are held back; old-notes is ignored; the file already in the
    // Trash turns up nowhere.
    void aRunQueuesWhatMayGoAndHoldsBackWhatOpenAppsAndDataNeed() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.caches / "org.example.editor/state.bin", 30'000);
        test::writeSized(f.caches / "huggingface/hub/model.safetensors", 50'000);
        test::writeSized(f.caches / "old-notes/x", 5'000);
        test::writeSized(f.caches / "bad\xff name/x", 7'000); // not valid UTF-8
        test::writeSized(f.npm / "index-v5/00/entry", 20'000);
        test::writeSized(testHome->dataHome() / "Trash/files/trashed.bin", 90'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        // The list is edited as a local copy, and the rule takes effect only through setList().
        // This must happen before the run that is to honour it.
        IgnoreList list = f.ignores->list();
        QVERIFY(list.add(IgnoreRule::forPath(f.cache("old-notes"), IgnoreScope::quickClean)));
        f.ignores->setList(list);

        QVERIFY(f.run());
        QCOMPARE(f.smart->phase(), SmartScanModel::Phase::Ready);
        QVERIFY(f.smart->showsConfirm());
        QCOMPARE(f.queued(), (std::vector<std::string>{f.cache("bad\xff name"), f.cache("thumbs"),
                                                       (f.npm / "index-v5").string()}));
        QCOMPARE(f.held(), (std::vector<std::string>{"huggingface: Holds model weights.",
                                                     "org.example.editor: Editor is open"}));
        // The owner is the name in the folder's spelling, not the mixed-case id the application
        // runs under.
        QCOMPARE(f.smart->heldBack()[1].owner, std::optional<std::string>("org.example.editor"));
        QCOMPARE(f.smart->ignored().size(), size_t{1});
        // The two held-back items are counted apart: the editor's cache makes "1 held back",
        // huggingface makes "1 kept", and old-notes makes the ignored one.
        QCOMPARE(f.smart->holdBackSummary(),
                 QStringLiteral("Editor is open · 1 held back · 1 kept (hold data) · 1 ignored items hidden"));
        QCOMPARE(f.smart->quitAndCleanHelp(), QStringLiteral("Quit Editor, sweep, then reopen"));
        QVERIFY(f.smart->canQuitAndClean());

        // The sheet: the plan's own levels, names with replacement marks, the home written "~".
        QVariantMap npmRow, oddRow;
        // A row that isn't found leaves its map empty, so the comparisons below fail instead of
        // being skipped.
        for (const QVariant& row : f.smart->entries()) {
            const QVariantMap map = row.toMap();
            if (map.value("name") == QStringLiteral("index-v5")) {
                npmRow = map;
            } else if (map.value("name").toString().startsWith(QStringLiteral("bad"))) {
                oddRow = map;
            }
        }
        QCOMPARE(npmRow.value("level").toString(), QStringLiteral("regenerates"));
        QCOMPARE(npmRow.value("parentText").toString(), QStringLiteral("~/.npm/_cacache"));
        QCOMPARE(oddRow.value("name").toString(), QStringLiteral("bad\uFFFD name"));
        // The shown name loses the byte 0xff, but the URL must give it back exactly, or an action
        // on this row would miss the folder on disk.
        QCOMPARE(localPath(oddRow.value("url").toUrl()), std::optional<std::string>(f.cache("bad\xff name")));
        QCOMPARE(f.smart->queuedCount(), 3);
        QVERIFY(f.smart->canMove());
    }

    void aThrowingMeasurementLeavesOnlyItsRuleOut() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.npm / "index-v5/00/entry", 20'000);
        // With this rule throwing, thumbs is never measured and drops out of the queue. The run
        // must still finish and queue what the npm rule found.
        f.failingRules->insert("user-caches");
        QVERIFY(f.run());
        QCOMPARE(f.queued(), (std::vector<std::string>{(f.npm / "index-v5").string()}));
    }

    // The Fixture's cache folders exist but hold nothing. The run still counts as finished, Ready
    // and not Idle, yet there is nothing to confirm.
    void anEmptyPlanEndsReadyWithTheSheetClosed() {
        Fixture f;
        QVERIFY(f.run());
        QCOMPARE(f.smart->phase(), SmartScanModel::Phase::Ready);
        QVERIFY(!f.smart->showsConfirm());
        QVERIFY(f.queued().empty());
        QVERIFY(!f.smart->hasHoldBack());
    }

    void theSweepMovesTheQueuedEntriesAndItsHistorySaysSmartScan() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.caches / "bad\xff name/x", 7'000);
        QVERIFY(f.run());
        f.app->collectURLs({fileUrl((f.home / "Documents").string())}); // added by hand: not Smart Scan's
        // The sweep must record its own source whatever section is showing, so another one is
        // chosen first.
        f.app->setSection(AppModel::Section::largeFiles);
        f.smart->sweep();
        QVERIFY(!f.smart->showsConfirm());
        QVERIFY(f.moveEnds());
        QVERIFY(!fs::exists(f.caches / "thumbs"));
        QVERIFY(!fs::exists(f.caches / "bad\xff name"));
        QVERIFY(fs::exists(f.trash / "files/bad\xff name/x"));
        QCOMPARE(f.smart->phase(), SmartScanModel::Phase::Idle);
        // Two folders moved, one record: the sweep is logged as a single batch, which is also what
        // the one undo below brings back.
        QCOMPARE(f.log.records.size(), size_t{1});
        QVERIFY(f.log.records[0].source == CleanupSource::smartScan);
        QVERIFY(fs::exists(f.home / "Documents"));

        f.app->undoLastSweep();
        // Undo finishes in the background, so each file is waited for instead of being checked at
        // once.
        QVERIFY(QTest::qWaitFor([&] { return fs::exists(f.caches / "thumbs/a.png"); }, 10'000));
        QVERIFY(QTest::qWaitFor([&] { return fs::exists(f.caches / "bad\xff name/x"); }, 10'000));
    }

    // Four folders are queued and three are then spoiled, each in a different way: index-v5
    // through its parent, thumbs itself, and viewer by a started application. Only plain may move.
    void theLastMomentCheckRefusesSwappedFoldersAndCachesOfAppsStartedSince() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.caches / "viewer/x", 10'000);
        test::writeSized(f.npm / "index-v5/00/entry", 20'000);
        test::writeSized(f.caches / "plain/x", 10'000);
        // Repeats the queued path inside Documents, so that after the link is made the path still
        // leads to a real file. Without it, a refusal might only mean that nothing was found.
        test::writeSized(f.home / "Documents/index-v5/00/entry", 20'000);
        QVERIFY(f.run());
        QCOMPARE(f.queued().size(), size_t{4});

        // A folder above a queued one becomes a link to the user's documents.
        fs::rename(f.npm, f.scratch / "npm-away");
        fs::create_symlink(f.home / "Documents", f.npm);
        // The queued folder itself becomes a link.
        fs::rename(f.caches / "thumbs", f.scratch / "thumbs-away");
        fs::create_symlink(f.home / "Documents", f.caches / "thumbs");
        // An application whose program shares the cache's name starts.
        f.apps.run("viewer", QStringLiteral("Viewer"));

        // Parent links are resolved: the folder now lies outside every place Smart Scan may clean.
        const TrashItem swapped((f.npm / "index-v5").string(), 0);
        // Asks the check directly to pin down its exact reason; the sweep below proves that the
        // same check really stops the move. A returned string is a refusal.
        QCOMPARE(f.smart->sweepRequest({swapped}, {}).precondition(swapped),
                 std::optional<std::string>("outside the locations Smart Scan may clean"));

        f.smart->sweep();
        QVERIFY(f.moveEnds());
        QVERIFY(fs::exists(f.home / "Documents/index-v5/00/entry"));
        // The link must stay a link: neither moved to the Trash itself nor followed into
        // Documents.
        QVERIFY(fs::is_symlink(f.caches / "thumbs"));
        QVERIFY(fs::exists(f.caches / "viewer/x"));
        QVERIFY(!fs::exists(f.caches / "plain")); // the rest of the batch still moves
        QVERIFY(f.app->lastOutcome());
        const QString failures = f.app->lastOutcome()->failures.join('\n');
        QVERIFY2(failures.contains(QStringLiteral("Viewer is open")), qPrintable(failures));
        // One failure each for index-v5, thumbs and viewer.
        QCOMPARE(f.app->lastOutcome()->failures.size(), 3);
    }

    // The run checks its items and records their places on its worker; what
    // changes before the main thread takes them is refused at the sweep.
    void whatChangesAfterTheRunsOwnCheckIsStillRefusedAtTheSweep() {
        Fixture f;
        // Runs one scan, applies the change in the gap between the worker's check and the main
        // thread taking the result, then sweeps. A failing QVERIFY in here leaves only this
        // lambda, and the test goes on after it.
        auto runChangingAfterTheCheck = [&](const std::function<void()>& change) {
            // Clears what the previous call may have left queued, such as the refused link, so
            // that the count of 2 below covers this run alone.
            f.app->removeSmartScanItems();
            f.smart->start();
            // Blocks without running the event loop, so the finished result waits undelivered and
            // the phase stays Measuring. A QTest wait here would deliver it and close the gap the
            // test needs.
            QVERIFY(WorkerPools::waitForIdle(std::chrono::seconds(20)));
            QCOMPARE(f.smart->phase(), SmartScanModel::Phase::Measuring); // checked, not yet taken
            change();
            QVERIFY(QTest::qWaitFor([&] { return f.smart->phase() == SmartScanModel::Phase::Ready; }, 20'000));
            // The changed folder is still counted among the two: the refusal is expected at the
            // sweep, not when the result is taken.
            QCOMPARE(f.smart->queuedCount(), 2);
            f.smart->sweep();
            QVERIFY(f.moveEnds());
        };

        // A queued folder becomes a link to the user's documents: it stays,
        // the rest of the batch moves.
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.caches / "plain/x", 10'000);
        test::writeSized(f.home / "Documents/a.png", 1'000);
        runChangingAfterTheCheck([&] {
            fs::rename(f.caches / "thumbs", f.scratch / "thumbs-away");
            fs::create_symlink(f.home / "Documents", f.caches / "thumbs");
        });
        QVERIFY(fs::is_symlink(f.caches / "thumbs"));
        QVERIFY(fs::exists(f.home / "Documents/a.png"));
        QVERIFY(!fs::exists(f.caches / "plain"));
        QVERIFY(f.app->lastOutcome());
        QCOMPARE(f.app->lastOutcome()->failures.size(), 1);
        // Deletes the link, not its target. Left in place, it would still sit among the caches
        // when the second run measures them.
        fs::remove(f.caches / "thumbs");

        // A folder above a queued one becomes a link into a protected place:
        // the move is refused before it starts, and says why.
        test::writeSized(f.npm / "index-v5/00/entry", 20'000);
        test::writeSized(f.caches / "other/x", 10'000);
        test::writeSized(f.home / ".ssh/index-v5/00/entry", 1'000);
        runChangingAfterTheCheck([&] {
            fs::rename(f.npm, f.scratch / "npm-away");
            fs::create_symlink(f.home / ".ssh", f.npm);
        });
        QVERIFY(fs::exists(f.home / ".ssh/index-v5/00/entry"));
        // Here the whole batch stays, unlike in the first half, where plain moved although its
        // neighbour was refused. The reason therefore shows up as an alert, not among an outcome's
        // failures.
        QVERIFY(fs::exists(f.caches / "other/x"));
        QVERIFY2(f.app->alertMessageText().contains(QStringLiteral("index-v5")), qPrintable(f.app->alertMessageText()));
    }

    // The run adds its items to a copy of the Collector on its worker; an
    // entry collected meanwhile is neither lost nor left uncovered.
    void entriesCollectedWhileTheRunWorksStay() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/a.png", 40'000);
        test::writeSized(f.caches / "plain/x", 10'000);
        test::writeSized(f.home / "Documents/notes.txt", 1'000);
        f.smart->start();
        // The worker is done, but its result waits for the event loop, so the two entries
        // collected next arrive after the run took its copy of the Collector.
        QVERIFY(WorkerPools::waitForIdle(std::chrono::seconds(20)));
        f.app->collectURL((f.home / "Documents/notes.txt").string(), 1'000);
        f.app->collectURL((f.caches / "plain/x").string(), 10'000); // inside a folder the run queues
        QVERIFY(QTest::qWaitFor([&] { return f.smart->phase() == SmartScanModel::Phase::Ready; }, 20'000));
        QCOMPARE(f.queued(), (std::vector<std::string>{f.cache("plain"), f.cache("thumbs")}));
        std::vector<std::string> all;
        for (const CollectorBin::Entry& entry : f.app->collector().entries()) {
            all.push_back(entry.url);
        }
        std::sort(all.begin(), all.end());
        // Three entries, not four: plain/x is absorbed by the queued folder plain that contains
        // it, while notes.txt, outside the queued folders, stays.
        QCOMPARE(all, (std::vector<std::string>{f.cache("plain"), f.cache("thumbs"),
                                                (f.home / "Documents/notes.txt").string()}));
        QCOMPARE(f.app->smartScanTrashItems().size(), size_t{2});
        for (const TrashItem& item : f.app->smartScanTrashItems()) {
            QVERIFY(item.identity); // recorded on the worker, kept on either road
        }
    }

    void quitAndCleanSweepsWhatTheQuitAppsReleasedAndReopensThem() {
        Fixture f;
        test::writeSized(f.caches / "org.example.editor/x", 30'000);
        test::writeSized(f.caches / "stubborn/x", 10'000);
        test::writeSized(f.caches / "thumbs/x", 10'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        // The last argument makes this application refuse to quit, so its cache has to stay held
        // back while the editor's is swept.
        f.apps.run("stubborn", QStringLiteral("Stubborn"), false);
        QVERIFY(f.run());
        QCOMPARE(f.smart->heldBack().size(), size_t{2});

        f.smart->quitAndClean();
        // Waits for the reopening first, since at this point the move may not have begun and
        // moveEnds() would return at once.
        QVERIFY(QTest::qWaitFor([&] { return !f.apps.reopened().empty(); }, 10'000));
        QVERIFY(f.moveEnds());
        QVERIFY(!fs::exists(f.caches / "org.example.editor"));
        QVERIFY(fs::exists(f.caches / "stubborn/x"));
        QCOMPARE(f.held(), (std::vector<std::string>{"stubborn: Stubborn is open"}));
        QCOMPARE(f.app->alertMessageText(), QStringLiteral("Close Stubborn, then choose Quit & Clean again."));
        // Only the editor is listed: Stubborn never closed, so there is nothing to reopen.
        QCOMPARE(f.apps.reopened().front(), (std::vector<fs::path>{test::FakeRunningApps::entryOf("org.example.editor")}));
    }

    void aBusyTrashAsksNoAppToQuitAndARefusedHandOverReopensThem() {
        Fixture f;
        test::writeSized(f.caches / "org.example.editor/x", 30'000);
        test::writeSized(f.home / "Documents/other.bin", 1'000);
        f.apps.run(editorID, QStringLiteral("Editor"));
        QVERIFY(f.run());
        // Holds the first move, which keeps the Trash busy for as long as the test needs.
        f.gate.holdAt(1);

        // A move runs: nothing is asked to quit.
        TrashRequest other;
        other.items.emplace_back((f.home / "Documents/other.bin").string(), 1'000);
        QVERIFY(f.app->trashWithoutConfirmation(std::move(other)));
        f.smart->quitAndClean();
        // Checked right after the call, with no wait: the busy Trash has to be noticed before any
        // quit request goes out.
        QVERIFY(f.apps.asked().empty());
        QVERIFY(f.app->hasAlertMessage());
        f.gate.release();
        QVERIFY(f.moveEnds());

        // The move starts while the applications quit: the hand-over is
        // refused, and they open again at once.
        f.apps.holdAnswers();
        f.smart->quitAndClean();
        QCOMPARE(f.apps.asked().size(), size_t{1});
        test::writeSized(f.home / "Documents/another.bin", 1'000);
        // The gate counts moves from the fixture's start: other.bin was the first, so another.bin
        // is the second.
        f.gate.holdAt(2);
        TrashRequest another;
        another.items.emplace_back((f.home / "Documents/another.bin").string(), 1'000);
        QVERIFY(f.app->trashWithoutConfirmation(std::move(another)));
        f.apps.releaseAnswers();
        // The gate is still closed here, so the editor must come back without waiting for the
        // other move to end.
        QVERIFY(QTest::qWaitFor([&] { return !f.apps.reopened().empty(); }, 5'000));
        QCOMPARE(f.apps.reopened().front(), (std::vector<fs::path>{test::FakeRunningApps::entryOf("org.example.editor")}));
        f.gate.release();
        QVERIFY(f.moveEnds());
        QVERIFY(fs::exists(f.caches / "org.example.editor/x"));
    }

    void undoTakesOnlySmartScansEntriesBackOut() {
        Fixture f;
        test::writeSized(f.caches / "thumbs/x", 10'000);
        test::writeSized(f.home / "Documents/notes.txt", 1'000);
        QVERIFY(f.run());
        f.app->collectURLs({fileUrl((f.home / "Documents/notes.txt").string())});
        // Collecting by URL may finish later, so the test waits for both entries. Undoing earlier
        // could let notes.txt arrive afterwards and prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return f.app->collector().entries().size() == 2; }, 5'000));
        f.smart->undo();
        QVERIFY(f.queued().empty());
        QCOMPARE(f.app->collector().entries().size(), size_t{1});
        QCOMPARE(f.smart->phase(), SmartScanModel::Phase::Idle);
        QVERIFY(!f.smart->showsConfirm());
    }

    void dontSuggestAgainHoldsAfterARestartEvenForNamesThatAreNotText() {
        Fixture f;
        test::writeSized(f.caches / "bad\xff name/x", 7'000);
        test::writeSized(f.caches / "thumbs/x", 7'000);
        QVERIFY(f.run());
        f.smart->dontSuggestAgain(fileUrl(f.cache("bad\xff name")));
        // The contrast under test: leave() drops an entry from this run only, while
        // dontSuggestAgain() also stores a rule. Both empty the queue now, but only thumbs may
        // return.
        f.smart->leave(fileUrl(f.cache("thumbs")));
        QVERIFY(f.queued().empty());

        // Read again from the settings, as after a restart.
        f.ignores = std::make_unique<IgnoreStore>(Defaults::atFile(f.settingsFile));
        // Needed because the model still points at the store that was just replaced and destroyed.
        f.remake();
        QVERIFY(f.run());
        QCOMPARE(f.queued(), (std::vector<std::string>{f.cache("thumbs")}));
        QCOMPARE(f.smart->ignored().size(), size_t{1});
        // The byte 0xff has to survive the trip through the settings file unchanged, or the rule
        // would no longer match the folder.
        QCOMPARE(f.smart->ignored()[0].url, f.cache("bad\xff name"));
    }

    // The home must match as whole folder names: "/home/ann" begins with the letters of "/home/an"
    // but isn't inside it, and "/srv/home/an" only contains it. With "/" as home, the parent of
    // "/x" stays "/" and doesn't become "~".
    void theParentFolderIsShortenedOnlyForTheHomeItself() {
        struct Case {
            const char* path;
            const char* home;
            const char* shown;
        } cases[] = {
            {"/home/an/.cache/x", "/home/an", "~/.cache"},
            {"/home/an/x", "/home/an", "~"},
            {"/home/ann/.cache/x", "/home/an", "/home/ann/.cache"},
            {"/srv/home/an/x", "/home/an", "/srv/home/an"},
            {"/x", "/", "/"},
        };
        for (const Case& c : cases) {
            QCOMPARE(SmartScanModel::parentText(c.path, c.home), QString::fromUtf8(c.shown));
        }
    }
};

int main(int argc, char* argv[]) {
    // Being declared first, it is also destroyed last, after the test object and the application
    // that use its folders.
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    SmartScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SmartScan.moc"
