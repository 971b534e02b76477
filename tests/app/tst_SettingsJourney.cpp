// The settings window of the real program over a temporary home and a
// private session bus: it opens on General and keeps its width on every
// tab; the General switches store their settings and start or stop the
// free-space monitor; the threshold picker keeps a value it does not offer;
// Clear History… asks first, empties the scan history and says when saved
// scans stayed; Access follows the notification service and turns opening
// at login on. With DUSTMERE_SHOTS set, every tab is left there light and dark.
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "QuickItemSearch.h"
#include "TestHome.h"
#include "TestNotificationServer.h"
#include "WindowShots.h"

#include "core/ExclusionStore.h"
#include "integration/DustmereLoginItem.h"
#include "integration/FreeSpaceMonitor.h"
#include "settings/AccessCenterModel.h"
#include "settings/GeneralSettings.h"
#include "settings/GeneralSettingsModel.h"
#include "settings/NotificationAuthorization.h"
#include "shell/AppStartup.h"

#include "history/ScanHistoryStore.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;
constexpr int64_t GB = 1'000'000'000;

// The program with its settings window shown.
struct SettingsFixture {
    MainWindowFixture main;
    QQuickWindow* window = nullptr;

    explicit SettingsFixture(const std::function<void(Defaults&)>& stored = {}, std::optional<bool> tray = false)
        : main(*testHome, {}, [&](DustmereApp::Options& options) {
              options.trayAvailable = tray;
              if (stored) {
                  stored(options.defaults);
              }
          }) {}

    [[nodiscard]] bool open() {
        if (!main.launch()) {
            return false;
        }
        main.app().showSettingsWindow();
        window = main.otherWindow(QStringLiteral("dustmere-settings"));
        return window && QTest::qWaitForWindowExposed(window);
    }

    QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }
    QQuickItem* in(const QString& parent, const QString& name) const { return findItem(item(parent), name); }
    // Scrolls a pane that is higher than the window (the offscreen screen
    // is small) so that `item` is in sight.
    void reveal(QQuickItem* target) const {
        auto* pane = item(QStringLiteral("paneScroller"))->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* above = target; above; above = above->parentItem()) {
            if (above == pane) {
                QMetaObject::invokeMethod(item(QStringLiteral("settingsView")), "reveal",
                                          Q_ARG(QVariant, QVariant::fromValue(target)));
                return;
            }
        }
    }
    void click(QQuickItem* item) const {
        reveal(item);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // A switch is clicked on its handle, at its left.
    void flip(QQuickItem* toggle) const {
        reveal(toggle);
        QTest::mouseClick(window, Qt::LeftButton, {}, toggle->mapToScene(QPointF(16, toggle->height() / 2)).toPoint());
    }
    void showTab(const char* name) const {
        click(item(QStringLiteral("tab-") + QLatin1String(name)));
        QTRY_VERIFY(item(QStringLiteral("settingsView"))->property("currentPane").value<QQuickItem*>()->objectName() ==
                    QLatin1String(name) + QStringLiteral("Pane"));
    }
    [[nodiscard]] bool drawn() const {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        return QTest::qWaitFor([&] { return swapped.count() > 0; }, 20'000);
    }
    void shoot(const char* stage) const {
        QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
        test::shootWindow(window, QStringLiteral("settings-") + QLatin1String(stage));
    }
};

std::string historyFolder() { return ScanHistoryStore::defaultDirectory(); }

void saveSummary(const std::string& root, int64_t millis) {
    ScanSummary summary;
    summary.rootPath = root;
    summary.date = TimePoint(std::chrono::milliseconds(millis));
    summary.totalSize = 100;
    ScanHistoryStore(historyFolder(), 10).save(summary);
}

size_t summariesIn(const std::string& root) { return ScanHistoryStore(historyFolder(), 10).entries(root).size(); }

// What the history's folder holds besides its lock file.
QStringList historyContents() {
    QStringList names;
    for (const auto& entry : fs::directory_iterator(historyFolder())) {
        if (entry.path().filename() != ".lock") {
            names << QString::fromStdString(entry.path().filename().string());
        }
    }
    return names;
}

} // namespace

class SettingsJourneyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // It opens on General; every tab keeps the window 520 wide, the height
    // follows the pane, Exclusions makes it at least 500 high.
    void opensOnGeneralAndKeepsItsWidth() {
        SettingsFixture settings;
        QVERIFY(settings.open());
        QQuickItem* view = settings.item(QStringLiteral("settingsView"));
        QVERIFY(view);
        QCOMPARE(view->property("currentPane").value<QQuickItem*>()->objectName(), QStringLiteral("generalPane"));
        QVERIFY(settings.item(QStringLiteral("generalPane"))->isVisible());
        QVERIFY(!settings.item(QStringLiteral("accessPane"))->isVisible());
        QVERIFY(settings.drawn());
        settings.shoot("general");

        QMap<QString, int> heights;
        for (const char* tab : {"exclusions", "access", "history", "updates", "general"}) {
            settings.showTab(tab);
            const QQuickItem* pane = view->property("currentPane").value<QQuickItem*>();
            // As high as the pane, or the screen when that is lower.
            const int room = settings.window->screen()->availableGeometry().height() - 40;
            QTRY_COMPARE(settings.window->height(), qMin(qRound(view->implicitHeight()), room));
            QCOMPARE(settings.window->width(), 520);
            QVERIFY2(view->implicitHeight() > pane->implicitHeight(), tab);
            QVERIFY(settings.drawn());
            heights[QLatin1String(tab)] = settings.window->height();
            if (qstrcmp(tab, "general") != 0) {
                settings.shoot(tab);
            }
        }
        QVERIFY(heights[QStringLiteral("exclusions")] >= 500);
        QVERIFY(heights[QStringLiteral("exclusions")] > heights[QStringLiteral("updates")]);
        QVERIFY(heights[QStringLiteral("access")] >= 320);
        QVERIFY(heights[QStringLiteral("updates")] >= 180);
        QVERIFY(heights[QStringLiteral("access")] != heights[QStringLiteral("general")]);

        // Closed and opened again, it stays on the tab it was left on.
        settings.showTab("access");
        settings.window->close();
        settings.main.app().showSettingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(settings.window));
        QCOMPARE(view->property("currentPane").value<QQuickItem*>()->objectName(), QStringLiteral("accessPane"));
    }

    // The note of what a search skips sends the user to the Exclusions tab,
    // even with the settings window closed on another tab.
    void theExclusionsNoteOpensTheExclusionsTab() {
        SettingsFixture settings;
        QVERIFY(settings.open());
        settings.showTab("access");
        settings.window->close();

        ExclusionStore& store = ExclusionStore::shared();
        const ExclusionList kept = store.list();
        QVERIFY(!store.addPattern(QStringLiteral("*.iso")));
        settings.main.model().setSection(AppModel::Section::largeFiles);
        // The note stands in the filter bar, over the results of a scan.
        settings.main.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings.main.window()));
        QTest::keyClick(settings.main.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(settings.main.model().phase() == AppModel::Phase::results, 20'000);
        QQuickItem* edit = nullptr;
        QTRY_VERIFY((edit = settings.main.item(QStringLiteral("editExclusions"))) && edit->isVisible());
        QVERIFY(settings.main.drawn());
        settings.main.click(edit);

        QTRY_VERIFY(settings.window->isVisible());
        QTRY_COMPARE(settings.item(QStringLiteral("settingsView"))->property("currentPane").value<QQuickItem*>()->objectName(),
                     QStringLiteral("exclusionsPane"));
        store.setList(kept);
        store.save();
    }

    // On a fresh installation: the ring off, alerts on, 20 GB, installers
    // off. The alert switch starts or stops the monitor by the rule (the
    // ring or the alerts need it); the threshold picker rests with the
    // alerts and keeps its value; every change is stored at once.
    void generalSwitchesStoreAndDriveTheMonitor() {
        SettingsFixture settings({}, true);
        QVERIFY(settings.open());
        FreeSpaceMonitor& monitor = FreeSpaceMonitor::shared();
        Defaults defaults = settings.main.app().defaults();
        QQuickItem* ring = settings.item(QStringLiteral("menuBarFreeSpaceSwitch"));
        QQuickItem* alerts = settings.item(QStringLiteral("alertsSwitch"));
        QQuickItem* picker = settings.item(QStringLiteral("thresholdPicker"));
        QQuickItem* installers = settings.item(QStringLiteral("installersSwitch"));
        QVERIFY(ring && alerts && picker && installers);
        QVERIFY(!ring->property("checked").toBool());
        QVERIFY(alerts->property("checked").toBool());
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("20 GB"));
        QCOMPARE(picker->property("model").toStringList(),
                 (QStringList{"5 GB", "10 GB", "20 GB", "50 GB", "100 GB"}));
        QVERIFY(!installers->property("checked").toBool());
        QVERIFY(monitor.isRunning());
        QCOMPARE(settings.main.app().generalSettings().historyHelp(),
                 QStringLiteral("The last 10 scans per folder are kept on this computer, in ~/.local/share/Dustmere. "
                                "Nothing leaves your computer."));

        settings.flip(alerts); // off, the ring hidden: nothing needs the monitor
        QTRY_VERIFY(!monitor.isRunning());
        QCOMPARE(defaults.boolean(freeSpaceAlertsKey), std::optional(false));
        QVERIFY(!alerts->property("checked").toBool());
        QVERIFY(!picker->isEnabled());
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("20 GB"));

        settings.flip(ring); // the ring needs it
        QTRY_VERIFY(monitor.isRunning());
        QVERIFY(readShowMenuBarFreeSpace(defaults));
        QVERIFY(settings.main.app().menuBarFreeSpace().item());
        settings.flip(alerts);
        QTRY_VERIFY(alerts->property("checked").toBool());
        QVERIFY(readFreeSpaceAlertsEnabled(defaults));
        settings.flip(alerts); // off while the ring shows: still running
        QTRY_VERIFY(!alerts->property("checked").toBool());
        QVERIFY(monitor.isRunning());
        settings.flip(ring);
        QTRY_VERIFY(!monitor.isRunning());
        QVERIFY(!readShowMenuBarFreeSpace(defaults));
        settings.flip(alerts); // on always starts it
        QTRY_VERIFY(monitor.isRunning());
        QVERIFY(picker->isEnabled());
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("20 GB"));

        settings.click(picker);
        QTRY_VERIFY(picker->property("popup").value<QObject*>()->property("opened").toBool());
        QTest::keyClick(settings.window, Qt::Key_Down);
        QTest::keyClick(settings.window, Qt::Key_Down);
        QTest::keyClick(settings.window, Qt::Key_Return);
        QTRY_COMPARE(readFreeSpaceAlertThreshold(defaults), 100 * GB);
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("100 GB"));

        settings.flip(installers);
        QTRY_VERIFY(readIncludeUnusedInstallers(defaults));
        QVERIFY(installers->property("checked").toBool());
        QCOMPARE(installers->property("toolTip").toString(),
                 QStringLiteral("Disk images and packages whose app is already installed, downloaded more than 7 days ago."));
        monitor.stop();
    }

    // A threshold stored by other means that the picker does not offer is
    // used unchanged and shows no entry until the user picks one; the
    // model's index table says which entry each stored value is.
    void aThresholdNotOfferedIsKept() {
        const struct {
            int64_t stored;
            int index;
        } cases[] = {{5 * GB, 0}, {20 * GB, 2}, {100 * GB, 4}, {30 * GB, -1}, {0, -1}, {-5, -1}, {20 * GB + 1, -1}};
        for (const auto& c : cases) {
            QTemporaryDir folder;
            Defaults defaults = Defaults::atFile(folder.filePath(QStringLiteral("settings.ini")));
            defaults.setInteger(freeSpaceAlertThresholdKey, c.stored);
            FreeSpaceMonitor monitor;
            GeneralSettingsModel model({defaults, &monitor, [] {}, {}});
            QCOMPARE(model.thresholdIndex(), c.index);
            model.chooseThreshold(7); // not an entry: nothing changes
            model.chooseThreshold(-1);
            QCOMPARE(readFreeSpaceAlertThreshold(defaults), c.stored);
        }

        SettingsFixture settings([](Defaults& defaults) { defaults.setInteger(freeSpaceAlertThresholdKey, 30 * GB); });
        QVERIFY(settings.open());
        QQuickItem* picker = settings.item(QStringLiteral("thresholdPicker"));
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        QCOMPARE(picker->property("displayText").toString(), QString());
        // Alerts off and on again: still stored as it was.
        QQuickItem* alerts = settings.item(QStringLiteral("alertsSwitch"));
        settings.flip(alerts);
        settings.flip(alerts);
        QTRY_VERIFY(alerts->property("checked").toBool());
        QCOMPARE(readFreeSpaceAlertThreshold(settings.main.app().defaults()), 30 * GB);
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        settings.click(picker);
        QTRY_VERIFY(picker->property("popup").value<QObject*>()->property("opened").toBool());
        QTest::keyClick(settings.window, Qt::Key_Down); // from no entry, the first
        QTest::keyClick(settings.window, Qt::Key_Return);
        QTRY_COMPARE(picker->property("currentIndex").toInt(), 0);
        QCOMPARE(readFreeSpaceAlertThreshold(settings.main.app().defaults()), 5 * GB);
        FreeSpaceMonitor::shared().stop();
    }

    // Clear History… asks first: Cancel removes nothing, Clear History
    // empties the scan history folder. Saved scans that could not be
    // removed are said under the row, until a clearing removes them all.
    void clearHistoryAsksAndSaysWhatStayed() {
        saveSummary("/data", 1000);
        saveSummary("/data", 2000);
        saveSummary("/srv", 1000);
        SettingsFixture settings;
        QVERIFY(settings.open());
        QQuickItem* clear = settings.item(QStringLiteral("clearScanHistory"));
        QQuickItem* fault = settings.item(QStringLiteral("clearScanHistoryFault"));
        QVERIFY(clear && fault);
        QVERIFY(!fault->isVisible());

        QObject* question = settings.window->findChild<QObject*>(QStringLiteral("clearScanHistoryConfirmation"));
        QVERIFY(question);
        const auto part = [&](const char* name) {
            return qobject_cast<QQuickItem*>(question->findChild<QObject*>(QLatin1String(name)));
        };
        settings.click(clear);
        QTRY_VERIFY(question->property("opened").toBool());
        QCOMPARE(part("title")->property("text").toString(), QStringLiteral("Clear scan history?"));
        QCOMPARE(part("message")->property("text").toString(), QStringLiteral("What Grew will compare from the next scan on."));
        settings.shoot("general-clear-history");
        settings.click(part("cancel"));
        QTRY_VERIFY(!question->property("visible").toBool());
        QTest::qWait(200);
        QCOMPARE(summariesIn("/data"), 2u);
        QCOMPARE(summariesIn("/srv"), 1u);

        settings.click(clear);
        QTRY_VERIFY(question->property("opened").toBool());
        settings.click(part("confirm"));
        QTRY_VERIFY(!settings.main.app().generalSettings().clearingHistory());
        QCOMPARE(summariesIn("/data"), 0u);
        QCOMPARE(summariesIn("/srv"), 0u);
        QCOMPARE(historyContents(), QStringList());
        QVERIFY(!fault->isVisible());

        // A summary that cannot be removed (a folder stands at its name).
        saveSummary("/data", 3000);
        const fs::path stuck = fs::path(ScanHistoryStore(historyFolder(), 10).folder("/data")) /
                               "000000000004000-00000000.json";
        test::writeFile(stuck / "inside", "x");
        settings.click(clear);
        QTRY_VERIFY(question->property("opened").toBool());
        settings.click(part("confirm"));
        QTRY_VERIFY(fault->isVisible());
        QCOMPARE(fault->property("text").toString(), QStringLiteral("Some saved scans couldn't be removed."));
        QCOMPARE(summariesIn("/data"), 1u);
        settings.reveal(fault);
        settings.shoot("general-history-left");

        fs::remove_all(stuck);
        settings.click(clear);
        QTRY_VERIFY(question->property("opened").toBool());
        settings.click(part("confirm"));
        QVERIFY(!fault->isVisible()); // gone as the clearing starts
        QTRY_VERIFY(!settings.main.app().generalSettings().clearingHistory());
        QVERIFY(!fault->isVisible());
        QCOMPARE(historyContents(), QStringList());
    }

    // Access without a notification service says Not granted with only
    // Re-check; with one, Re-check makes it Granted. Opening at login is
    // Not asked yet with Turn On, which writes the autostart entry.
    void accessFollowsTheServiceAndTurnsOpenAtLoginOn() {
        const fs::path entry = testHome->configHome() / "autostart" / DustmereLoginItem::entryName.toStdString();
        fs::remove(entry);
        SettingsFixture settings;
        QVERIFY(settings.open());
        settings.showTab("access");
        QQuickItem* notifications = settings.item(QStringLiteral("notificationsRow"));
        QQuickItem* login = settings.item(QStringLiteral("openAtLoginRow"));
        QVERIFY(notifications && login);
        const auto status = [](QQuickItem* row) { return findItem(row, QStringLiteral("accessStatus"))->property("text").toString(); };
        const auto button = [](QQuickItem* row, const char* name) { return findItem(row, QLatin1String(name)); };

        QTRY_COMPARE(status(notifications), QStringLiteral("Not granted"));
        QVERIFY(button(notifications, "recheck")->isVisible());
        QVERIFY(button(notifications, "recheck")->isEnabled());
        QVERIFY(!button(notifications, "primary")->isVisible());
        QCOMPARE(status(login), QStringLiteral("Not asked yet"));
        QVERIFY(button(login, "primary")->isVisible());
        QCOMPARE(button(login, "primary")->property("text").toString(), QStringLiteral("Turn On"));
        QVERIFY(settings.drawn());
        settings.shoot("access-nothing");

        {
            test::TestNotificationServer server;
            QVERIFY(server.isRegistered());
            settings.click(button(notifications, "recheck"));
            QTRY_COMPARE(status(notifications), QStringLiteral("Granted"));
            QVERIFY(!button(notifications, "recheck")->isVisible());

            settings.click(button(login, "primary"));
            QTRY_COMPARE(status(login), QStringLiteral("Granted"));
            QVERIFY(fs::is_regular_file(entry));
            QVERIFY(!button(login, "recheck")->isVisible());
            QVERIFY(settings.drawn());
            settings.shoot("access-granted");
        }
        // The service went away: a return to Dustmere checks again while
        // the pane is shown, and not once it is hidden.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(status(notifications), QStringLiteral("Not granted"));

        settings.showTab("general");
        test::TestNotificationServer again;
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(300);
        QCOMPARE(status(notifications), QStringLiteral("Not granted"));
        settings.showTab("access");
        QTRY_COMPARE(status(notifications), QStringLiteral("Granted"));
        fs::remove(entry);
    }

    // The model alone: states start as Checking; starting twice listens
    // once; stopping a model never started changes nothing.
    void accessModelStartsAndStops() {
        AccessCenterModel model;
        QCOMPARE(model.notifications(), AccessCenterModel::State::Checking);
        QCOMPARE(model.openAtLogin(), AccessCenterModel::State::Checking);
        model.stop();
        QVERIFY(!model.isStarted());
        QSignalSpy started(&model, &AccessCenterModel::startedChanged);
        model.start();
        model.start();
        QCOMPARE(started.size(), 1);
        QTRY_COMPARE(model.notifications(), AccessCenterModel::State::Missing);
        QCOMPARE(model.openAtLogin(), AccessCenterModel::State::NotAsked);
        model.stop();
        QVERIFY(!model.isStarted());

        const struct {
            AccessCenterModel::State state;
            const char* title;
            const char* symbol;
        } rows[] = {
            {AccessCenterModel::State::Granted, "Granted", "checkmark.circle.fill"},
            {AccessCenterModel::State::Missing, "Not granted", "exclamationmark.circle.fill"},
            {AccessCenterModel::State::NotAsked, "Not asked yet", "circle.dashed"},
            {AccessCenterModel::State::Checking, "Checking…", "ellipsis.circle"},
        };
        for (const auto& row : rows) {
            QCOMPARE(AccessCenterModel::statusTitle(row.state), QString::fromUtf8(row.title));
            QCOMPARE(AccessCenterModel::statusSymbol(row.state), QLatin1String(row.symbol));
        }
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    test::PrivateSessionBus bus;
    QApplication application(argc, argv);
    configureApplication(application);
    SettingsJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SettingsJourney.moc"
