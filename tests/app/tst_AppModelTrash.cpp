// The Trash road of AppModel on fixture trees: requests and their checks, the
// batch run with Stop, the outcome and the sweeps, put back, emptying the
// Trash and the Collector. Each case has a Trash folder of its own (in the
// freedesktop layout) inside the test's temporary home.
#include "AppTestSupport.h"
#include "TestHome.h"
#include "TrashTestSupport.h"

#include "collector/CleanupHistoryModel.h"
#include "core/AppEvents.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "history/ScanHistoryModel.h"

#include "base/Paths.h"
#include "scan/DiskScanner.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

using namespace dustmere;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Both folders stay empty until main fills them from the TestHome, and the Fixture constructor
// reads them. So a Fixture can be built inside a case but not as a global or static object.
fs::path scratchFolder; // inside the test's temporary home
fs::path homeFolder;

// The busy cases compare the whole alert with this text, so a change of wording in the model has
// to be made here too.
const QString busyText = QStringLiteral("Dustmere is still working on the Trash. Try again when it's done.");

// Asks about the entry itself, not what it points to: a link counts as present even when its
// target is gone. Links in the folders leading to the entry are still followed, which matters in
// the cases that swap a folder for a link.
bool present(const fs::path& path) { return fs::symlink_status(path).type() != fs::file_type::not_found; }

} // namespace

// Drives a real AppModel against real files. A case usually makes items, has the model scan or
// sweep them, waits until the Trash work is idle, and then compares three views of the result: the
// model's outcome and sweeps, the cleanup log read back from disk, and the files themselves. Work
// that must be caught half done is parked in a CallGate and let go later. Qt Test runs the private
// slots by itself; the plain private methods at the end run only through the rows of journeys().
class AppModelTrashTest : public QObject {
    Q_OBJECT

    // One model per case, over a tree and a Trash of its own.
    struct Fixture {
        QTemporaryDir settingsFolder;
        fs::path root;
        fs::path items;
        // The same string goes to the mover and the emptier and is used to build the expected
        // paths, so a path reported by the model can be compared with it as text.
        std::string trash; // this case's home Trash
        ExclusionStore exclusions{std::nullopt};
        // The gates park a chosen call: a case sets holdAt(n), waits for isHolding(), looks at the
        // model in the middle of its work and calls release(). The services hold copies of a gate
        // while the cases steer the members here, so this relies on copies of a CallGate sharing
        // one state.
        test::CallGate moves;
        test::CallGate removals;
        test::CallGate sizings;
        std::unique_ptr<ScanHistoryModel> history;
        std::unique_ptr<CleanupHistoryModel> cleanup;
        // Declared last so that it is destroyed first. The model was given plain pointers to
        // history and cleanup, so both must outlive it; keep this order when adding members.
        std::unique_ptr<AppModel> model;

        // The adjust function runs after the defaults are set and before the services are moved
        // into the model, so a case can replace any of the services below. Changing them later
        // would have no effect on the model.
        explicit Fixture(const std::function<void(AppModelServices&)>& adjust = {}) {
            // Counts across the whole run, giving case-1, case-2 and so on. A case that builds
            // several fixtures in a loop, such as emptyingMeasuresFreedSpace, therefore gets a
            // fresh tree, Trash and log for each.
            static int counter = 0;
            root = scratchFolder / ("case-" + std::to_string(++counter));
            items = root / "items";
            trash = (root / "Trash").string();
            // Creates the root and the items folder but not the Trash folder. Cases depend on
            // that: one checks that a Trash that does not exist yet counts as empty, another
            // plants a link at its path.
            fs::create_directories(items);
            history = std::make_unique<ScanHistoryModel>(std::nullopt);
            // loggedRecords() opens a second store with this same folder and the same 90, so the
            // two places have to be changed together.
            cleanup = std::make_unique<CleanupHistoryModel>(CleanupHistoryStore((root / "history").string(), 90));
            AppModelServices services = test::trashTestServices(
                homeFolder.string(), settingsFolder.filePath(QStringLiteral("settings.ini")), exclusions);
            services.moveToTrash = test::gatedMove(trash, moves);
            services.emptier = test::gatedEmptier(trash, removals);
            services.emptySettleTime = std::chrono::milliseconds(0);
            services.cleanupHistory = cleanup.get();
            // Measures for real, but through a gate. The enter and leave calls bracket the whole
            // sizing, including any wait inside arrive, so a parked sizing still counts as running
            // when droppedItemsAreSizedOnASmallPool asks how many ran at once.
            services.sizeItem = [gate = sizings](const std::string& path, std::stop_token stop) {
                gate.enter();
                gate.arrive(lastPathComponent(path));
                std::optional<int64_t> size = DiskScanner(ScanOptions()).totalSize(path, stop);
                gate.leave();
                return size;
            };
            // The default argument is an empty std::function, and calling that would throw.
            if (adjust) {
                adjust(services);
            }
            model = std::make_unique<AppModel>(history.get(), std::move(services));
        }

        // Builds the path only and touches nothing on disk, so it also serves for items that are
        // meant to be missing.
        std::string item(const std::string& name) const { return (items / name).string(); }
        // The name may contain folders, as in "Photos/2024/a.jpg"; the cases rely on writeSized
        // making them. The default of 4096 bytes equals the size that sweep() states for its
        // items, which keeps totals predictable: two default items add up to 8192.
        std::string makeItem(const std::string& name, size_t bytes = 4096) const {
            test::writeSized(items / name, bytes);
            return item(name);
        }
        // Expects the item under its own name, so it fits only when nothing of that name was in
        // this case's Trash before.
        std::string inTrash(const std::string& name) const { return trash + "/files/" + name; }
        // A file beside a folder "logs" that holds an item the exclusions hide.
        void makeTreeHidingExcluded() {
            // Call this before scan(), since the scan has to run with the pattern in place. The
            // file y.txt matches no pattern, so "logs" keeps something visible and still appears
            // in the tree while x.log is hidden inside it.
            makeItem("a.txt", 10'000);
            makeItem("logs/x.log", 10'000);
            makeItem("logs/y.txt", 10'000);
            QVERIFY(!exclusions.addPattern(QStringLiteral("*.log")));
        }

        // A QVERIFY that fails in a helper marks the case as failed but returns from the helper
        // only. After a scan that timed out the case goes on, and node() would then have no result
        // to read.
        void scan() {
            model->startScan(items.string(), std::nullopt, true);
            QVERIFY(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::results; }, 10'000));
        }
        // Looks the item up afresh in the current tree and gives null once it has been pruned,
        // which is how the cases test that an item left the map. It needs a result: after the
        // scanned folder itself was moved there is none, and this must not be called.
        FileNode::Ptr node(const std::string& name) const { return model->result()->root->descendant(item(name)); }
        // Waits for the work and also for the measuring of the Trash that follows it, so
        // trashItemCount() is up to date afterwards. It returns at once if nothing has started, so
        // it suits calls that turn busy before they return. After requestEmptyTrash() the cases
        // wait for the pending question or the alert instead.
        bool waitUntilIdle() const {
            return QTest::qWaitFor([&] { return !model->isTrashBusy() && !model->measuringTrash(); }, 10'000);
        }
        // Moves the items as the confirming road does.
        bool sweep(const std::vector<std::string>& paths) {
            // True means that the request was accepted and the work ended in time, not that the
            // items were moved; failures of single items are in outcome(). The stated size is 4096
            // whatever the file really holds.
            TrashRequest request;
            for (const std::string& path : paths) {
                request.items.emplace_back(path, 4096);
            }
            model->requestTrash(std::move(request));
            // A refused request leaves nothing pending, so there is nothing to confirm and the
            // caller learns of the refusal from false.
            if (!model->hasPendingTrash()) {
                return false;
            }
            model->confirmPendingTrash();
            return waitUntilIdle();
        }
        // Reads the log from disk through a new store, not from the memory of the cleanup model.
        // It first waits for that model's store, or the newest record might not be written yet.
        // The records come newest first, so front() is the latest operation.
        std::vector<CleanupRecord> loggedRecords() const {
            cleanup->waitForStore();
            return CleanupHistoryStore((root / "history").string(), 90).loadAll();
        }
        // Needs a finished operation: before the first one there is no outcome to dereference.
        // Read what you need before starting the next operation, which brings an outcome of its
        // own.
        const TrashOutcome& outcome() const { return *model->lastOutcome(); }
    };

private slots:
    // The journeys the Trash road promises, one row each.
    void journeys_data() {
        // The row carries just a number, which is the position of its name in the list below and
        // the case label in journeys(). Inserting a name in the middle shifts the later ones, so
        // the switch has to be renumbered with it.
        QTest::addColumn<int>("journey");
        const char* names[] = {
            "one protected item refuses the whole request and names it",
            "an item deleted between scan and move is reported as no longer there",
            "Stop halfway reports the items not moved, and the moved ones can be put back",
            "21 sweeps keep the newest 20",
            "put back into an occupied name gives the restored names",
            "Leave in Trash keeps the rest for a later try",
            "emptying stopped part-way reports what was not deleted and prunes sweeps only for what was",
            "a failed item stays in the Collector",
            "a confirmed request while busy shows the message",
        };
        for (int i = 0; i < int(std::size(names)); ++i) {
            QTest::newRow(names[i]) << i;
        }
    }

    void journeys() {
        QFETCH(int, journey);
        // A new row needs a case here as well: a number without one would run no checks and the
        // row would pass.
        switch (journey) {
        case 0: protectedItemRefusesTheRequest(); break;
        case 1: itemDeletedBeforeTheMove(); break;
        case 2: stopHalfway(); break;
        case 3: twentyOneSweeps(); break;
        case 4: putBackIntoOccupiedNames(); break;
        case 5: leaveInTrash(); break;
        case 6: emptyingStoppedPartWay(); break;
        case 7: failedItemStaysInTheCollector(); break;
        case 8: confirmedWhileBusy(); break;
        }
    }

    // Refusals name the first refused item only, by its name or, without
    // one, by its whole path.
    void validationNamesTheFirstRefusedItem() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        struct Row {
            std::vector<std::string> paths;
            QString alert;
        };
        // In the first row "a.txt" is acceptable and two protected paths follow; the alert names
        // "etc" and says nothing of "boot". In the second, "/" has no last component, so the path
        // itself is shown.
        const std::vector<Row> rows{
            {{a, "/etc", "/boot"},
             QStringLiteral("Dustmere won't trash “etc”: it's a protected system, account or cloud location. Pick the "
                            "items inside instead, if any.")},
            {{"/"},
             QStringLiteral("Dustmere won't trash “/”: it's a protected system, account or cloud location. Pick the "
                            "items inside instead, if any.")},
        };
        for (const Row& row : rows) {
            f.model->clearAlertMessage();
            TrashRequest request;
            for (const std::string& path : row.paths) {
                request.items.emplace_back(path, 1);
            }
            // The refusal is given before the call returns, so the alert is compared without
            // waiting. Not being busy afterwards shows that no work was started for the acceptable
            // item either.
            f.model->trashWithoutConfirmation(request);
            QCOMPARE(f.model->alertMessageText(), row.alert);
            QVERIFY(!f.model->isTrashBusy());
        }
        // One refused item holds back the whole request, including the item that could have been
        // moved.
        QVERIFY(present(a));
        // A request without items says nothing at all.
        f.model->clearAlertMessage();
        f.model->requestTrash(TrashRequest());
        QVERIFY(!f.model->hasAlertMessage());
        QVERIFY(!f.model->hasPendingTrash());
    }

    void confirmationTexts() {
        struct Row {
            std::vector<std::pair<std::string, int64_t>> items;
            QString title;
            QString message;
            QString button;
        };
        // The paths need not exist, as the texts come from the names and stated sizes alone. Units
        // are decimal: 1'000 and 2'000 add up to 3 KB. One item is named in the title, two are
        // counted, and an empty request takes the plural and spells out "0 bytes".
        const std::vector<Row> rows{
            {{{"/data/report.pdf", 2'000'000}},
             QStringLiteral("Move “report.pdf” to the Trash?"),
             QStringLiteral("This frees about 2 MB once you empty the Trash. You can put items back from the Trash "
                            "until then."),
             QStringLiteral("Move to Trash (2 MB)")},
            {{{"/data/a", 1'000}, {"/data/b", 2'000}},
             QStringLiteral("Move 2 items to the Trash?"),
             QStringLiteral("This frees about 3 KB once you empty the Trash. You can put items back from the Trash "
                            "until then."),
             QStringLiteral("Move to Trash (3 KB)")},
            {{}, QStringLiteral("Move 0 items to the Trash?"),
             QStringLiteral("This frees about 0 bytes once you empty the Trash. You can put items back from the Trash "
                            "until then."),
             QStringLiteral("Move to Trash (0 bytes)")},
        };
        for (const Row& row : rows) {
            TrashRequest request;
            for (const auto& [path, size] : row.items) {
                request.items.emplace_back(path, size);
            }
            QCOMPARE(request.title(), row.title);
            QCOMPARE(request.message(), row.message);
            QCOMPARE(request.confirmButtonLabel(), row.button);
        }
        // Custom texts replace the built ones completely: the title has no count, and the button
        // has no size in brackets, although this request has no items at all.
        TrashRequest custom;
        custom.customTitle = QStringLiteral("Remove the app?");
        custom.confirmLabel = QStringLiteral("Uninstall");
        QCOMPARE(custom.title(), QStringLiteral("Remove the app?"));
        QCOMPARE(custom.confirmButtonLabel(), QStringLiteral("Uninstall"));
    }

    void outcomeSummaries() {
        struct Row {
            TrashOutcome::Kind kind;
            int64_t freed;
            int count;
            std::optional<QString> headline;
            QString text;
        };
        using Kind = TrashOutcome::Kind;
        // Zero takes the plural, and a sweep that freed 0 leaves out the part about space.
        // Emptying shows the space and ignores the count of 9. A notice has no text of its own,
        // and a headline wins over everything: the last row gives "Done" although it has a count
        // of 1 and 10 bytes.
        const std::vector<Row> rows{
            {Kind::swept, 0, 0, std::nullopt, QStringLiteral("Moved 0 items to the Trash")},
            {Kind::swept, 0, 1, std::nullopt, QStringLiteral("Moved 1 item to the Trash")},
            {Kind::swept, 1'500'000, 3, std::nullopt,
             QStringLiteral("Moved 3 items to the Trash · 1.5 MB will be freed when you empty it")},
            {Kind::emptied, 2'000'000'000, 9, std::nullopt, QStringLiteral("Emptied the Trash · 2 GB freed")},
            {Kind::restored, 0, 2, std::nullopt, QStringLiteral("Put back 2 items")},
            {Kind::evicted, 0, 4, std::nullopt, QStringLiteral("Removed 4 downloads · kept in iCloud")},
            {Kind::notice, 0, 0, std::nullopt, QString()},
            {Kind::swept, 10, 1, QStringLiteral("Done"), QStringLiteral("Done")},
        };
        for (const Row& row : rows) {
            TrashOutcome outcome;
            outcome.kind = row.kind;
            outcome.freed = row.freed;
            outcome.movedCount = row.count;
            outcome.headline = row.headline;
            QCOMPARE(outcome.summaryText(), row.text);
        }
    }

    // Free space before and after emptying: each file system once, however
    // many Trash folders lie on it.
    void freeSpaceCountsEachFileSystemOnce() {
        // Each reading is the identity of a file system and its free bytes. "/home/u" and
        // "/mnt/bind" share identity 1, so the two together give 1000 and not 2000; with
        // "/media/usb" the total is 1000 + 500 = 1500.
        const std::map<std::string, VolumeFreeSpace::Reading> disks{
            {"/home/u", {1, 1000}}, {"/media/usb", {2, 500}}, {"/mnt/bind", {1, 1000}}};
        // A path that cannot be read gives nothing and is left out of the total: "/gone" with
        // "/media/usb" makes 500.
        const VolumeFreeSpace::Reader reader = [&](const std::string& path) -> std::optional<VolumeFreeSpace::Reading> {
            auto found = disks.find(path);
            return found == disks.end() ? std::nullopt : std::optional(found->second);
        };
        struct Row {
            std::vector<std::string> places;
            int64_t total;
        };
        const std::vector<Row> rows{
            {{}, 0},
            {{"/home/u"}, 1000},
            {{"/home/u", "/mnt/bind"}, 1000}, // one disk reached twice
            {{"/home/u", "/media/usb", "/mnt/bind"}, 1500},
            {{"/gone", "/media/usb"}, 500},
        };
        for (const Row& row : rows) {
            QCOMPARE(VolumeFreeSpace::total(row.places, reader), row.total);
        }
        // The places: the home folder for the home Trash, the volume's top
        // folder for the others, bins without items left out.
        TrashSummary summary;
        // The home bin has no top folder, so its place is the home folder passed to
        // freeSpacePlaces, not the path of the Trash inside it.
        summary.bins.emplace_back(TrashBin{"/home/u/.local/share/Trash", "Home", true, {}},
                                  std::vector<std::string>{"/home/u/.local/share/Trash/files/a"}, 1,
                                  std::map<std::string, int64_t>{}, false);
        summary.bins.emplace_back(TrashBin{"/media/usb/.Trash-0", "usb", false, "/media/usb"},
                                  std::vector<std::string>{"/media/usb/.Trash-0/files/b"}, 1,
                                  std::map<std::string, int64_t>{}, false);
        // The second Trash on the same volume, in the other form that the freedesktop layout
        // allows. Both have the top folder "/media/usb", which must come out once.
        summary.bins.emplace_back(TrashBin{"/media/usb/.Trash/0", "usb", false, "/media/usb"},
                                  std::vector<std::string>{"/media/usb/.Trash/0/files/c"}, 1,
                                  std::map<std::string, int64_t>{}, false);
        summary.bins.emplace_back(TrashBin{"/media/card/.Trash-0", "card", false, "/media/card"},
                                  std::vector<std::string>{}, 0, std::map<std::string, int64_t>{}, false);
        QCOMPARE(AppModel::freeSpacePlaces(summary, "/home/u"), (std::vector<std::string>{"/home/u", "/media/usb"}));
    }

    // The freed figure is the measured growth of free space: growth gives a
    // celebration. A shortfall gives no note: no local snapshot keeps
    // removed files on this desktop.
    void emptyingMeasuresFreedSpace() {
        struct Row {
            const char* name;
            int64_t growth; // of free space, against 8192 bytes removed
            int64_t freed;
            bool celebrates;
        };
        // The files hold 8192 bytes, yet the figure is what the disk gained: a growth of 3000 is
        // reported as 3000. A fall of 50'000 is reported as 0, not as a negative number, and like
        // no growth at all it gives no celebration.
        const std::vector<Row> rows{
            {"all of it", 8192, 8192, true},
            {"less than half", 3000, 3000, true},
            {"nothing", 0, 0, false},
            {"less than before (other work on the disk)", -50'000, 0, false},
        };
        for (const Row& row : rows) {
            // A service function is copied and an atomic cannot be, so the counter sits behind a
            // shared pointer. It is atomic because the reads may come from a worker thread, and
            // new for each row so that every row starts with a "before" read.
            auto reads = std::make_shared<std::atomic<int>>(0);
            Fixture f([&](AppModelServices& services) {
                // Gives 1'000'000 on the first read and that plus the growth on every later one.
                // The first read must therefore belong to the emptying: an extra read ahead of it
                // would use up the "before" value, and before and after would come out equal.
                services.freeSpace = [reads, growth = row.growth](const std::string&) {
                    // The first read is before, the second after.
                    return VolumeFreeSpace::Reading{7, 1'000'000 + (reads->fetch_add(1) == 0 ? 0 : growth)};
                };
            });
            f.sweep({f.makeItem("a.bin", 4096), f.makeItem("b.bin", 4096)});
            // Set up after the sweep, so that the count of 1 below covers the emptying alone.
            QSignalSpy changed(&AppEvents::shared(), &AppEvents::diskSpaceChanged);
            f.model->requestEmptyTrash();
            // The Trash is listed in the background, so the question appears some time after the
            // request.
            QVERIFY2(QTest::qWaitFor([&] { return f.model->hasPendingEmptyTrash(); }, 10'000), row.name);
            QCOMPARE(f.model->pendingEmptyTrashCount(), 2);
            f.model->confirmEmptyTrash();
            QVERIFY(!f.model->hasPendingEmptyTrash());
            QVERIFY(f.waitUntilIdle());
            const TrashOutcome& outcome = f.outcome();
            QCOMPARE(outcome.kind, TrashOutcome::Kind::emptied);
            QCOMPARE(outcome.movedCount, 2);
            QVERIFY2(outcome.freed == row.freed, row.name);
            QVERIFY2(!outcome.note, row.name);
            QVERIFY2(f.model->celebration().has_value() == row.celebrates, row.name);
            if (row.celebrates) {
                QVERIFY(f.model->celebration()->caption == std::optional(QStringLiteral("freed on disk")));
            }
            QCOMPARE(changed.count(), 1);
            QVERIFY(f.model->sweeps().empty()); // everything it held was deleted
            // The log now holds the sweep and the emptying; front() is the emptying, as the newer
            // of the two.
            const std::vector<CleanupRecord> records = f.loggedRecords();
            QVERIFY(records.front().source == CleanupSource::emptyTrash);
            // The measured figure is stored even when it is 0, so a measured nothing can be told
            // from a record without a measurement.
            QVERIFY(records.front().measuredFreed == std::optional<int64_t>(row.freed));
            QVERIFY(outcome.logID == std::optional(records.front().id));
        }
    }

    void emptyingAnEmptyTrashSaysSo() {
        Fixture f;
        f.model->requestEmptyTrash();
        // No sweep was made, so the Trash folder does not even exist; that is treated as empty and
        // not as an error.
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasAlertMessage(); }, 10'000));
        QCOMPARE(f.model->alertMessageText(), QStringLiteral("The Trash is already empty."));
        QVERIFY(!f.model->hasPendingEmptyTrash());
    }

    // A link planted where the Trash folder should be is never followed:
    // what it points to is neither listed nor deleted.
    void aTrashFolderThatIsALinkIsNotEmptied() {
        Fixture f;
        const std::string precious = f.makeItem("elsewhere/files/precious.txt");
        // With "files" and "info" inside, the folder has the shape of a real Trash, so following
        // the link would find precious.txt as an ordinary trashed item.
        fs::create_directories(f.items / "elsewhere/info");
        fs::create_directory_symlink(f.items / "elsewhere", f.trash);
        f.model->requestEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasAlertMessage(); }, 10'000));
        // The alert must say that the folder can't be read. The text for an empty Trash would tell
        // the user that nothing is there, although the Trash was not looked into.
        QCOMPARE(f.model->alertMessageText(),
                 QStringLiteral("Dustmere can't see inside the Trash: its folder can't be read. Empty the Trash from "
                                "your file manager."));
        QVERIFY(!f.model->hasPendingEmptyTrash());
        QVERIFY(present(precious));
    }

    // One busy test everywhere: while one Trash operation runs, a screen's
    // request is refused with the message, a confirmed emptying too, and
    // menu actions (put back, Empty Trash…) do nothing.
    void oneBusyTestEverywhere() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        const std::string b = f.makeItem("b.txt");
        QVERIFY(f.sweep({a}));
        const Uuid heldSweep = f.model->sweeps().back().id;
        // A pending emptying and then a move that is held halfway.
        f.model->requestEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPendingEmptyTrash(); }, 10'000));
        // A copy, because clearing the pending question on the next line drops the model's own. It
        // lets emptyTrash() be called below as if the user had confirmed just after other work
        // began.
        const TrashSummary pendingEmptying = *f.model->pendingEmptyTrash();
        f.model->clearPendingEmptyTrash();
        // The gate has already counted the move of "a.txt", so the next call is one more than the
        // count so far. A fixed number would have to follow each change to the sweeps before it.
        f.moves.holdAt(f.moves.calls() + 1);
        TrashRequest moveB;
        moveB.items.emplace_back(b, 1);
        f.model->trashWithoutConfirmation(moveB);
        QVERIFY(QTest::qWaitFor([&] { return f.moves.isHolding(); }, 10'000));

        f.model->requestTrash(moveB);
        QCOMPARE(f.model->alertMessageText(), busyText);
        f.model->clearAlertMessage();
        f.model->emptyTrash(pendingEmptying);
        QCOMPARE(f.model->alertMessageText(), busyText);
        f.model->clearAlertMessage();
        // These two must do nothing at all, and nothing can't be waited for. The short wait gives
        // work started by mistake time to show up as an alert, a pending question or a changed
        // sweep.
        f.model->putBack(heldSweep);
        f.model->requestEmptyTrash();
        QTest::qWait(50);
        QVERIFY(!f.model->hasAlertMessage());
        QVERIFY(!f.model->hasPendingEmptyTrash());
        QCOMPARE(f.model->sweepCount(), 1);

        f.moves.release();
        QVERIFY(f.waitUntilIdle());
        // The move that was held still ends normally and adds its own sweep: the refused calls
        // neither cancelled nor disturbed it.
        QCOMPARE(f.model->sweepCount(), 2);
        QVERIFY(present(f.inTrash("a.txt"))); // neither put back nor emptied
    }

    // The one busy test holds while an emptying, and separately a removal of
    // downloads, is part-way through: a move and a second emptying are
    // refused with the message, a put back does not start.
    void busyWhileEmptyingOrRemovingDownloads() {
        test::CallGate evictions;
        Fixture f([&](AppModelServices& services) {
            // The hook is used as a stopping place: arrive parks the removal in the middle of its
            // work. The empty state it returns then gives the item no cloud state, so no real
            // download is needed.
            services.cloudEvictor.state = [evictions](const std::string& path) {
                evictions.arrive(lastPathComponent(path));
                return std::optional<CloudItemState>();
            };
        });
        const std::string a = f.makeItem("a.txt");
        const std::string b = f.makeItem("b.txt");
        QVERIFY(f.sweep({a}));
        f.model->requestEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPendingEmptyTrash(); }, 10'000));
        const TrashSummary summary = *f.model->pendingEmptyTrash();
        TrashRequest moveB;
        moveB.items.emplace_back(b, 1);

        // Expects exactly one sweep in the model and an untouched "b.txt". As each attempt is
        // refused, it leaves the state as it was and can run again for the second kind of work. A
        // failed check returns from the lambda only; the text passed in tells which of the two
        // runs it was.
        auto triedWhileBusy = [&](const char* what) {
            const Uuid sweep = f.model->sweeps().back().id;
            f.model->clearAlertMessage();
            f.model->requestTrash(moveB);
            QVERIFY2(f.model->alertMessageText() == busyText, what);
            QVERIFY2(!f.model->hasPendingTrash(), what);
            f.model->clearAlertMessage();
            f.model->emptyTrash(summary);
            QVERIFY2(f.model->alertMessageText() == busyText, what);
            f.model->clearAlertMessage();
            f.model->putBack(sweep);
            QTest::qWait(50);
            QVERIFY2(f.model->sweepCount() == 1 && f.model->sweeps().back().id == sweep, what);
            QVERIFY2(present(b), what);
        };

        // Parks the very first removal, before confirming, so that the emptying can't get past it
        // before the checks run.
        f.removals.holdAt(1);
        f.model->confirmEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.removals.isHolding(); }, 10'000));
        triedWhileBusy("while emptying");
        QVERIFY(present(f.inTrash("a.txt"))); // only the first removal was let through so far
        f.removals.release();
        QVERIFY(f.waitUntilIdle());

        const std::string c = f.makeItem("c.txt");
        // The emptying dropped the sweep of "a.txt" with its item, so this new sweep is again the
        // only one, as triedWhileBusy expects.
        QVERIFY(f.sweep({c}));
        evictions.holdAt(1);
        // The file "a.txt" was deleted with the Trash by now. Its path alone is enough to reach
        // the state hook, and that is all this part needs.
        f.model->removeDownloads({a});
        QVERIFY(QTest::qWaitFor([&] { return evictions.isHolding(); }, 10'000));
        QVERIFY(f.model->trashProgress() == std::nullopt); // busy only by its task
        triedWhileBusy("while removing downloads");
        evictions.release();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(f.inTrash("c.txt")));
    }

    // A put back cannot be stopped part-way, so Stop is not offered for it.
    void stopIsNotOfferedDuringPutBack() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        QVERIFY(f.sweep({a}));
        QVERIFY(f.model->trashProgress() == std::nullopt);
        QSignalSpy progress(f.model.get(), &AppModel::trashProgressChanged);
        f.model->undoLastSweep();
        // Checked right after the call, with no event loop in between: a put back must count as
        // running before undoLastSweep() returns, or a second request could slip in.
        QVERIFY(f.model->isTrashRunning());
        QCOMPARE(f.model->trashProgressTitle(), QStringLiteral("Putting Back…"));
        QVERIFY(!f.model->trashStoppable());
        // Called although it is not offered, for instance by a shortcut: it must have no effect,
        // so the item still comes back and the outcome is that of a complete put back.
        f.model->stopTrashWork();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(a));
        QCOMPARE(f.outcome().summaryText(), QStringLiteral("Put back 1 item"));
    }

    void itemsThatChangedSinceTheScanAreVetoed() {
        Fixture f;
        const std::string grows = f.makeItem("grows.bin", 100'000);
        const std::string stays = f.makeItem("stays.bin", 100'000);
        const std::string replaced = f.makeItem("replaced", 100'000);
        f.scan();
        f.model->requestTrashForNode({f.node("grows.bin"), f.node("stays.bin"), f.node("replaced")});
        QVERIFY(f.model->hasPendingTrash());
        // The changes are made after the request was accepted and before it is confirmed, which
        // shows that the comparison happens at the move and not only when the question is asked.
        // The one file grows from 100'000 to 3'000'000 bytes; the other path turns from a file
        // into a folder and gets a message of its own.
        test::writeSized(grows, 3'000'000);
        fs::remove(replaced);
        fs::create_directory(replaced);
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures,
                 (QStringList{QStringLiteral("grows.bin: changed since the scan"),
                              QStringLiteral("replaced: replaced by something else since the scan")}));
        // Unlike a protected item, a changed one does not stop the batch: "stays.bin" is moved all
        // the same.
        QCOMPARE(f.outcome().movedCount, 1);
        QVERIFY(present(grows) && !present(stays) && present(replaced));
    }

    void nodeRequests() {
        Fixture f;
        // The excluded item must be on disk but out of the tree: the user can't see x.log in the
        // map, yet moving "logs" takes it along, so the question has to mention it.
        f.makeTreeHidingExcluded();
        f.scan();
        // A folder that hides excluded items says that they go too.
        f.model->requestTrashForNode({f.node("logs"), f.node("a.txt")});
        QVERIFY(f.model->hasPendingTrash());
        QVERIFY2(f.model->pendingTrashMessage().endsWith(
                     QStringLiteral("once you empty the Trash, plus items hidden by your scan exclusions, which go to "
                                    "the Trash too.")),
                 qPrintable(f.model->pendingTrashMessage()));
        f.model->clearPendingTrash();
        // The scanned folder itself may be moved from the map.
        f.model->requestTrashForNode({f.model->result()->root});
        QVERIFY(f.model->hasPendingTrash());
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        // With the scanned folder gone there is no tree left to prune, so the whole result is
        // dropped. From here on f.node() must not be called.
        QCOMPARE(f.model->phase(), AppModel::Phase::start); // forgotten: back to the start screen
        QVERIFY(!f.model->hasResult());
        QVERIFY(!present(f.items));
    }

    void sweepingPrunesTheTreeAndMovesTheViewUp() {
        Fixture f;
        f.makeItem("Photos/2024/a.jpg", 50'000);
        f.makeItem("Photos/b.jpg", 50'000);
        f.makeItem("c.txt", 50'000);
        f.scan();
        // The view is put two levels below the root, inside the folder about to be moved. Once
        // "Photos" is gone both it and "2024" are invalid places, and the nearest folder that
        // survives is the root.
        f.model->setCurrent(f.node("Photos/2024"));
        const int64_t before = f.model->result()->root->size();
        const int version = f.model->treeVersion();
        f.model->requestTrashForNode({f.node("Photos")});
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(!f.node("Photos"));
        QCOMPARE(f.model->current(), f.model->result()->root);
        QVERIFY(f.model->result()->root->size() < before);
        // One move gives one step of the version, however many nodes were pruned under the folder.
        QCOMPARE(f.model->treeVersion(), version + 1);
        QVERIFY(f.model->trashSummary());
        // "Photos" holds two files but counts as one item, as it was moved as a whole.
        QCOMPARE(f.model->trashItemCount(), 1); // measured after the move
    }

    void collectingChecksEachItem() {
        Fixture f;
        f.makeTreeHidingExcluded();
        f.makeItem("a/one.txt", 10'000);
        f.scan();
        // The scanned folder itself is refused, naming it.
        f.model->collectNode(f.model->result()->root);
        QCOMPARE(f.model->alertMessageText(),
                 QStringLiteral("“items” can't be collected. The scanned folder itself can't be moved to the Trash "
                                "from here."));
        QVERIFY(f.model->collector().isEmpty());
        // A folder replaces its collected child; the child again changes nothing.
        f.model->clearAlertMessage();
        // Child, then folder, then child again ends with one entry, the folder. Keeping both would
        // count the child's bytes twice and ask to move a file that has already gone with its
        // folder.
        f.model->collectNode(f.node("a/one.txt"));
        f.model->collectNode(f.node("a"));
        f.model->collectNode(f.node("a/one.txt"));
        QCOMPARE(f.model->collectorCount(), 1);
        QCOMPARE(f.model->collector().entries().front().url, f.item("a"));
        QVERIFY(!f.model->hasAlertMessage());
        // A protected location given by path is refused with its reason.
        f.model->collectURL("/etc", 10);
        QCOMPARE(f.model->alertMessageText(),
                 QStringLiteral("“etc” can't be collected. Protected location: Dustmere never moves this to the "
                                "Trash."));
        // A Collector that holds a folder hiding excluded items says that
        // they go to the Trash too, as the same folder moved from the map does.
        f.model->collectNode(f.node("logs"));
        f.model->sweepCollector();
        QVERIFY(f.model->hasPendingTrash());
        QVERIFY2(f.model->pendingTrashMessage().contains(QStringLiteral("items hidden by your scan exclusions")),
                 qPrintable(f.model->pendingTrashMessage()));
        f.model->clearPendingTrash();
        // With "logs" taken out, "a" is still collected, so the second sweep asks again but
        // without the sentence on exclusions. The text thus depends on what the Collector holds
        // now and not on what it held before.
        f.model->removeFromCollector(fileUrl(f.item("logs")));
        f.model->sweepCollector();
        QVERIFY(!f.model->pendingTrashMessage().contains(QStringLiteral("exclusions")));
        f.model->clearPendingTrash();
        // An empty Collector does nothing at all.
        f.model->clearCollector();
        f.model->clearAlertMessage();
        f.model->sweepCollector();
        QVERIFY(!f.model->hasPendingTrash() && !f.model->hasAlertMessage());
    }

    // Items dropped from outside the scan are sized a few at a time.
    void droppedItemsAreSizedOnASmallPool() {
        Fixture f;
        std::vector<std::string> dropped;
        for (int i = 0; i < 10; ++i) {
            dropped.push_back(f.makeItem("drop-" + std::to_string(i) + "/data.bin", 20'000));
            // Turns the path of the file into that of its folder, so that the dropped items are
            // folders and each has to be walked to get its size.
            dropped.back() = parentPath(dropped.back());
        }
        f.sizings.holdFrom(1); // every sizing waits: the ones beyond the limit do not start
        f.model->collectURLs(dropped);
        QVERIFY(QTest::qWaitFor([&] { return f.sizings.calls() == AppModel::sizingConcurrency; }, 10'000));
        // The wait above ends as soon as the limit is reached, so it can't see a sizing too many.
        // This pause gives an extra one time to start before the count is taken again.
        QTest::qWait(100);
        QCOMPARE(f.sizings.calls(), AppModel::sizingConcurrency);
        f.sizings.release();
        QVERIFY(QTest::qWaitFor([&] { return f.model->collectorCount() == 10; }, 10'000));
        QVERIFY(f.sizings.mostAtOnce() <= AppModel::sizingConcurrency);
        // A lower bound, since the size of the folder may include more than its one file of 20'000
        // bytes.
        QVERIFY(f.model->collector().entries().front().size >= 20'000);
        // An item that cannot be measured still comes in, with size 0.
        f.model->collectURLs(std::vector<std::string>{f.item("missing")});
        QVERIFY(QTest::qWaitFor([&] { return f.model->collectorCount() == 11; }, 10'000));
        QCOMPARE(f.model->collector().entries().back().size, int64_t{0});
    }

    // Names are bytes: an item whose name is not valid UTF-8 is moved, shown
    // with a replacement character, and put back under its exact name.
    void namesThatAreNotText() {
        Fixture f;
        // In C++ a hex escape takes in all the hex digits that follow it. Here "-" and "." end the
        // escapes; a letter from a to f or a digit in their place would change the byte.
        const std::string odd = f.makeItem(std::string("caf\xe9-\xff.txt"), 100);
        const std::string missing = f.item(std::string("gone-\xfe.txt"));
        TrashRequest request;
        request.items = {TrashItem(odd, 100), TrashItem(missing, 1)};
        f.model->trashWithoutConfirmation(request);
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().movedCount, 1);
        // The one bad byte of the name appears as one replacement character. That form is for
        // display only: the present(odd) check after the undo looks for the original bytes.
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("gone-\uFFFD.txt: It no longer exists.")});
        QVERIFY(!present(odd));
        f.model->undoLastSweep();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(odd));
    }

    // A link is moved as the link: what it points to stays where it is.
    void linksAreMovedAsLinks() {
        Fixture f;
        const std::string target = f.makeItem("target/keep.txt", 5000);
        const std::string link = f.item("link");
        fs::create_directory_symlink(parentPath(target), link);
        f.scan();
        f.model->collectNode(f.node("link"));
        QCOMPARE(f.model->collectorCount(), 1);
        f.model->sweepCollector();
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().movedCount, 1);
        // The entry in the Trash must still be a link. If the move had followed it, the Trash
        // would hold a real folder and keep.txt would be gone from its place.
        QVERIFY(fs::is_symlink(f.inTrash("link")));
        QVERIFY(present(target));
    }

    // A Collector item that grew since it was collected stays where it is;
    // Smart Scan's items are checked against Smart Scan's rule instead.
    void collectedItemsAreCheckedAgainstWhatTheyWere() {
        Fixture f([](AppModelServices& services) {
            // The service is given a string and returns the rule, a test on a path. It looks for
            // "/cache" anywhere in the full path, so no folder above the case's items may contain
            // it, or every item would match.
            services.smartScanRule = [](const std::string&) {
                return [](const std::string& path) { return path.find("/cache") != std::string::npos; };
            };
        });
        const std::string grows = f.makeItem("grows.bin", 100'000);
        const std::string cached = f.makeItem("cache/a.tmp", 100'000);
        f.model->collectURL(grows, 100'000);
        const SmartScanPlan plan({{cached, 100'000, "Caches", SafetyLevel::safe, "regenerates"}}, homeFolder.string());
        // The result is the number of items added. The item matches the rule, so 1 is expected.
        QCOMPARE(f.model->collectSmartScanPlan(plan, std::nullopt), 1);
        test::writeSized(grows, 3'000'000);
        test::writeSized(cached, 3'000'000); // not fingerprinted: still swept
        f.model->sweepCollector();
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("grows.bin: changed since the scan")});
        // Both files grew in the same way, from 100'000 to 3'000'000 bytes, but only the one
        // collected by hand is held back. It stays in the Collector so that the user can look at
        // it again.
        QVERIFY(present(grows) && !present(cached));
        QCOMPARE(f.model->collectorCount(), 1);
    }

    // Tried as an attacker would, on every road: between the listing and the
    // move the item's folder becomes a link to another folder holding a file
    // of the same name and size (the Collector), or a file of the same size
    // takes the item's place while the user is asked (the map); between the
    // sweep and Undo the folder becomes a link. Nothing but the listed item
    // is ever moved, and only from and into its own folder.
    void swapsBehindTheListingAreRefused() {
        Fixture f;
        const std::string victim = f.makeItem("sub/victim.bin", 8192);
        const std::string decoy = f.makeItem("other/victim.bin", 8192);
        const std::string mapped = f.makeItem("mapped.bin", 8192);
        f.scan();

        f.model->collectNode(f.node("sub/victim.bin"));
        // After these two lines the path "sub/victim.bin" leads to the decoy, which has the same
        // name and the same 8192 bytes. A comparison of path and size alone would accept it and
        // move the wrong file.
        fs::rename(f.items / "sub", f.items / "sub-moved");
        fs::create_directory_symlink(f.items / "other", f.items / "sub");
        f.model->sweepCollector();
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("victim.bin: changed since the scan")});
        // Neither file may be touched: the decoy was not what the user picked, and the listed file
        // is no longer at the listed path.
        QVERIFY(present(decoy) && present(f.item("sub-moved/victim.bin")));
        QCOMPARE(f.model->collectorCount(), 1);

        f.model->requestTrashForNode({f.node("mapped.bin")});
        QVERIFY(f.model->hasPendingTrash());
        // The listed file is renamed and not deleted. As it still exists, the file system can't
        // give its number to the new file, so the two are sure to differ although name and size
        // agree.
        fs::rename(mapped, f.item("mapped-listed.bin"));
        f.makeItem("mapped.bin", 8192);
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("mapped.bin: changed since the scan")});
        QVERIFY(present(mapped) && present(f.item("mapped-listed.bin")));

        const std::string personal = f.makeItem("p/private.txt");
        QVERIFY(f.sweep({personal}));
        // The item's old path now leads into "elsewhere". A put back that followed the link would
        // drop the file into a folder it never came from, so its own folder counts as gone and the
        // item stays in the Trash.
        fs::rename(f.items / "p", f.items / "p-old");
        fs::create_directories(f.items / "elsewhere");
        fs::create_directory_symlink(f.items / "elsewhere", f.items / "p");
        f.model->undoLastSweep();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("private.txt: its folder no longer exists")});
        QVERIFY(f.outcome().summaryText().startsWith(QStringLiteral("Put back 0 of 1 item")));
        QVERIFY(!present(f.item("elsewhere/private.txt")));
        QVERIFY(present(f.inTrash("private.txt")));
        QVERIFY(f.model->canUndoSweep()); // kept to try again
    }

    // A sweep handed back by the cleanup history: the held copy gives way to
    // what is left of it, and the log learns what came back.
    void putBackFromTheHistory() {
        Fixture f;
        // Attached and loaded before the sweep, so that the history takes in the new record as it
        // is made and the later put back can update it.
        f.cleanup->attach(f.model.get());
        f.cleanup->load();
        QVERIFY(QTest::qWaitFor([&] { return f.cleanup->hasLoaded(); }, 10'000));
        const std::string a = f.makeItem("x/a.txt");
        const std::string b = f.makeItem("y/b.txt");
        QVERIFY(f.sweep({a, b}));
        QCOMPARE(f.cleanup->recordCount(), 1);
        // A copy of the record as it was before the put back, used to hand the sweep back and to
        // compare the ids afterwards.
        const CleanupRecord logged = f.cleanup->records().front();
        QVERIFY(f.cleanup->restorableIDs().contains(logged.id));
        // Two items with the stated 4096 bytes each. When one of them is restored its share is
        // taken off again, which leaves the 4096 checked further down.
        QCOMPARE(f.cleanup->totals().swept, int64_t{8192});
        fs::remove_all(f.items / "y"); // b's folder is gone
        f.model->putBackFromHistory(*logged.sweepRecord());
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(a) && !present(b));
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("b.txt: its folder no longer exists")});
        // The model already holds this sweep, and the history hands in the same one. They are
        // matched by id, so one sweep remains, holding just the entry for "b.txt"; a second copy
        // would offer the same item twice.
        QCOMPARE(f.model->sweepCount(), 1); // replaced, not duplicated
        QCOMPARE(f.model->sweeps().front().entries.size(), size_t{1});
        QVERIFY(f.model->sweeps().front().id == logged.id);
        // In memory and on disk, a is restored and b can still be put back.
        QCOMPARE(f.cleanup->records().front().count(CleanupRecord::Status::restored), size_t{1});
        QVERIFY(f.cleanup->restorableIDs().contains(logged.id));
        QCOMPARE(f.cleanup->totals().swept, int64_t{4096});
        const CleanupRecord onDisk = f.loggedRecords().front();
        QCOMPARE(onDisk.count(CleanupRecord::Status::restored), size_t{1});
        QCOMPARE(onDisk.count(CleanupRecord::Status::moved), size_t{1});
        // The totals are read from disk on their own as well, so a put back has to correct them
        // together with the record.
        QCOMPARE(CleanupHistoryStore((f.root / "history").string(), 90).loadTotals().swept, int64_t{4096});
    }

    void movesMadeElsewhereAreLogged() {
        Fixture f;
        const std::string a = f.makeItem("a.app");
        // Uses a gate of its own, so the move is not counted in f.moves. It is a real move,
        // because the log entry needs an item at the given location.
        const TrashMoveResult moved = test::gatedMove(f.trash, test::CallGate())(TrashItem(a, 0));
        QVERIFY(moved.moved);
        const Uuid id = f.model->logTrashRun(CleanupSource::uninstaller, {{a, moved.location, 4096}},
                                             {{f.item("b.app"), "Operation not permitted"}});
        const CleanupRecord logged = f.loggedRecords().front();
        QVERIFY(logged.id == id);
        QVERIFY(logged.source == CleanupSource::uninstaller);
        QCOMPARE(logged.entries.size(), size_t{2});
        // The caller passes no identity, so logTrashRun has to read it from the item in the Trash
        // itself.
        QVERIFY(logged.entries[0].identity.has_value());
        QVERIFY(logged.entries[1].status == CleanupRecord::Status::failed);
    }

    void smartScanItems() {
        Fixture f([](AppModelServices& services) {
            services.smartScanRule = [](const std::string&) {
                return [](const std::string& path) { return path.find("/cache") != std::string::npos; };
            };
        });
        std::vector<SmartScanCandidate> candidates;
        for (int i = 0; i < 30; ++i) {
            candidates.push_back({f.makeItem("cache/" + std::to_string(i) + ".tmp", 1000), 1000, "Caches",
                                  SafetyLevel::safe, "regenerates"});
        }
        // Lies outside "/cache" and so fails the rule: 31 candidates are offered and 30 are
        // collected.
        candidates.push_back({f.makeItem("other/keep.txt", 1000), 1000, "Other", SafetyLevel::safe, "?"});
        const SmartScanPlan plan(candidates, homeFolder.string());
        QCOMPARE(f.model->collectSmartScanPlan(plan, QPointF(10, 20)), 30);
        QCOMPARE(f.model->flyIns().size(), size_t{1});
        // All 30 items share one fly-in, and the number it carries stops at 12.
        QCOMPARE(f.model->flyIns().front().count, 12);
        QCOMPARE(f.model->smartScanBytes(), qint64{30'000});
        // Nothing new: no fly-in.
        QCOMPARE(f.model->collectSmartScanPlan(plan, QPointF(10, 20)), 0);
        QCOMPARE(f.model->flyIns().size(), size_t{1});
        // Smart Scan's own sweep of its items is logged as Smart Scan's.
        TrashRequest request;
        for (const CollectorBin::Entry& entry : f.model->collector().entries()) {
            request.items.emplace_back(entry.url, entry.size);
        }
        request.celebrates = true;
        request.context = TrashContext::cleaner;
        f.model->trashWithoutConfirmation(request);
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().movedCount, 30);
        QVERIFY(f.model->collector().isEmpty());
        // The request bypasses the Collector's own sweep, yet the record must name Smart Scan as
        // its source and the Collector must end up empty.
        QVERIFY(f.loggedRecords().front().source == CleanupSource::smartScan);
        QVERIFY(f.model->celebration());
        // This is the sum of the sizes stated in the request, 30 times 1000, and not a measurement
        // of the disk as in emptyingMeasuresFreedSpace.
        QCOMPARE(f.model->celebration()->freed, int64_t{30'000});
    }

    void removingDownloadsHereRemovesNothing() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::diskSpaceChanged);
        f.model->removeDownloads({a});
        QVERIFY(QTest::qWaitFor([&] { return f.model->lastOutcome().has_value(); }, 10'000));
        QCOMPARE(f.outcome().kind, TrashOutcome::Kind::evicted);
        // With a count of 0 the text is a sentence of its own and not "Removed 0 downloads". Since
        // nothing changed on disk, the map is not marked stale and no screen is told to refresh.
        QCOMPARE(f.outcome().summaryText(), QStringLiteral("No downloads removed"));
        QCOMPARE(f.outcome().failures.size(), 1);
        QVERIFY(f.outcome().failures.front().startsWith(QStringLiteral("a.txt: ")));
        QVERIFY(!f.model->mapIsStale());
        QCOMPARE(changed.count(), 0);
        QVERIFY(present(a));
    }

    void showInTrashFallsBackToTheTrashFolder() {
        // Declared before the fixture, so it is destroyed after the model whose service writes to
        // it by reference.
        QList<QUrl> opened;
        Fixture f([&](AppModelServices& services) { services.openUrl = [&](const QUrl& url) { opened << url; }; });
        // This test runs without a session bus: no file manager answers.
        f.model->openTrashInFinder();
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10'000));
        // The folder opened is "files", where the trashed items lie, and not the Trash folder
        // above it.
        QCOMPARE(opened, QList<QUrl>() << fileUrl(f.trash + "/files"));
    }

private:
    void protectedItemRefusesTheRequest() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        const std::string b = f.makeItem("b.txt");
        TrashRequest request;
        // The protected path stands between two ordinary ones, so the check has to go through all
        // of them before anything moves. The gate's count of 0 shows that "a.txt" was not moved
        // and then brought back.
        request.items = {TrashItem(a, 1), TrashItem("/etc", 1), TrashItem(b, 1)};
        f.model->requestTrash(request);
        QCOMPARE(f.model->alertMessageText(),
                 QStringLiteral("Dustmere won't trash “etc”: it's a protected system, account or cloud location. Pick "
                                "the items inside instead, if any."));
        QVERIFY(!f.model->hasPendingTrash());
        QVERIFY(present(a) && present(b));
        QCOMPARE(f.moves.calls(), 0);
    }

    void itemDeletedBeforeTheMove() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        const std::string b = f.makeItem("b.txt");
        f.scan();
        f.model->requestTrashForNode({f.node("a.txt"), f.node("b.txt")});
        QVERIFY(f.model->hasPendingTrash());
        fs::remove(a); // by another program, after the scan
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("a.txt: no longer there")});
        QCOMPARE(f.outcome().movedCount, 1);
        QVERIFY(present(f.inTrash("b.txt")));
        // The tree is pruned by what this run moved and not by what is missing on disk. The
        // scanned node stays, and the sweep holds just the one entry that can be put back.
        QVERIFY(f.node("a.txt"));  // not counted as moved: still in the tree
        QVERIFY(!f.node("b.txt"));
        QCOMPARE(f.model->sweeps().back().entries.size(), size_t{1});
    }

    void stopHalfway() {
        Fixture f;
        std::vector<std::string> paths;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            paths.push_back(f.makeItem(name));
        }
        // Parks the third of five moves. The stop is asked for while it waits; after the release
        // that move is completed and the run ends before the fourth, which gives 3 moved and 2
        // skipped.
        f.moves.holdAt(3);
        TrashRequest request;
        for (const std::string& path : paths) {
            request.items.emplace_back(path, 4096);
        }
        f.model->requestTrash(request);
        f.model->confirmPendingTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.moves.isHolding(); }, 10'000));
        QVERIFY(f.model->trashStoppable());
        // Stop has to come before the release. The other way round, the remaining moves could
        // finish before the stop is seen.
        f.model->stopTrashWork();
        f.moves.release();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().movedCount, 3);
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("2 not moved (cancelled)")});
        QVERIFY(!present(paths[2]) && present(paths[3]) && present(paths[4]));
        const std::vector<CleanupRecord> records = f.loggedRecords();
        QCOMPARE(records.size(), size_t{1});
        QVERIFY(records.front().cancelled);
        QCOMPARE(records.front().count(CleanupRecord::Status::skipped), size_t{2});
        // The outcome, the sweep and the log record share one id. That is how an undo finds the
        // record it has to update.
        QVERIFY(f.outcome().logID == std::optional(records.front().id));
        QVERIFY(f.outcome().sweepID == std::optional(records.front().id));
        // What was moved can be put back.
        f.model->undoLastSweep();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(paths[0]) && present(paths[1]) && present(paths[2]));
        QVERIFY(f.outcome().headline == std::optional(QStringLiteral("Put back 3 items")));
        QVERIFY(!f.model->canUndoSweep());
        // The log now says so.
        const std::vector<CleanupRecord> after = f.loggedRecords();
        // The put back changes the record of the sweep itself, so its three moved entries now read
        // restored.
        QCOMPARE(after.front().count(CleanupRecord::Status::restored), size_t{3});
    }

    void twentyOneSweeps() {
        Fixture f;
        std::vector<std::string> paths;
        std::vector<Uuid> sweepIDs;
        for (int i = 1; i <= 21; ++i) {
            paths.push_back(f.makeItem("file-" + std::to_string(i)));
            QVERIFY(f.sweep({paths.back()}));
            sweepIDs.push_back(*f.outcome().sweepID);
        }
        QCOMPARE(f.model->sweepCount(), 20);
        // The 21st sweep pushes out the first, so the oldest one held is the second, at index 1,
        // and the newest is at index 20.
        QVERIFY(f.model->sweeps().front().id == sweepIDs[1]);
        QVERIFY(f.model->sweeps().back().id == sweepIDs[20]);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(f.model->canUndoSweep());
            f.model->undoLastSweep();
            QVERIFY(f.waitUntilIdle());
        }
        QVERIFY(!f.model->canUndoSweep());
        // A sweep that is pushed out loses its undo but not its file: "file-1" is neither put back
        // nor deleted and still lies in the Trash.
        QVERIFY(!present(paths[0]));
        QVERIFY(present(f.inTrash("file-1")));
        QVERIFY(std::all_of(paths.begin() + 1, paths.end(), [](const std::string& p) { return present(p); }));
    }

    void putBackIntoOccupiedNames() {
        Fixture f;
        // The sizes serve as marks to tell files of the same name apart: 111 is the first file,
        // 222 the one that took its name, and 333 the one after that.
        const std::string a = f.makeItem("a.txt", 111);
        QVERIFY(f.sweep({a}));
        test::writeSized(a, 222); // something new took the name
        f.model->undoLastSweep();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(fs::file_size(f.item("a (restored).txt")), uintmax_t{111});
        QCOMPARE(fs::file_size(a), uintmax_t{222});
        QCOMPARE(f.outcome().summaryText(), QStringLiteral("Put back 1 item · 1 renamed “(restored)”"));
        // Once more: the next free name.
        QVERIFY(f.sweep({a}));
        // The second round trashes the file of 222 bytes. On its return both "a.txt" and "a
        // (restored).txt" are taken, so it becomes "a (restored 2).txt", with the number inside
        // the brackets and before the extension. The existing files are not overwritten.
        test::writeSized(a, 333);
        f.model->undoLastSweep();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(fs::file_size(f.item("a (restored 2).txt")), uintmax_t{222});
        QVERIFY(f.model->mapIsStale() == false); // nothing was scanned
    }

    void leaveInTrash() {
        Fixture f;
        const std::string checked = f.makeItem("checked.txt");
        const std::string unchecked = f.makeItem("unchecked.txt");
        // Moved outside the batch mover (as the Uninstaller does), one of
        // them without a recorded identity.
        const BatchTrasher::TrashFunction move = test::gatedMove(f.trash, test::CallGate());
        SweepRecord sweep{Uuid::random(), std::chrono::system_clock::now(), {}};
        for (const std::string& path : {checked, unchecked}) {
            const TrashMoveResult moved = move(TrashItem(path, 4096));
            QVERIFY(moved.moved);
            // Just the first item gets the identity read from the Trash. Without one there is
            // nothing to compare the trashed file with, so a put back has to ask about the second.
            sweep.entries.emplace_back(path, *moved.location, 4096,
                                       path == checked ? TrashIdentity::read(*moved.location) : std::nullopt);
        }
        // Hands the model a sweep it did not make itself; from here on undoLastSweep() treats it
        // like its own.
        f.model->recordSweep(sweep);
        f.model->undoLastSweep();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPutBackQuestion(); }, 10'000));
        const PutBackQuestion question = *f.model->putBackQuestion();
        QCOMPARE(question.count, 1);
        QCOMPARE(question.message, QStringLiteral("Put back an item that can't be checked?"));
        QVERIFY(question.leaveIsDefault); // the safe answer is the default
        QCOMPARE(question.leaveLabel, QStringLiteral("Leave in Trash"));
        QVERIFY(f.model->isTrashBusy()); // waiting for the answer holds the Trash
        // False means to leave the item in the Trash. The answer concerns the unchecked item
        // alone: the checked one is put back without being part of the question.
        f.model->answerUnverifiedPutBack(false);
        QVERIFY(!f.model->hasPutBackQuestion());
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(checked) && !present(unchecked));
        QCOMPARE(f.outcome().failures,
                 QStringList{QStringLiteral("unchecked.txt: Left in the Trash (couldn't be checked)")});
        QCOMPARE(f.outcome().summaryText(), QStringLiteral("Put back 1 of 2 items · 1 left in the Trash"));
        // The rest stays to try again, and then goes when asked to.
        QCOMPARE(f.model->sweepCount(), 1);
        // The entry that was left keeps the sweep alive, so a second undo asks the same question
        // again; with true the item comes back and the sweep is gone.
        QCOMPARE(f.model->sweeps().front().entries.size(), size_t{1});
        f.model->undoLastSweep();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPutBackQuestion(); }, 10'000));
        f.model->answerUnverifiedPutBack(true);
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(unchecked));
        QVERIFY(!f.model->canUndoSweep());
    }

    void emptyingStoppedPartWay() {
        Fixture f;
        std::vector<std::string> paths;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            paths.push_back(f.makeItem(name));
        }
        // Two sweeps, of two and three items, so that the stop leaves the model with entries to
        // drop and entries to keep out of five.
        QVERIFY(f.sweep({paths[0], paths[1]}));
        QVERIFY(f.sweep({paths[2], paths[3], paths[4]}));
        f.model->requestEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.model->hasPendingEmptyTrash(); }, 10'000));
        // Works like the held move in stopHalfway: the third removal is parked, the stop is
        // requested, and after the release it still completes. That makes 3 deleted and 2 left.
        f.removals.holdAt(3);
        f.model->confirmEmptyTrash();
        QVERIFY(QTest::qWaitFor([&] { return f.removals.isHolding(); }, 10'000));
        QCOMPARE(f.model->trashProgressTitle(), QStringLiteral("Deleting…"));
        QVERIFY(f.model->trashStoppable());
        f.model->stopTrashWork();
        f.removals.release();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().movedCount, 3);
        QCOMPARE(f.outcome().failures.back(), QStringLiteral("2 not deleted (stopped)"));
        // The sweeps keep exactly the entries whose items are still in the Trash.
        std::set<std::string> kept;
        // Compared as sets with what is really in the folder, because the order in which the
        // emptier takes the items is not fixed here. An entry too many would offer to put back a
        // deleted file, and one too few would lose the undo of a file that is still there.
        for (const SweepRecord& sweep : f.model->sweeps()) {
            for (const SweepRecord::Entry& entry : sweep.entries) {
                kept.insert(entry.trashed);
            }
        }
        std::set<std::string> stillInTrash;
        for (const fs::directory_entry& entry : fs::directory_iterator(f.trash + "/files")) {
            stillInTrash.insert(entry.path().string());
        }
        QCOMPARE(stillInTrash.size(), size_t{2});
        QCOMPARE(kept, stillInTrash);
        const CleanupRecord logged = f.loggedRecords().front();
        QVERIFY(logged.source == CleanupSource::emptyTrash);
        QVERIFY(logged.cancelled);
        QCOMPARE(logged.count(CleanupRecord::Status::deleted), size_t{3});
        QCOMPARE(logged.count(CleanupRecord::Status::skipped), size_t{2});
    }

    void failedItemStaysInTheCollector() {
        Fixture f;
        f.makeItem("a.txt");
        f.makeItem("b.txt");
        f.makeItem("c.txt");
        f.scan();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            f.model->collectNode(f.node(name));
        }
        // Makes the move of this one name fail with the given text, which then appears after the
        // name in the outcome. It must be set before the sweep is confirmed.
        f.moves.failFor("b.txt", "Operation not permitted");
        f.model->sweepCollector();
        QCOMPARE(f.model->pendingTrashTitle(), QStringLiteral("Move 3 items to the Trash?"));
        f.model->confirmPendingTrash();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.outcome().failures, QStringList{QStringLiteral("b.txt: Operation not permitted")});
        QCOMPARE(f.model->collectorCount(), 1);
        // The Collector and the tree follow the result item by item: what was moved leaves both,
        // and what failed stays in both so that it can be tried again.
        QCOMPARE(f.model->collector().entries().front().url, f.item("b.txt"));
        QVERIFY(f.node("b.txt") && !f.node("a.txt") && !f.node("c.txt"));
        QVERIFY(f.loggedRecords().front().source == CleanupSource::collector);
    }

    void confirmedWhileBusy() {
        Fixture f;
        const std::string a = f.makeItem("a.txt");
        const std::string b = f.makeItem("b.txt");
        TrashRequest first;
        first.items.emplace_back(a, 1);
        // Accepted while nothing is running, so the busy test made for this request is out of date
        // by the time the user confirms. Confirming has to test again.
        f.model->requestTrash(first);
        QVERIFY(f.model->hasPendingTrash());
        // Other Trash work starts while the dialog is open.
        f.moves.holdAt(1);
        TrashRequest other;
        other.items.emplace_back(b, 1);
        f.model->trashWithoutConfirmation(other);
        QVERIFY(QTest::qWaitFor([&] { return f.moves.isHolding(); }, 10'000));
        f.model->confirmPendingTrash();
        QCOMPARE(f.model->alertMessageText(), busyText);
        // The refused request is dropped, not queued: once the other work is done "a.txt" is still
        // in place, and the user has to ask again.
        QVERIFY(!f.model->hasPendingTrash());
        f.moves.release();
        QVERIFY(f.waitUntilIdle());
        QVERIFY(present(a));
        QVERIFY(!present(b));
    }
};

int main(int argc, char* argv[]) {
    // As the first local object it is destroyed last, after the application and the test object
    // that work inside its folders.
    dustmere::test::TestHome home; // before Qt reads any setting or path
    scratchFolder = home.scratch();
    homeFolder = home.home();
    // Without a session bus no file manager can answer.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication application(argc, argv);
    AppModelTrashTest test;
    // The exit code comes from Qt Test and is 0 only when no case failed, which is what a test
    // runner goes by.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppModelTrash.moc"
