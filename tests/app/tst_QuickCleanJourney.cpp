// Quick Clean through the real main window over a home laid out the Linux
// way: a pip cache, the cache of an application that runs (found through a
// /proc of the test's own and its desktop entry), an installer in Downloads.
// The running application's cache is held back and named; the pip cache is
// chosen by itself, the installer by hand; Move to Trash… is confirmed, the
// outcome banner tells it, Undo puts every byte back, and the cleanup
// history names Quick Clean. With DUSTMERE_SHOTS set, the screen is left as
// pictures, light and dark: measuring, results, an application running and
// nothing to clean.
#include "AppTestSupport.h"
#include "DiskUsage.h"
#include "MainWindowFixture.h"
#include "QuickCleanTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "WindowShots.h"

#include "cleaners/QuickCleanExtrasModel.h"
#include "cleaners/QuickCleanModel.h"
#include "cleaners/QuickCleanScreen.h"
#include "collector/CleanupHistoryModel.h"
#include "core/AppModel.h"
#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::requiredItem;
using dustmere::test::shownItem;
using dustmere::test::MainWindowFixture;
using dustmere::test::contentsBelow;
namespace fs = std::filesystem;

namespace {

// Drives the real main window through Quick Clean twice, once with files to move and bring back
// and once with nearly nothing to offer, and checks both what is shown and what is on disk. main
// builds the home and publishes it through this pointer. Each test then makes a World, which
// clears the folders it needs, and a window whose options World fills with services. The Gate sits
// inside one of those services, so the test decides when the cache measurement may go on. World
// has to come before the window, since the options are built from it.
const test::TestHome* testHome = nullptr;

// The window as a picture, without a tooltip left over from the last click.
void shoot(QQuickWindow* window, const char* stage) {
    // Parks the pointer 5 pixels from the right edge at half height, so the control clicked last
    // is no longer hovered.
    QTest::mouseMove(window, QPoint(window->width() - 5, window->height() / 2));
    test::shootWindow(window, QStringLiteral("quick-clean-") + QLatin1String(stage));
}

// Holds the measurement of the user caches until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    // Starts open, so a test that never touches the gate is never held.
    bool open = true;

    // Holds only later calls of pass(); a measurement already through is not called back, so close
    // before measuring can begin. Nobody needs waking, because a waiter would only find the gate
    // shut.
    void close() {
        std::lock_guard guard(lock);
        open = false;
    }
    void release() {
        {
            // The flag changes under the lock, so a waiter cannot miss the change between testing
            // it and falling asleep. The lock is dropped before notify_all, so woken threads need
            // not wait for it.
            std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }
    void pass() {
        std::unique_lock guard(lock);
        // The predicate returns at once when the gate is open and sends spurious wakeups back to
        // sleep. There is no time limit, so a close has to be followed by a release.
        opened.wait(guard, [&] { return open; });
    }
};

} // namespace

class QuickCleanJourneyTest : public QObject {
    Q_OBJECT

    struct World {
        // These initializers read the global pointer, so a World can only be made after main has
        // set it.
        fs::path home = testHome->home();
        fs::path caches = testHome->cacheHome();
        // Only the first test starts it; the second leaves it unstarted and expects no note about
        // a running application.
        test::RunningEditor editor{*testHome};
        // Shared, because the evaluator in the options takes its own copy of the pointer and can
        // be called long after adjust() has returned.
        std::shared_ptr<Gate> gate = std::make_shared<Gate>();
        std::shared_ptr<std::vector<std::vector<std::string>>> launched =
            std::make_shared<std::vector<std::vector<std::string>>>();

        World() {
            // Both tests use the same home, so whatever the earlier one left must go first.
            // remove_all accepts a folder that does not exist.
            for (const fs::path& folder : {caches, home / "Downloads", testHome->dataHome() / "Trash"}) {
                fs::remove_all(folder);
            }
            // Only the cache folder is made again; Downloads and Trash stay absent until something
            // creates them.
            fs::create_directories(caches);
        }

        void adjust(DustmereApp::Options& options) const {
            const PlatformLocations locations = PlatformLocations::forHome(home.string());
            // Running applications are looked up with the editor's options. The launcher only
            // records its arguments and reports success, so no program is really started and the
            // test can check that none was asked for.
            RunningAppsService apps = RunningAppsService::over(
                RunningApps(editor.options()), QDBusConnection::sessionBus(),
                [launched = launched](const std::vector<std::string>& arguments) {
                    launched->push_back(arguments);
                    return true;
                });
            QuickCleanModel::Services quick{locations, apps};
            quick.evaluate = [gate = gate](const CleanupRule& rule, const PlatformLocations& at, TimePoint now,
                                           std::stop_token stop) {
                // Only the user caches wait here, before their walk begins; other rules are
                // measured without delay.
                if (rule.id == QuickCleanJudge::userCachesID) {
                    gate->pass();
                }
                // The real walker does the measuring, so the amounts come from the files on disk.
                return QuickCleanModel::Services::evaluateWithWalker(rule, at, now, stop);
            };
            options.quickCleanServices = quick;
            QuickCleanExtrasModel::Services extras = QuickCleanExtrasModel::Services::over(locations, apps.bundleIDs);
            // Crash reports and preferences are read from the scratch area, which keeps their
            // contents under the test's control.
            extras.crashReports.folder = (testHome->scratch() / "crash").string();
            extras.preferences.folder = (testHome->scratch() / "Preferences").string();
            // An empty result keeps disk images mounted on the machine out of the list.
            extras.mountedImages = [] { return MountedDiskImages(); };
            options.quickCleanExtrasServices = extras;
        }
    };

private slots:
    // Qt Test runs this before each test function and drops the pattern after each one, so it has
    // to be set again. Only warnings that mention these QML paths fail a test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/"))); }

    void cleanConfirmUndoAndTheHistory() {
        World world;
        // Two files in separate subfolders, yet the pip folder is later offered, moved and counted
        // as one item.
        test::writeSized(world.caches / "pip/http/a/1", 120'000);
        test::writeSized(world.caches / "pip/http/b/2", 80'000);
        test::writeSized(world.caches / "org.example.Editor/cache.db", 50'000);
        const fs::path installer = world.home / "Downloads/tool_1.0_amd64.deb";
        test::writeSized(installer, 300'000);
        world.editor.start();
        // Taken before the window exists, as the reference for the comparison after Undo.
        const std::map<fs::path, std::string> before = contentsBelow({world.caches / "pip", installer});

        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        QQuickWindow* window = dustmere.window();
        // Closed before the section is shown, because showing it is what sets off the measurement.
        world.gate->close();
        dustmere.model().setSection(AppModel::Section::quickClean);
        QQuickItem* view = nullptr;
        // The view appears some time after the switch, so the lookup is repeated. The extra
        // parentheses let the assignment serve as the condition.
        QTRY_VERIFY((view = dustmere.item(QStringLiteral("quickCleanView"))));
        auto* screen = view->findChild<QuickCleanScreen*>(QStringLiteral("quickCleanScreen"));
        QVERIFY(screen);

        // Measuring: the caches row turns, nothing can be moved yet.
        QQuickItem* caches = nullptr;
        QTRY_VERIFY((caches = requiredItem(view, "rule_user-caches")));
        QTRY_VERIFY(requiredItem(caches, "progress")->isVisible());
        QQuickItem* move = requiredItem(view, "moveToTrashButton");
        QVERIFY(!move->isEnabled());
        shoot(window, "loading");
        world.gate->release();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busyMeasuring(), 20'000);

        // The editor's cache is held back and named; the pip cache is chosen.
        QQuickItem* note = requiredItem(view, "runningNote");
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->property("text").toString(), QStringLiteral("Editor open · skipped"));
        QVERIFY(requiredItem(view, "quitAndCleanButton")->isVisible());
        // Disk usage, not the 200,000 bytes written, is what the screen adds up, so the expected
        // figure is measured the same way.
        const int64_t pip = *test::duBytes(world.caches / "pip");
        // Equality also shows that the editor's 50,000-byte cache is not counted.
        QCOMPARE(screen->amount(), pip);
        QVERIFY(requiredItem(caches, "check")->property("ticked").toBool());
        dustmere.click(requiredItem(caches, "disclosure"));
        QTRY_VERIFY(shownItem(caches, "itemBadge", "text", QStringLiteral("Editor is open")));
        QVERIFY(dustmere.drawn());
        shoot(window, "app-running");
        dustmere.click(requiredItem(caches, "disclosure"));

        // Quit & Clean… asks first; Cancel changes nothing.
        dustmere.click(requiredItem(view, "quitAndCleanButton"));
        QObject* quitConfirmation = view->findChild<QObject*>(QStringLiteral("quitConfirmation"));
        QTRY_VERIFY(quitConfirmation->property("opened").toBool());
        QCOMPARE(quitConfirmation->property("title").toString(), QStringLiteral("Quit Editor and clean?"));
        QVERIFY(dustmere.drawn());
        shoot(window, "quit-confirmation");
        dustmere.click(findItem(quitConfirmation, QStringLiteral("cancel")));
        // Waits for the dialog to be gone rather than merely closing, since a popup still fading
        // out could take the next clicks.
        QTRY_VERIFY(!quitConfirmation->property("visible").toBool());
        QVERIFY(world.editor.isRunning());
        QVERIFY(!dustmere.model().hasPendingTrash());

        // The installer, chosen by hand.
        QQuickItem* installers = nullptr;
        QTRY_VERIFY((installers = requiredItem(view, "extra_installers")));
        // The size appears once the installers have been measured.
        QTRY_COMPARE(requiredItem(installers, "size")->property("visible").toBool(), true);
        dustmere.click(requiredItem(installers, "disclosure"));
        QQuickItem* itemCheck = nullptr;
        QTRY_VERIFY((itemCheck = requiredItem(installers, "itemCheck")) && itemCheck->isVisible());
        QVERIFY(dustmere.drawn());
        dustmere.click(itemCheck);
        // The amount grows by exactly the installer's disk usage, so it was not in the total
        // before the click.
        QTRY_COMPARE(screen->amount(), pip + *test::duBytes(installer));
        QVERIFY(dustmere.drawn());
        shoot(window, "results");

        // Move to Trash…, confirmed.
        QVERIFY(move->isEnabled());
        dustmere.click(move);
        QObject* confirmation = nullptr;
        // Searched from the window, not the Quick Clean view. The dialog must exist and have
        // finished opening before its button is clicked.
        QTRY_VERIFY((confirmation = window->findChild<QObject*>(QStringLiteral("trashConfirmation"))) &&
                    confirmation->property("opened").toBool());
        // Two items: the pip folder as a whole and the installer.
        QCOMPARE(dustmere.model().pendingTrashTitle(), QStringLiteral("Move 2 items to the Trash?"));
        QVERIFY(dustmere.model().pendingTrashMessage().startsWith(
            QStringLiteral("Editor is open, so its caches are skipped.")));
        QQuickItem* confirm = findItem(confirmation, QStringLiteral("confirm"));
        QVERIFY(confirm);
        QVERIFY(dustmere.drawn());
        dustmere.click(confirm);

        // The outcome banner tells it; the editor's cache stayed.
        QQuickItem* banner = requiredItem(dustmere.root(), "outcomeBanner");
        QQuickItem* summary = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((summary = requiredItem(banner, "summary")) && summary->isVisible(), 20'000);
        // Only the beginning is fixed; on failure the whole text is printed.
        QVERIFY2(summary->property("text").toString().startsWith(QStringLiteral("Moved 2 items to the Trash")),
                 qPrintable(summary->property("text").toString()));
        QVERIFY(!fs::exists(world.caches / "pip"));
        QVERIFY(!fs::exists(installer));
        QVERIFY(fs::exists(world.caches / "org.example.Editor/cache.db"));
        // Captures by reference, so it reads whatever screen points to at the time, including the
        // new one assigned near the end. A rule with no entry counts as not listing pip.
        const auto listsPip = [&] {
            const auto found = screen->quick()->candidates().find("user-caches");
            return found != screen->quick()->candidates().end() &&
                   std::any_of(found->second.items.begin(), found->second.items.end(),
                               [&](const CleanupItem& item) { return item.url == (world.caches / "pip").string(); });
        };
        const auto listsInstaller = [&] {
            const std::vector<InstallerFile>& installers = screen->extras()->installers();
            return std::any_of(installers.begin(), installers.end(),
                               [&](const InstallerFile& file) { return file.url == installer.string(); });
        };
        // Requires the measurement to be over as well, so a list that is only empty halfway
        // through does not pass.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busyMeasuring() && !listsPip() && !listsInstaller(), 20'000);

        // The cleanup history names Quick Clean.
        CleanupHistoryModel& history = CleanupHistoryModel::shared();
        // The store has to finish its work before load() reads it, or the sweep just made could be
        // missing.
        history.waitForStore();
        history.load();
        QTRY_VERIFY(history.hasLoaded());
        QVERIFY(!history.records().empty());
        QVERIFY(history.records().front().source == CleanupSource::quickClean);

        // Undo puts every byte back.
        QQuickItem* undo = requiredItem(banner, "undo");
        QVERIFY(undo && undo->isVisible());
        dustmere.click(undo);
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(installer) && fs::exists(world.caches / "pip"), 20'000);
        // A path can exist before the whole Undo has ended, so the contents are compared only once
        // the trash is idle.
        QTRY_VERIFY(!dustmere.model().isTrashBusy());
        QCOMPARE(contentsBelow({world.caches / "pip", installer}), before);
        QVERIFY(world.launched->empty()); // nothing was quit, so nothing starts again

        // What came back is listed again without a Rescan.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busyMeasuring() && listsPip() && listsInstaller(), 20'000);

        // An Undo made while another section is on show: the list is
        // measured again when Quick Clean next appears.
        screen->quick()->setSelected(QStringLiteral("user-caches"), true);
        QTRY_VERIFY(screen->canClean());
        dustmere.click(move);
        QTRY_VERIFY((confirmation = window->findChild<QObject*>(QStringLiteral("trashConfirmation"))) &&
                    confirmation->property("opened").toBool());
        dustmere.click(findItem(confirmation, QStringLiteral("confirm")));
        QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(world.caches / "pip") && !dustmere.model().isTrashBusy(), 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busyMeasuring() && !listsPip(), 20'000);
        dustmere.model().setSection(AppModel::Section::downloads);
        // Waits until the view is gone, so the Undo really happens without it. The pointers into
        // the view are looked up again before further use.
        QTRY_VERIFY(!dustmere.item(QStringLiteral("quickCleanView")));
        // Goes through the model directly, with no click on the banner.
        dustmere.model().undoLastSweep();
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(world.caches / "pip") && !dustmere.model().isTrashBusy(), 20'000);
        dustmere.model().setSection(AppModel::Section::quickClean);
        QTRY_VERIFY((view = dustmere.item(QStringLiteral("quickCleanView"))));
        // Assigning to the same variable makes listsPip follow the new screen.
        QTRY_VERIFY((screen = view->findChild<QuickCleanScreen*>(QStringLiteral("quickCleanScreen"))));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busyMeasuring() && listsPip(), 20'000);
    }

    void nothingToCleanSaysSo() {
        World world;
        // An empty folder can still take up disk space of its own, so it may be listed with a
        // small amount.
        fs::create_directories(world.caches / "empty-folder");
        MainWindowFixture dustmere(*testHome, {}, [&](DustmereApp::Options& options) { world.adjust(options); });
        QVERIFY(dustmere.launch());
        dustmere.model().setSection(AppModel::Section::quickClean);
        QQuickItem* view = nullptr;
        QTRY_VERIFY((view = dustmere.item(QStringLiteral("quickCleanView"))));
        auto* screen = view->findChild<QuickCleanScreen*>(QStringLiteral("quickCleanScreen"));
        // quick() is tested first because it may still be null. hasLoaded() rules out the moment
        // before measuring starts, when the screen is not busy either.
        QTRY_VERIFY_WITH_TIMEOUT(screen->quick() && screen->quick()->hasLoaded() && !screen->busyMeasuring(), 20'000);
        QVERIFY(!requiredItem(view, "runningNote")->isVisible());
        QVERIFY(!requiredItem(view, "quitAndCleanButton")->isVisible());
        QVERIFY(requiredItem(view, "moveToTrashButton")->isVisible());
        QCOMPARE(screen->amount(), *test::duBytes(world.caches / "empty-folder"));
        // Removed behind the application's back, so the Rescan has to discover it.
        fs::remove_all(world.caches / "empty-folder");
        dustmere.click(requiredItem(view, "rescanButton"));
        // Not being busy could also be true just before the Rescan begins; the zero amount shows
        // that its result has arrived.
        QTRY_VERIFY(!screen->busyMeasuring() && screen->amount() == 0);
        QVERIFY(!requiredItem(view, "moveToTrashButton")->isEnabled());
        QVERIFY(dustmere.drawn());
        shoot(dustmere.window(), "nothing");
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    // Set before the test object is made. The home is declared first in main, so it is destroyed
    // last and outlives the application.
    testHome = &home;
    QGuiApplication application(argc, argv);
    configureApplication(application);
    QuickCleanJourneyTest test;
    // qExec returns zero when every test passed, so a failure becomes the exit code of the
    // process.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QuickCleanJourney.moc"
