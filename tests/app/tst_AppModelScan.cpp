// The scan lifecycle of AppModel on small fixture trees: start, finish,
// cancel, rescan, new scan, reset and show results, with a scanner whose
// scans end when the test says so.
#include "AppTestSupport.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/ScanProgressModel.h"
#include "history/ScanHistoryModel.h"
#include "shell/SidebarModel.h"

#include "base/Paths.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace dustmere;
using namespace dustmere::app;
using Phase = AppModel::Phase;
using Section = AppModel::Section;
namespace fs = std::filesystem;

namespace {
// Set once in main, before the tests run. A Fixture made earlier would build its case folders
// relative to the working directory, because an empty path joined with "case-1" is just "case-1".
fs::path scratchFolder; // inside the test's temporary home
} // namespace

// Each test builds its own Fixture, calls the model as a user's actions would, and steers the
// background work through the two gates. A scan or volume read that must stay open is held before
// the call that starts it, since it could otherwise end before the test looks. Waits come in two
// kinds: waitForPhase and the QTRY macros run the event loop until something has happened, while a
// fixed QTest::qWait gives unwanted late events time to arrive before the test checks that nothing
// changed.
class AppModelScanTest : public QObject {
    Q_OBJECT

    // One model per test, over fixtures made for it.
    struct Fixture {
        QTemporaryDir settingsFolder;
        test::ScanGate scans;
        // Works for volume reads as the scan gate does for scans, with the difference that the
        // test also supplies the usage each path answers with.
        test::VolumeReadGate volumes;
        // Read again at each call of the mounts service, so a test may fill it after the model was
        // made.
        std::vector<MountEntry> mounts;
        // The model's services hold a pointer to this store, so a pattern added after construction
        // still reaches the next scan. It is declared before the model and is therefore destroyed
        // after it.
        ExclusionStore exclusions{std::nullopt};
        std::unique_ptr<ScanHistoryModel> history;
        // Declared after the gates, the exclusions and the history, because members go in reverse
        // order: the model is destroyed while everything its services point to still exists.
        std::unique_ptr<AppModel> model;
        fs::path root; // a scratch folder of its own
        std::string photos;
        std::string music;
        std::string missing;

        // The mounts function captures this and the services keep the address of exclusions, so a
        // Fixture has to stay where it was built for as long as its model is in use.
        Fixture() {
            // Counts on across tests and table rows, so each fixture gets a folder of its own
            // (case-1, case-2 and so on). A test may then delete files or write history without
            // changing what a later one finds.
            static int counter = 0;
            root = scratchFolder / ("case-" + std::to_string(++counter));
            photos = (root / "Photos").string();
            music = (root / "Music").string();
            // Never created on disk: scanning it is how a test gets a root that fails.
            missing = (root / "missing").string();
            // Tests rely on these files. Photos holds three of them, 2024 is larger than 2023 and
            // so comes first among the root's children, and notes.txt is the one file a "*.txt"
            // exclusion takes out.
            test::writeSized(root / "Photos/2023/a.jpg", 40'000);
            test::writeSized(root / "Photos/2024/b.jpg", 60'000);
            test::writeSized(root / "Photos/notes.txt", 500);
            test::writeSized(root / "Music/song.mp3", 30'000);
            // Stored below this case's folder, so the number of entries a test finds for a root
            // comes from this fixture's scans alone.
            history = std::make_unique<ScanHistoryModel>(ScanHistoryStore((root / "history").string(), 10));
            AppModelServices services{
                .scan = scans.function(),
                .readVolumeUsage = volumes.function(),
                .mounts = [this] { return mounts; },
                .home = (root / "home").string(),
                .defaults = Defaults::atFile(settingsFolder.filePath(QStringLiteral("settings.ini"))),
                .exclusions = &exclusions,
            };
            model = std::make_unique<AppModel>(history.get(), std::move(services));
        }
    };

    // Runs the event loop until the phase is reached, or gives up after ten seconds and returns
    // false. It returns at once if the model is already in that phase, so waiting for results
    // after a rescan works only because rescan has left the results phase by the time it returns.
    static bool waitForPhase(AppModel& model, Phase phase) {
        return QTest::qWaitFor([&] { return model.phase() == phase; }, 10'000);
    }

private slots:
    // Each row: what the user does, then the phase, whether a result and a
    // root are held, and the section shown.
    void transitionsFollowTheTable() {
        enum class Act {
            scanPhotos,      // start a scan and let it finish
            scanPhotosHeld,  // start a scan that waits
            rescanHeld,      // rescan; the new scan waits
            cancel,
            newScan,
            reset,
            showResults,
            otherSection,
            trashRunning,
        };
        // The acts run in order on a fresh model, and the other fields are what must hold once
        // they are done. The name goes into each failure message, as all rows share one test
        // function.
        struct Row {
            const char* name;
            std::vector<Act> acts;
            Phase phase;
            bool hasResult;
            bool hasRoot;
            Section section;
        };
        // Rows differing in a single act show what that act decides. After scanPhotos and
        // otherSection, newScan goes back to the disk map while rescanHeld stays in changes. After
        // a first scan, newScan keeps the result, whereas rescanHeld drops it at its start, so a
        // following cancel has none to return to.
        const std::vector<Row> rows{
            {"nothing scanned yet", {}, Phase::start, false, false, Section::diskMap},
            {"a scan runs", {Act::scanPhotosHeld}, Phase::scanning, false, true, Section::diskMap},
            {"a finished scan shows its results", {Act::scanPhotos}, Phase::results, true, true, Section::diskMap},
            {"cancelling the first scan returns to the start", {Act::scanPhotosHeld, Act::cancel}, Phase::start, false,
             true, Section::diskMap},
            {"cancelling a rescan returns to the start: its result was cleared",
             {Act::scanPhotos, Act::rescanHeld, Act::cancel}, Phase::start, false, true, Section::diskMap},
            {"new scan keeps the result to go back to", {Act::scanPhotos, Act::newScan}, Phase::start, true, true,
             Section::diskMap},
            {"show results goes back to it", {Act::scanPhotos, Act::newScan, Act::showResults}, Phase::results, true,
             true, Section::diskMap},
            {"show results without a result stays", {Act::showResults}, Phase::start, false, false, Section::diskMap},
            {"new scan during a scan cancels it", {Act::scanPhotosHeld, Act::newScan}, Phase::start, false, true,
             Section::diskMap},
            {"new scan from another section shows the disk map",
             {Act::scanPhotos, Act::otherSection, Act::newScan}, Phase::start, true, true, Section::diskMap},
            {"new scan during a Trash run does nothing", {Act::scanPhotos, Act::trashRunning, Act::newScan},
             Phase::results, true, true, Section::diskMap},
            {"reset forgets the scan", {Act::scanPhotos, Act::reset}, Phase::start, false, false, Section::diskMap},
            {"reset during a scan forgets it", {Act::scanPhotosHeld, Act::reset}, Phase::start, false, false,
             Section::diskMap},
            {"a rescan from another section stays there", {Act::scanPhotos, Act::otherSection, Act::rescanHeld},
             Phase::scanning, false, true, Section::changes},
        };
        for (const Row& row : rows) {
            // Made anew for each row, so no phase, result or section carries over from the row
            // before.
            Fixture f;
            AppModel& model = *f.model;
            for (Act act : row.acts) {
                switch (act) {
                case Act::scanPhotos:
                    model.startScan(f.photos, std::nullopt, true);
                    QVERIFY2(waitForPhase(model, Phase::results), row.name);
                    break;
                case Act::scanPhotosHeld:
                    // Held before the start, so the scan cannot finish while the following acts
                    // run.
                    f.scans.hold(f.photos);
                    model.startScan(f.photos, std::nullopt, true);
                    break;
                case Act::rescanHeld:
                    // The first scan of this folder has already ended here, so the hold catches
                    // the rescan's.
                    f.scans.hold(f.photos);
                    model.rescan();
                    break;
                case Act::cancel: model.cancelScan(); break;
                case Act::newScan: model.newScan(); break;
                case Act::reset: model.resetScan(); break;
                case Act::showResults: model.showResults(); break;
                case Act::otherSection: model.setSection(Section::changes); break;
                // No Trash run is started: setting a snapshot of 0 of 2 items is enough for the
                // model to count one as running, and the newScan that follows must then leave the
                // results on screen.
                case Act::trashRunning: model.setTrashProgress(TrashProgress::Snapshot{0, 2, "a"}); break;
                }
            }
            QTest::qWait(30); // anything late would land now
            QVERIFY2(model.phase() == row.phase, row.name);
            QVERIFY2(model.hasResult() == row.hasResult, row.name);
            QVERIFY2(model.scanRoot().has_value() == row.hasRoot, row.name);
            QVERIFY2(model.section() == row.section, row.name);
            QVERIFY2(!model.hasAlertMessage(), row.name);
            // Invariants: a live tree only while scanning; results show a folder of the result.
            QVERIFY2(!model.liveTree() || model.phase() == Phase::scanning, row.name);
            // No row opens a subfolder, so the folder shown has to be the root of the result
            // itself.
            if (model.phase() == Phase::results) {
                QVERIFY2(model.current() && model.current()->root() == model.result()->root, row.name);
            }
            // Some rows end with their scan still held. It is let go before the fixture, with the
            // gate and the model, is destroyed at the end of the loop body.
            f.scans.release(f.photos);
        }
    }

    // Follows one scan from start to end: first what the model shows as soon as startScan returns,
    // then what the finished scan leaves in the model, the counters and the history.
    void aFinishedScanPublishesItsTreeCountersAndSummary() {
        Fixture f;
        AppModel& model = *f.model;
        QSignalSpy versions(&model, &AppModel::treeVersionChanged);
        model.startScan(f.photos, QStringLiteral("My Photos"), true);
        QCOMPARE(model.phase(), Phase::scanning);
        QCOMPARE(model.scanRootName(), QStringLiteral("My Photos"));
        QVERIFY(waitForPhase(model, Phase::results));
        // Without an earlier folder to return to, the root is shown first.
        QCOMPARE(model.current(), model.result()->root);
        // The counters hold the gate's early report too.
        QCOMPARE(model.result()->root->size() + 3000, model.scanProgress()->bytesScanned());
        QCOMPARE(model.scanProgress()->filesScanned(), qint64(3 + 3)); // the gate's early report and the three files
        // The version goes up once for a whole scan, when the finished tree is put in place; the
        // partial trees shown on the way have a version of their own, liveVersion.
        QCOMPARE(versions.count(), 1);
        // The name given to startScan stands for the root alone; a folder below it keeps its name
        // on disk.
        QCOMPARE(model.displayName(model.result()->root), QStringLiteral("My Photos"));
        QCOMPARE(model.displayName(model.result()->root->children().front()), QStringLiteral("2024"));
        QVERIFY(model.accessAdvice() == FullDiskAccessAdvisor::Advice::none());
        QVERIFY(!model.adminFoldersNote());
        // The summary went to the history, dated now, for this root.
        QVERIFY(f.history->current());
        QCOMPARE(f.history->current()->rootPath, f.photos);
        // The history works on its store in the background, so the entries are counted only after
        // loading has ended.
        QTRY_VERIFY(!f.history->loading());
        QCOMPARE(f.history->store()->entries(f.photos).size(), size_t(1));
    }

    // The message names the last part of the path, "missing", although the scan was given a name
    // to show. That name is kept for scanRootName, also after the failure.
    void aRootThatCannotBeScannedEndsWithItsMessage() {
        Fixture f;
        AppModel& model = *f.model;
        model.startScan(f.missing, QStringLiteral("Shown Name"), true);
        QVERIFY(waitForPhase(model, Phase::start));
        QCOMPARE(model.alertMessage(), std::optional<QString>(QStringLiteral("Couldn't scan “missing”: No such file or directory")));
        QVERIFY(!model.hasResult());
        // The failed root stays, so Rescan tries it again.
        QCOMPARE(model.scanRoot(), std::optional<std::string>(f.missing));
        QCOMPARE(model.scanRootName(), QStringLiteral("Shown Name"));
        QVERIFY(!model.liveTree());
        // Cleared so that the message found after the rescan can only come from the second
        // failure.
        model.clearAlertMessage();
        model.rescan();
        QVERIFY(waitForPhase(model, Phase::start));
        QVERIFY(model.hasAlertMessage());
    }

    // Starts a second scan while the first is held, then lets the first end while the second still
    // runs. The end of a replaced scan may neither change the phase nor raise a message.
    void aScanReplacedWhileRunningIsCancelledSilently() {
        Fixture f;
        AppModel& model = *f.model;
        f.scans.hold(f.photos);
        f.scans.hold(f.music);
        model.startScan(f.photos, std::nullopt, true);
        model.startScan(f.music, std::nullopt, true);
        // The new root and name show at once; the first scan is told to stop.
        QCOMPARE(model.phase(), Phase::scanning);
        QCOMPARE(model.scanRoot(), std::optional<std::string>(f.music));
        QCOMPARE(model.scanRootName(), QStringLiteral("Music"));
        // The scan notices the stop request on its own thread, so this is waited for and not read
        // at once.
        QTRY_COMPARE(f.scans.stopsSeen(), 1);
        f.scans.release(f.photos);
        QTest::qWait(50);
        QCOMPARE(model.phase(), Phase::scanning);
        QVERIFY(!model.hasAlertMessage());
        f.scans.release(f.music);
        QVERIFY(waitForPhase(model, Phase::results));
        QCOMPARE(model.result()->root->url(), f.music);
        // A new model starts at version 0. One step means that only the second scan put a tree in
        // place and the replaced one added nothing.
        QCOMPARE(model.treeVersion(), 1);
    }

    // A replaced scan that then fails with an error of its own must not end
    // the scan that replaced it.
    void aReplacedScanThatFailsLateChangesNothing() {
        Fixture f;
        AppModel& model = *f.model;
        f.scans.hold(f.photos);
        // Lets the replaced scan end with an error and not as a cancelled one, so the model cannot
        // tell from the kind of ending alone that it should be ignored.
        f.scans.failOnRelease(f.photos);
        f.scans.hold(f.music);
        model.startScan(f.photos, std::nullopt, true);
        model.startScan(f.music, std::nullopt, true);
        f.scans.release(f.photos);
        // Gives the late failure time to reach the model; the second scan is still held, so a
        // change of phase here could only come from the first.
        QTest::qWait(100);
        QCOMPARE(model.phase(), Phase::scanning);
        QVERIFY(!model.hasAlertMessage());
        f.scans.release(f.music);
        QVERIFY(waitForPhase(model, Phase::results));
        QVERIFY(!model.hasAlertMessage());
    }

    // A cancelled scan's progress pump must stop with it: its counters and
    // partial tree never show under the next scan.
    void aCancelledScanWritesNothingMore() {
        Fixture f;
        AppModel& model = *f.model;
        f.scans.hold(f.photos);
        // The 700 ms cover the 600 ms wait below, so the stopped scan is still writing while the
        // test looks for traces of it.
        f.scans.keepWritingAfterStop(f.photos, std::chrono::milliseconds(700));
        model.startScan(f.photos, std::nullopt, true);
        // The count has to pass 3, the size of the gate's early report, before the switch. A count
        // of at most 3 afterwards can then not be the old scan's.
        QTRY_VERIFY(model.scanProgress()->filesScanned() > 3);
        QTRY_VERIFY(model.hasLiveTree());
        f.scans.hold(f.music);
        model.startScan(f.music, std::nullopt, true);
        // Taken after startScan has returned, and the spies are made after it too, so what the
        // start itself resets is not counted.
        const int liveVersion = model.liveVersion();
        QSignalSpy counters(model.scanProgress(), &ScanProgressModel::snapshotChanged);
        QSignalSpy trees(&model, &AppModel::liveTreeChanged);
        QTest::qWait(600); // the first scan keeps writing all along
        QCOMPARE(f.scans.stopsSeen(), 1);
        // Only the new scan's own first report, never the old scan's counts.
        QVERIFY(model.scanProgress()->filesScanned() <= 3);
        // Each step of the live version goes with one liveTreeChanged, so a view that listens to
        // the signal misses no tree.
        QCOMPARE(model.liveVersion() - liveVersion, trees.count());
        if (model.liveTree()) {
            QCOMPARE(model.liveTree()->url(), f.music);
        }
        Q_UNUSED(counters);
        model.cancelScan();
        // From here on no scan is current although both are still held. Any further step of the
        // version would come from a pump that outlived its scan.
        const int afterCancel = model.liveVersion();
        QTest::qWait(300);
        QCOMPARE(model.liveVersion(), afterCancel);
        QVERIFY(!model.liveTree());
        f.scans.release(f.photos);
        f.scans.release(f.music);
    }

    // Holding the scan keeps the model in the scanning phase with a partial tree, which is looked
    // at before the release. Once the result is in place the live tree has to be gone, so that the
    // two are never shown side by side.
    void theLiveTreeGrowsWhileScanningAndGoesWithTheResult() {
        Fixture f;
        AppModel& model = *f.model;
        f.scans.hold(f.photos);
        model.startScan(f.photos, QStringLiteral("Pictures"), true);
        QTRY_VERIFY(model.hasLiveTree());
        QVERIFY(model.liveVersion() >= 1);
        QVERIFY(model.liveTree()->name() == "Pictures");
        // The gate's early report alone: while the scan is held, the three real files are not yet
        // counted.
        QTRY_COMPARE(model.scanProgress()->filesScanned(), qint64(3));
        f.scans.release(f.photos);
        QVERIFY(waitForPhase(model, Phase::results));
        QVERIFY(!model.liveTree());
    }

    void aLateVolumeReadIsDropped() {
        Fixture f;
        AppModel& model = *f.model;
        // The two folders answer with different numbers, so the value shown tells which read was
        // accepted.
        f.volumes.answer(f.photos, VolumeUsage(1000, 100));
        f.volumes.answer(f.music, VolumeUsage(2000, 200));
        f.volumes.hold(f.photos);
        model.startScan(f.photos, std::nullopt, true);
        model.startScan(f.music, std::nullopt, true);
        QTRY_COMPARE(model.rootVolume(), std::optional<VolumeUsage>(VolumeUsage(2000, 200)));
        // The read for the first root ends after the second root's answer is shown. Taking it
        // would put 1000 and 100 next to the wrong folder.
        f.volumes.release(f.photos);
        QTest::qWait(100);
        QCOMPARE(model.rootVolume(), std::optional<VolumeUsage>(VolumeUsage(2000, 200)));

        // Also after the scan was forgotten.
        f.volumes.hold(f.music);
        // The read is begun and the scan forgotten while the read is held. The answer is then
        // changed to 5000 and 500, so a late read that was wrongly accepted would show; the
        // earlier 2000 and 200 have to stay.
        model.startRootVolumeRead(f.music);
        model.resetScan();
        f.volumes.answer(f.music, VolumeUsage(5000, 500));
        f.volumes.release(f.music);
        QTest::qWait(100);
        QCOMPARE(model.rootVolume(), std::optional<VolumeUsage>(VolumeUsage(2000, 200)));
    }

    // Folding is chosen by whether the root is itself a mount point in the table, not by its name
    // or by lying below one. "/media/ann/USB" gets 65536 bytes and a count of 32,
    // "/media/ann/USB/Photos" gets 16384 and 256, and "/Volumes/Backup" counts as a plain folder
    // because no mount line names it.
    void foldingThresholdsDependOnWhetherTheRootIsAVolume() {
        struct Row {
            const char* name;
            std::string root;
            int64_t size;
            int count;
        };
        Fixture f;
        const std::string disk = "/media/ann/USB";
        const std::string memory = "/media/ann/ram";
        // Lines as Linux gives them in mountinfo, where the fifth field is the mount point. They
        // are set after the model was made, and scanOptions still has to find them.
        f.mounts = MountTable::parse("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                     "40 22 8:17 / /media/ann/USB rw - exfat /dev/sdb1 rw\n"
                                     "41 22 0:50 / /media/ann/ram rw - tmpfs tmpfs rw\n");
        const std::vector<Row> rows{
            {"the startup volume", "/", 65'536, 32},
            {"a folder named like another platform's volume", "/Volumes/Backup", 16'384, 256},
            {"a mounted disk", disk, 65'536, 32},
            {"any mount point is the root of a volume", memory, 65'536, 32},
            {"a folder inside a mounted disk", disk + "/Photos", 16'384, 256},
            {"a folder", f.missing, 16'384, 256},
        };
        for (const Row& row : rows) {
            const ScanOptions options = f.model->scanOptions(row.root);
            QVERIFY2(options.smallFileFolding.has_value(), row.name);
            QVERIFY2(options.smallFileFolding->maximumSize == row.size, row.name);
            QVERIFY2(options.smallFileFolding->minimumCount == row.count, row.name);
            QVERIFY2(options.recordLiveSizes, row.name);
        }
        // The options reach the scanner as they were built.
        f.scans.hold("/");
        f.model->startScan("/", std::nullopt, true);
        f.model->cancelScan();
        QTRY_COMPARE(f.scans.started().size(), size_t(1));
        QCOMPARE(f.scans.started().front().second.smallFileFolding->minimumCount, 32);
        f.scans.release("/");
    }

    // The pattern is added when the model already exists, so options read once at construction
    // would miss it. Both ends are checked: the options that reach the scanner, and the result,
    // with one file excluded and no notes.txt in the tree.
    void everyScanUsesTheExclusionsValidAtItsStart() {
        Fixture f;
        // addPattern returns something only when it refuses the pattern.
        QVERIFY(!f.exclusions.addPattern(QStringLiteral("*.txt")));
        f.model->startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(*f.model, Phase::results));
        QCOMPARE(f.scans.started().back().second.exclusions.namePatterns(), std::vector<std::string>{"*.txt"});
        QCOMPARE(f.model->result()->excludedCount, int64_t(1));
        QVERIFY(!f.model->result()->root->child("notes.txt"));
    }

    void rescanReturnsToTheFolderShown() {
        Fixture f;
        AppModel& model = *f.model;
        model.startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(model, Phase::results));
        FileNode::Ptr folder = model.result()->root->child("2023");
        QVERIFY(folder);
        model.setCurrent(folder);
        model.rescan();
        QVERIFY(waitForPhase(model, Phase::results));
        // A rescan builds new nodes, so the folder is found again by its path and the old pointer
        // is of no use.
        QTRY_COMPARE(model.current()->url(), (fs::path(f.photos) / "2023").string());
        QVERIFY(model.current() != folder); // a node of the new tree

        // A folder gone by the rescan leaves the new root shown.
        model.setCurrent(model.result()->root->child("2024"));
        fs::remove_all(fs::path(f.photos) / "2024");
        model.rescan();
        QVERIFY(waitForPhase(model, Phase::results));
        // Leaves time for a late attempt to go back to the removed folder, which must not replace
        // the root.
        QTest::qWait(30);
        QCOMPARE(model.current(), model.result()->root);
    }

    // A map about to show a scan's results makes its picture when they are
    // about to be shown: by then the result, the folder shown first and the
    // tree's version are the ones the results screen shows, the phase not
    // yet changed; after it, nothing of these changes.
    void theResultsAreInPlaceWhenAboutToBeShown_data() {
        // Qt Test runs the function of the same name without _data once for each row added here.
        QTest::addColumn<bool>("fromFolder");
        QTest::addColumn<QString>("shownFirst"); // relative to the root
        QTest::newRow("a scan shows its root") << false << QString();
        QTest::newRow("a rescan shows the folder shown before") << true << QStringLiteral("2023");
    }
    void theResultsAreInPlaceWhenAboutToBeShown() {
        QFETCH(bool, fromFolder);
        QFETCH(QString, shownFirst);
        Fixture f;
        AppModel& model = *f.model;
        model.startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(model, Phase::results));
        // Opens a subfolder before the rescan, so that the second row has a folder to come back
        // to; the first row stays at the root.
        if (fromFolder) {
            model.setCurrent(model.result()->root->child("2023"));
        }

        struct Seen {
            Phase phase;
            FileNode::Ptr root;
            FileNode::Ptr current;
            int version;
        };
        std::vector<Seen> seen;
        // Connected after the first scan, so only the rescan is recorded. The slot runs inside the
        // emit, on the same thread, and so takes the state at exactly that moment and not after
        // the phase has changed.
        connect(&model, &AppModel::resultsAboutToShow, this, [&] {
            seen.push_back({model.phase(), model.result() ? model.result()->root : nullptr, model.current(),
                            model.treeVersion()});
        });
        int changesAfter = 0;
        // The rescan's start also changes the result and the folder shown. Those changes come
        // before the signal, while seen is still empty, and are left out of the count.
        const auto countAfter = [&] { changesAfter += seen.empty() ? 0 : 1; };
        connect(&model, &AppModel::currentChanged, this, countAfter);
        connect(&model, &AppModel::resultChanged, this, countAfter);
        connect(&model, &AppModel::treeVersionChanged, this, countAfter);
        model.rescan();
        QVERIFY(waitForPhase(model, Phase::results));
        QTest::qWait(30);

        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen[0].phase, Phase::scanning);
        QVERIFY(seen[0].root);
        QCOMPARE(seen[0].root, model.result()->root);
        QCOMPARE(seen[0].current, model.current());
        // The first row expects the path of Photos, the second that of Photos/2023.
        QCOMPARE(seen[0].current->url(),
                 shownFirst.isEmpty() ? f.photos : (fs::path(f.photos) / shownFirst.toStdString()).string());
        QCOMPARE(seen[0].version, model.treeVersion());
        QCOMPARE(changesAfter, 0);
    }

    // A scan's end changes the result and the tree's version one after the
    // other: the sidebar tells its rows once, with the scan's size, and not
    // at all for a change that leaves them as they were.
    void theSidebarTellsItsRowsOnceAScan() {
        Fixture f;
        // Made after the fixture and so destroyed before the model it points to.
        SidebarModel sidebar;
        sidebar.setAppModel(f.model.get());
        QSignalSpy told(&sidebar, &SidebarModel::rowsChanged);
        f.model->startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(*f.model, Phase::results));
        // Drops what the first scan told, so the count below covers the rescan alone.
        told.clear();
        f.model->rescan();
        QVERIFY(waitForPhase(*f.model, Phase::results));
        QTest::qWait(30);
        // The rescan's start drops the result, its end brings one back.
        QCOMPARE(told.size(), 2);
        QCOMPARE(sidebar.sizeShown(Section::diskMap), std::optional(f.model->result()->root->size()));

        // The rows do not depend on the section shown, so choosing another one tells nothing.
        told.clear();
        f.model->setSection(Section::largeFiles);
        QCOMPARE(told.size(), 0);
    }

    // A Rescan goes from the results straight to the scanning phase: no
    // change on the way leaves the results phase without a folder shown,
    // which the window shows as the start screen, made and taken down again.
    void aRescanNeverPassesTheStartScreen() {
        Fixture f;
        f.model->startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(*f.model, Phase::results));
        int startScreens = 0;
        // Called on each change of the phase or the folder shown, so it also catches a state that
        // lasts only between two signals of the same call. Had rescan cleared the folder before
        // leaving the results phase, this would count one start screen.
        const auto look = [&] {
            startScreens += f.model->phase() == Phase::results && !f.model->current() ? 1 : 0;
        };
        QObject::connect(f.model.get(), &AppModel::phaseChanged, f.model.get(), look);
        QObject::connect(f.model.get(), &AppModel::currentChanged, f.model.get(), look);
        f.model->rescan();
        QCOMPARE(f.model->phase(), Phase::scanning);
        QVERIFY(waitForPhase(*f.model, Phase::results));
        QCOMPARE(startScreens, 0);
    }

    // Uses a second model with a scan function of its own, since the advice depends on errors that
    // the fixture's small tree does not produce. All three paths lie in system places, and both
    // the advice and the note have to give the count of 3.
    void adviceAndNoteForUnreadableFolders() {
        Fixture f;
        AppModelServices services{
            .scan =
                [](const std::string& root, const ScanOptions& options, ScanProgress& progress, std::stop_token stop) {
                    // The folder is really scanned and its tree kept; only the error count and the
                    // error paths are replaced.
                    ScanResult result = DiskScanner(options).scan(root, progress, stop);
                    result.errorCount = 3;
                    result.errorPaths = {"/var/lib/private", "/root/a", "/root/b"};
                    return result;
                },
            .readVolumeUsage = [](const std::string&) { return std::optional<VolumeUsage>(); },
            .mounts = [] { return std::vector<MountEntry>{}; },
            .home = (f.root / "home").string(),
            .defaults = Defaults::atFile(f.settingsFolder.filePath(QStringLiteral("other.ini"))),
            .exclusions = &f.exclusions,
        };
        AppModel model(f.history.get(), std::move(services));
        model.startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(model, Phase::results));
        QVERIFY(model.accessAdvice() == FullDiskAccessAdvisor::Advice::needsAdministrator(3));
        QCOMPARE(model.adminFoldersNote(), std::optional<QString>(QStringLiteral("3 system folders need administrator access")));
        // A new scan starts without advice.
        f.scans.hold(f.music);
        model.startScan(f.music, std::nullopt, true);
        // Read directly after the start, so the old advice has to go when the new scan begins and
        // not when it ends.
        QVERIFY(model.accessAdvice() == FullDiskAccessAdvisor::Advice::none());
        model.cancelScan();
        f.scans.release(f.music);
    }

    // Each view setting is first moved away from its starting value, then a scan of another folder
    // is started and held. What is checked is therefore the work of the start alone. The last
    // argument of startScan decides the section: false stays in duplicates, true goes to the disk
    // map.
    void aScanStartResetsTheViewOfTheLastOne() {
        Fixture f;
        AppModel& model = *f.model;
        model.startScan(f.photos, std::nullopt, true);
        QVERIFY(waitForPhase(model, Phase::results));
        model.setHeatEnabled(true);
        model.setMapIsStale(true);
        model.setFullDiskAccessDismissed(true);
        model.setSection(Section::duplicates);
        f.scans.hold(f.music);
        model.startScan(f.music, std::nullopt, false);
        QCOMPARE(model.section(), Section::duplicates); // not asked to show the map
        QVERIFY(!model.heatEnabled());
        QVERIFY(!model.mapIsStale());
        QVERIFY(!model.fullDiskAccessDismissed());
        QVERIFY(!model.hasResult());
        QVERIFY(!model.current());
        QVERIFY(!f.history->current());
        // Replaces the held scan of the same folder, so the section can change without waiting for
        // a result.
        model.startScan(f.music, std::nullopt, true);
        QCOMPARE(model.section(), Section::diskMap);
        model.cancelScan();
        f.scans.release(f.music);
    }
};

// The home comes first and is therefore destroyed last, after the application and the test object,
// so its folders outlast both. The scratch folder is taken from it before any Fixture needs it.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    scratchFolder = home.scratch();
    QGuiApplication application(argc, argv);
    AppModelScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppModelScan.moc"
