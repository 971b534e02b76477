// The application's start-up: its fixed order, the settings it reads, a
// start at login, URLs handed to the automation queue, and the main window
// that closing does not end.
#include "LaunchedApp.h"
#include "TestHome.h"

#include "core/AppModel.h"
#include "core/BuildInfo.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"
#include "shell/DustmereAppDelegate.h"
#include "core/ExclusionStore.h"
#include "core/FolderPanel.h"
#include "core/SharedModels.h"

#include "cleaners/SmartScanModel.h"
#include "integration/DustmereAutomation.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/GeneralSettings.h"
#include "settings/DustmereOnboarding.h"

#include "KorvelProductIdentity.h"
#include "KorvelUpdateFeed.h"
#include "KorvelUpdater.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <sys/resource.h>

using namespace dustmere;
using namespace dustmere::app;
using Step = DustmereApp::Step;

namespace {

// Filled once by main() from the TestHome before any test runs. The tests create their scan
// folders beneath it, and start() hands it to each application it launches.
std::string homeFolder;

// Joins the enum's key names into one line, so that a failed comparison prints two readable orders
// instead of bare numbers. valueToKey() answers null for a value without a key, which would show
// up as an empty entry between two commas.
QString names(const std::vector<Step>& steps) {
    QStringList out;
    for (Step step : steps) {
        out.append(QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step))));
    }
    return out.join(QLatin1String(", "));
}

} // namespace

// Tests that need a running application get one from start(), each with a settings file of its
// own, and let it go when the returned pointer leaves scope. All slots run in one process, so
// objects reached through shared(), such as the monitor, the automation queue and the folder
// panel, are common to them: a test that changes one has to put it back.
class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Without settings this store keeps its list in memory alone, so no launch writes exclusions
    // to a file. It is passed on to each launch of the class, and a rule added in one test would
    // still be there in the next.
    ExclusionStore exclusions_{std::nullopt};
    int settingsFiles_ = 0;

    using Launched = test::LaunchedApp;

    // The counter goes up before the name is made: the first call gives settings-1.ini, the second
    // settings-2.ini. No name comes twice, so a launch starts with nothing stored unless the test
    // writes it first.
    Defaults freshDefaults() {
        return Defaults::atFile(folder_.filePath(QStringLiteral("settings-%1.ini").arg(++settingsFiles_)));
    }

    // The result owns the launched application together with its engine and the list of steps it
    // ran. With launch false the free-space settings are still read and the monitor still started
    // or left alone, which is all that theFreeSpaceSettingsDecideTheMonitor needs.
    std::unique_ptr<Launched> start(Defaults defaults, QStringList arguments = {QStringLiteral("dustmere")},
                                    bool launch = true) {
        return test::launchApp(std::move(defaults), exclusions_, homeFolder, std::move(arguments), launch);
    }

private slots:
    void theStartUpRunsInItsFixedOrder() {
        std::unique_ptr<Launched> launched = start(freshDefaults());
        QVERIFY(launched);
        // The whole order for empty settings and no arguments besides the program name.
        // Step::openURLs is missing here because it comes only when a URL is among the arguments,
        // as urlsAmongTheArgumentsGoToTheAutomationQueueLast shows. A new start-up step has to be
        // entered at its exact place.
        const std::vector<Step> expected{
            Step::createDelegate,
            Step::createAppModel,
            Step::createQuickCleanModel,
            Step::createDuplicatesModel,
            Step::createLargeFilesModel,
            Step::createUninstallerModel,
            Step::createDeveloperJunkModel,
            Step::createSmartScanModel,
            Step::createSpaceInsightsModel,
            Step::createSidebarVolumes,
            Step::setFormattingLocale,
            Step::startUpdater,
            Step::readShowMenuBarFreeSpace,
            Step::readFreeSpaceAlertsEnabled, // consulted: the menu-bar item is off
            Step::startFreeSpaceMonitor,      // alerts are on unless set
            Step::registerNotificationCategories,
            Step::applyTheme,
            Step::detectLoginLaunch,
            Step::installServicesProvider,
            Step::readNotificationAuthorization,
            Step::scheduleOnboarding,
        };
        // One comparison of the joined text covers a missing, an extra and a swapped step alike.
        QCOMPARE(names(launched->steps), names(expected));
        // With nothing stored the monitor runs for the alerts alone: they count as on, while the
        // menu-bar item counts as off.
        QVERIFY(FreeSpaceMonitor::shared().isRunning());
        QVERIFY(!launched->app->showMenuBarFreeSpace());
        // Every model is the one QML finds.
        QCOMPARE(SharedModels::find<AppModel>(), &launched->app->model());
        QCOMPARE(SharedModels::find<SidebarVolumes>(), &launched->app->sidebarVolumes());
    }

    // Each row: the two stored settings (empty: not set), the settings read
    // and whether the monitor starts.
    void theFreeSpaceSettingsDecideTheMonitor() {
        struct Row {
            const char* name;
            QVariant menuBar;
            QVariant alerts;
            bool menuBarShown;
            bool alertsRead;
            bool monitor;
        };
        // Either setting is enough to start the monitor. With the menu-bar item on, the answer is
        // settled and the alerts are not read, so the second row starts it although alerts are
        // false. A stored value that is not a Boolean falls back to that setting's own default,
        // which differs: "sometimes" leaves alerts on, "yes" leaves the menu-bar item off.
        const Row rows[] = {
            {"nothing set: alerts are on", {}, {}, false, true, true},
            {"the menu-bar item on: alerts not consulted", true, false, true, false, true},
            {"both off", false, false, false, true, false},
            {"alerts not a Boolean count as on", false, QStringLiteral("sometimes"), false, true, true},
            {"a menu-bar value that is not a Boolean counts as off", QStringLiteral("yes"), false, false, true, false},
        };
        for (const Row& row : rows) {
            Defaults defaults = freshDefaults();
            // Tells "stored as false" from "not stored": QVariant(false) is valid and gets
            // written, while the empty {} is invalid and leaves the key out of the file.
            if (row.menuBar.isValid()) {
                defaults.setValue(showMenuBarFreeSpaceKey, row.menuBar);
            }
            if (row.alerts.isValid()) {
                defaults.setValue(freeSpaceAlertsKey, row.alerts);
            }
            // The pointer lives for one pass of the loop, so each row's application is gone before
            // the next row launches its own.
            std::unique_ptr<Launched> launched = start(defaults, {QStringLiteral("dustmere")}, false);
            // Looks only for the presence of a step; theStartUpRunsInItsFixedOrder is the test
            // that checks positions.
            const auto has = [&](Step step) {
                return std::find(launched->steps.begin(), launched->steps.end(), step) != launched->steps.end();
            };
            QVERIFY2(launched->app->showMenuBarFreeSpace() == row.menuBarShown, row.name);
            QVERIFY2(has(Step::readFreeSpaceAlertsEnabled) == row.alertsRead, row.name);
            QVERIFY2(has(Step::startFreeSpaceMonitor) == row.monitor, row.name);
            // The steps tell what this launch did, this line what state the shared monitor is in.
            // The third row expects it stopped right after two rows that started it, so a monitor
            // left running by an earlier launch fails here.
            QVERIFY2(FreeSpaceMonitor::shared().isRunning() == row.monitor, row.name);
        }
    }

    void closingTheWindowKeepsTheProgramAndReopeningShowsIt() {
        // No welcome window: coming up on its timer it would take the keys
        // (Quit's among them) from the main window at any moment.
        Defaults defaults = freshDefaults();
        defaults.setBoolean(onboardingShownKey, true);
        std::unique_ptr<Launched> launched = start(defaults);
        QQuickWindow* window = launched->app->mainWindow();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("dustmere-main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Qt's own default is true, which would end the event loop as the last window closes. The
        // delegate has to give the matching answer, since either one saying otherwise would end
        // the program.
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(!launched->app->delegate().shouldTerminateAfterLastWindowClosed());
        // Counts the engine's quit signal, which Qt.quit() in QML emits. It must stay at 0 through
        // the closing and reach 1 only after the Quit keys below.
        QSignalSpy quitting(launched->engine.get(), &QQmlEngine::quit);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(quitting.count(), 0);

        // A URL handed over while the window is closed brings it back and runs.
        const std::string folder = (std::filesystem::path(homeFolder) / "Reopened").string();
        // The folder has to exist, since the scan of it is waited for until it shows results.
        std::filesystem::create_directories(folder);
        // Encoding the path turns each "/" into %2F and guards characters such as "&" that would
        // otherwise end the query value: /Reopened travels as %2FReopened.
        launched->app->reopen({QUrl(QStringLiteral("dustmere://scan?path=") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(folder))))});
        // Checked without waiting: by the time reopen() returns, the window is shown and the scan
        // root is set. Only the scan itself takes time, hence the QTRY_ on the phase.
        QVERIFY(window->isVisible());
        QCOMPARE(launched->app->model().scanRoot(), std::optional<std::string>(folder));
        QTRY_COMPARE(launched->app->model().phase(), AppModel::Phase::results);

        // Quit ends it, once the window has the keys again.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A keyboard shortcut fires only in an active window, and being visible again does not
        // make it one. Without this wait the key press could be lost.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(quitting.count(), 1);
    }

    void aStartAtLoginRunsWithoutItsWindow() {
        std::unique_ptr<Launched> launched =
            start(freshDefaults(), {QStringLiteral("dustmere"), QStringLiteral("--login-item")});
        QVERIFY(launched);
        QVERIFY(launched->app->loginItem().launchedAtLogin());
        // Lets the event loop run for a moment, so that a window shown late by a queued call or a
        // short timer would be caught. Checked right after the launch, the next line would prove
        // much less.
        QTest::qWait(50);
        QVERIFY(!launched->app->mainWindow()->isVisible());
        // Only once: the window comes back when asked for.
        launched->app->showMainWindow();
        QVERIFY(launched->app->mainWindow()->isVisible());

        // The second application starts while the first still exists. It has to come up with its
        // window, which shows that the argument decides and not something the first launch left
        // behind.
        std::unique_ptr<Launched> plain = start(freshDefaults());
        QVERIFY(!plain->app->loginItem().launchedAtLogin());
        QVERIFY(plain->app->mainWindow()->isVisible());
    }

    void urlsAmongTheArgumentsGoToTheAutomationQueueLast() {
        const std::string folder = (std::filesystem::path(homeFolder) / "Argument Folder").string();
        // Made before the launch, because the link is acted on during start-up. The space in the
        // name also sends an escaped character through the argument.
        std::filesystem::create_directories(folder);
        const QString link = QStringLiteral("dustmere://scan?path=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(folder)));
        std::unique_ptr<Launched> launched = start(freshDefaults(), {QStringLiteral("dustmere"), link});
        // Comes after all other steps, when the models and the window that a request needs are
        // there.
        QCOMPARE(launched->steps.back(), Step::openURLs);
        QCOMPARE(launched->app->model().scanRoot(), std::optional<std::string>(folder));
        // An empty queue together with the scan root above means the request was taken and carried
        // out, not merely queued or dropped.
        QVERIFY(DustmereAutomation::shared().pending().empty());
    }

    // Links are read by the engine's reader: a relative path no longer lies
    // in the home folder, and escaped bytes stay bytes. Nothing is carried
    // out while no window is there.
    void automationLinksQueueWhatTheyName() {
        struct Row {
            // A request of nullopt marks a link that must be refused, leaving the queue empty.
            const char* url;
            std::optional<DustmereAutomation::Request> request;
        };
        using Request = DustmereAutomation::Request;
        const auto link = Request::Origin::link;
        // The path is decoded first and then tidied: %2Fdata%2F..%2Fetc becomes /data/../etc and
        // then /etc. The lone byte %E9 is not valid UTF-8 and still has to arrive as that one
        // byte. Refused are a relative, missing or empty path, a path with a null byte (which no
        // file name can hold), an unknown action and a foreign scheme.
        const Row rows[] = {
            {"dustmere://scan?path=%2Fdata%2FMy%20Photos", Request::scan("/data/My Photos", link)},
            {"dustmere://scan?path=%2Fdata%2F..%2Fetc", Request::scan("/etc", link)},
            {"dustmere://scan?path=%2Fdata%2Fcaf%E9", Request::scan("/data/caf\xe9", link)},
            {"dustmere://smartscan", Request::smartScan(link)},
            {"dustmere://scan?path=Documents", std::nullopt},
            {"dustmere://scan", std::nullopt},
            {"dustmere://scan?path=", std::nullopt},
            {"dustmere://scan?path=%2Fa%00b", std::nullopt},
            {"dustmere://erase?path=%2F", std::nullopt},
            {"https://example.com/scan?path=%2F", std::nullopt},
            {"file:///data", std::nullopt},
        };
        // An instance of its own instead of shared(), so what a launched application does with the
        // shared queue plays no part and the requests stay pending to be compared.
        DustmereAutomation automation;
        for (const Row& row : rows) {
            // Clears the previous row's request; otherwise a refused link would seem to have
            // queued something.
            automation.reset();
            // StrictMode keeps QUrl from repairing a malformed link, so the reader is given the
            // text as the row spells it.
            automation.open({QUrl(QString::fromLatin1(row.url), QUrl::StrictMode)});
            // Comparing whole lists also fails if a link is queued twice.
            const std::vector<Request> expected = row.request ? std::vector<Request>{*row.request} : std::vector<Request>{};
            QVERIFY2(automation.pending() == expected, row.url);
        }
        automation.reset();
    }

    // QML reaches the application's own models as singletons.
    void qmlSeesTheApplicationsModels() {
        std::unique_ptr<Launched> launched = start(freshDefaults());
        // Set before the probe is made, so the probe's very first reading has to come from this
        // model.
        launched->app->model().setSection(AppModel::Section::largeFiles);
        // Built in the launched application's own engine, because QML singletons are resolved for
        // each engine separately.
        QQmlComponent component(launched->engine.get());
        // The text is compiled directly and the URL only gives it a name in error messages; no
        // such resource has to exist. Enum values are held as int, to be compared with the C++
        // ones below.
        component.setData("import QtQuick\n"
                          "import Dustmere\n"
                          "QtObject {\n"
                          "    property int section: AppModel.section\n"

                          "    property int phase: AppModel.phase\n"
                          "    property bool observing: SidebarVolumes.observing\n"
                          "    property bool folderPanel: FolderPanel.active\n"
                          "    property bool smartScanSheet: SmartScanModel.showsConfirm\n"
                          "    property int counters: AppModel.scanProgress.filesScanned\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        // create() answers null when the import or one of the names fails, and errorString() then
        // says which. The caller owns the object it returns.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("section").toInt(), int(AppModel::Section::largeFiles));
        QCOMPARE(probe->property("phase").toInt(), int(AppModel::Phase::start));
        // The main window's sidebar started the volume list when it appeared.
        QCOMPARE(probe->property("observing").toBool(), true);
        QCOMPARE(probe->property("counters").toInt(), 0);
        // The same objects, not instances QML made of its own.
        launched->app->smartScan().setShowsConfirm(true);
        FolderPanel::shared().ask({}, this, {});
        // The probe evaluated its bindings before these two changes, so reading true now also
        // needs the change signals of both objects to have reached QML.
        QCOMPARE(probe->property("smartScanSheet").toBool(), true);
        QCOMPARE(probe->property("folderPanel").toBool(), true);
        // The panel is shared by the process. Left active, it could make the next test find its
        // folder dialog already open.
        FolderPanel::shared().cancel();
    }

    // Choose Folder: the model asks, the window's folder dialog shows the
    // request, and the folder chosen is scanned.
    void theWindowsFolderDialogAnswersTheModel() {
        std::unique_ptr<Launched> launched = start(freshDefaults());
        // Found by its objectName, so renaming that in the QML breaks this test without any
        // compile error.
        QObject* dialog = launched->app->mainWindow()->findChild<QObject*>(QStringLiteral("folderDialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->property("visible").toBool());
        launched->app->model().chooseFolder();
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Choose a folder or volume to scan"));
        QCOMPARE(dialog->property("acceptLabel").toString(), QStringLiteral("Scan"));
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(QString::fromStdString(homeFolder)));
        // Answers the panel directly, where a user would click in the dialog. The dialog then has
        // to hide of its own accord, because the panel is no longer active.
        FolderPanel::shared().choose({QUrl::fromLocalFile(QString::fromStdString(homeFolder))});
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(launched->app->model().scanRoot(), std::optional<std::string>(homeFolder));
        QTRY_COMPARE(launched->app->model().phase(), AppModel::Phase::results);

        // Cancelling changes nothing.
        launched->app->model().chooseFolder();
        QTRY_VERIFY(dialog->property("visible").toBool());
        // This time the answer starts at the dialog and has to travel back to the panel. The
        // results of the first scan must still stand afterwards.
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!FolderPanel::shared().active());
        QCOMPARE(launched->app->model().phase(), AppModel::Phase::results);
    }

    void theUpdateFeedIsMadeFromItsSlug() {
        const std::optional<QUrl> base = QUrl(QStringLiteral("https://updates.example.com/feeds"));
        // The slug and a fixed file name are appended to the base: /feeds plus dustmere gives
        // /feeds/dustmere/appcast.xml.
        QCOMPARE(korvel::KorvelUpdateFeed::feedURL(QStringLiteral("dustmere"), base),
                 std::optional<QUrl>(QUrl(QStringLiteral("https://updates.example.com/feeds/dustmere/appcast.xml"))));
        // The slug becomes one segment of the path, so whatever could change the path is refused:
        // with ".." the address would resolve to /appcast.xml, outside /feeds. An empty slug, a
        // leading hyphen, a capital letter and a space are refused as well.
        for (const char* slug : {"", "-dustmere", "Dustmere", "dust/mere", "..", "dust mere"}) {
            QVERIFY2(!korvel::KorvelUpdateFeed::feedURL(QString::fromUtf8(slug), base), slug);
        }
        QVERIFY(!korvel::KorvelUpdateFeed::feedURL(QStringLiteral("dustmere"), std::nullopt));
    }

    // What a new user of a plain source build meets: updates are off, the
    // menu item says why, and the About window shows what the build knows.
    void aPlainSourceBuildSaysWhyUpdatesAreOff() {
        std::unique_ptr<Launched> launched = start(freshDefaults());
        QVERIFY(launched);
        // Spelled out once, as the updater's reason and the second line of the menu item's help
        // must both carry exactly this text.
        const QString reason =
            QStringLiteral("No KORVEL_UPDATE_FEED_URL in the build settings and no feed URL passed to start().");
        korvel::KorvelUpdater& updater = korvel::KorvelUpdater::shared();
        QCOMPARE(updater.disabledReason(), std::optional<QString>(reason));
        // Step::startUpdater is still part of the start-up in such a build; it ends in a reason
        // instead of a running updater.
        QVERIFY(!updater.isRunning());

        QObject* item = launched->app->mainWindow()->findChild<QObject*>(QStringLiteral("checkForUpdates"));
        QVERIFY(item);
        QCOMPARE(item->property("text").toString(), QStringLiteral("Check for Updates…"));
        QVERIFY(!item->property("enabled").toBool());
        QCOMPARE(item->property("unavailableHelp").toString(),
                 QStringLiteral("Updates aren't available in this build.\n") + reason);
        // The pointer resting on the disabled item shows that as its tooltip.
        QObject* helpMenu = launched->app->mainWindow()->findChild<QObject*>(QStringLiteral("helpMenu"));
        QVERIFY(helpMenu);
        // Inside a closed menu the item has no place on the screen yet. The menu is opened and the
        // item waited for until it has a height, as its middle is worked out from its size.
        QMetaObject::invokeMethod(helpMenu, "open");
        auto* menuItem = qobject_cast<QQuickItem*>(item);
        QTRY_VERIFY(menuItem->isVisible() && menuItem->height() > 0);
        QQuickWindow* window = launched->app->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Takes the item's own middle into window coordinates, which mouseMove() expects. An item
        // 200 wide and 30 high has its middle at (100, 15), counted from its own corner.
        const QPoint middle = menuItem->mapToScene(QPointF(menuItem->width() / 2, menuItem->height() / 2)).toPoint();
        // Starts 40 pixels higher, outside an item less than 80 high, so that the second move
        // really crosses into it. A move to where the pointer already rests might give no event at
        // all.
        QTest::mouseMove(window, middle - QPoint(0, 40));
        QTest::mouseMove(window, middle);
        QTRY_VERIFY(item->property("pointerOver").toBool());
        QMetaObject::invokeMethod(helpMenu, "close");

        QCOMPARE(korvel::KorvelProductIdentity::webIdentifier(), QStringLiteral("dustmere"));
        QCOMPARE(korvel::KorvelProductIdentity::displayName(), QStringLiteral("Dustmere"));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        QObject* about = launched->app->mainWindow()->findChild<QObject*>(QStringLiteral("aboutView"));
        QVERIFY(about);
        // Read from the build instead of written here, so a new version needs no change to the
        // test. The check for an empty string matters: without it, a missing version would match
        // on both sides.
        const QString version = BuildInfo::string(QLatin1String(BuildInfo::versionKey));
        QVERIFY(!version.isEmpty()); // the project's version
        QCOMPARE(about->property("versionLine").toString(), QStringLiteral("Version ") + version);
        // No website root in a plain build: the links row is left out.
        QCOMPARE(about->property("links").toList().size(), 0);
    }

    // The memory of the map's layers, freed as a zoom or a step out
    // replaces them, stays in the process for the next ones: a layer painted
    // again meets none of its pages afresh, each of which costs more than
    // painting it.
    void freedLayersLeaveTheirMemoryToTheNext() {
        // Has to come before the first count, since keeping freed memory in the process is what
        // the rounds below measure.
        configureMemory();
        // Counts the minor page faults of this thread only, so work on other threads does not
        // disturb the figure. The counter only grows, which is why each round takes a difference.
        const auto faults = [] {
            rusage usage{};
            getrusage(RUSAGE_THREAD, &usage);
            return usage.ru_minflt;
        };
        // At four bytes a pixel, 1920 × 1080 makes 8,294,400 bytes, or 2025 pages of 4096 bytes.
        const QSize screen(1920, 1080);
        std::vector<long> met;
        for (int round = 0; round < 6; ++round) {
            const long before = faults();
            {
                QImage shown(screen, QImage::Format_ARGB32_Premultiplied);
                QImage spare(screen, QImage::Format_ARGB32_Premultiplied);
                // Allocating a large block touches hardly any of its pages; writing to them does.
                // Without the two fills there would be few faults to count, whether or not the
                // memory was kept.
                shown.fill(Qt::white);
                spare.fill(Qt::black);
            } // the spare one freed first: two layers free at the top of the heap
            met.push_back(faults() - before);
        }
        // A layer is 2025 pages.
        for (size_t round = 2; round < met.size(); ++round) {
            // The first two rounds are left out, as the heap still has to grow to its size. After
            // that, even one layer on fresh pages would cost about 2025 faults and both about
            // 4050, so a limit of 100 leaves room for stray ones and still tells the cases apart.
            QVERIFY2(met[round] < 100, qPrintable(QStringLiteral("round %1: %2 pages").arg(round).arg(met[round])));
        }
    }

    // Four arguments give two URLs: the program's name and the --login-item option are passed
    // over, the link is taken as it is, and the plain path becomes a file URL.
    void theArgumentsGiveTheirUrls() {
        const QList<QUrl> urls = DustmereApp::launchURLs(
            {QStringLiteral("dustmere"), QStringLiteral("--login-item"), QStringLiteral("dustmere://smartscan"),
             QStringLiteral("relative/file")});
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls[0], QUrl(QStringLiteral("dustmere://smartscan")));
        // A relative path is resolved against the current folder, so the expected value is worked
        // out at run time.
        QCOMPARE(urls[1], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("relative/file"))));
    }
};

// The home is declared first and therefore destroyed last: it is in place before Qt starts and
// outlives both the application and the test object. The test object comes after the application
// because its members include a QObject. The number of failed tests becomes the exit code.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    homeFolder = home.home().string();
    QGuiApplication application(argc, argv);
    configureApplication(application);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Startup.moc"
