// The free-space ring in the system tray: the ring and its cache, the label,
// the menu and the binding that shows or hides the item and starts or stops
// the monitor. With DUSTMERE_SHOTS set, pictures of the ring are left there.
#include "TestHome.h"

#include "core/AppColors.h"
#include "core/SharedModels.h"
#include "integration/FreeSpaceMenuBar.h"
#include "integration/FreeSpaceMonitor.h"
#include "integration/FreeSpaceRing.h"
#include "settings/GeneralSettings.h"

#include "KorvelAppearance.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

using namespace dustmere;
using namespace dustmere::app;

namespace {

// Decimal gigabytes, the unit in which the labels and menu entries count. The 64-bit type matters:
// 2000 * GB is 2 × 10^12, far beyond 32 bits.
constexpr int64_t GB = 1'000'000'000;

// Takes the free bytes before the total, while VolumeUsage wants the total first, so the two are
// swapped here. Mixing them up would turn 200 GB free of 500 GB into more free than there is.
VolumeInfo volume(std::string url, std::string name, int64_t available, int64_t total) {
    return VolumeInfo{std::move(url), std::move(name), VolumeUsage(total, available), true, false};
}

// Flattens the menu into one list so that a single comparison checks texts, order and count.
// Separators have no text of their own and become a dash, which keeps their places checked too.
QStringList titles(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return texts;
}

// Returns the first entry whose raw text matches exactly, so an ampersand has to be given doubled,
// as the action holds it. The tests use the result without a null check: the title must be in the
// menu.
QAction* actionTitled(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Drives the ring, its image cache, the label, the menu, the tray item and the setting with
// made-up volumes. Tests that need a monitor give it a settings file of their own and a fixed
// listing, so neither stored settings nor this machine's disks decide a result. A monitor has no
// volumes to show until a refresh has been waited for. Objects built on a monitor are declared
// after it, so they are destroyed before it.
class MenuBarFreeSpaceTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Counts the settings files handed out, so that a name is not used twice within the run.
    int files_ = 0;

    // Raises the counter before using it: the first file is settings-1.ini, the next
    // settings-2.ini. A new name means no keys are stored yet, which the binding test relies on
    // when it checks that a key is absent.
    Defaults freshDefaults() {
        return Defaults::atFile(folder_.filePath(QStringLiteral("settings-%1.ini").arg(++files_)));
    }

    std::unique_ptr<FreeSpaceMonitor> monitorListing(std::vector<VolumeInfo> volumes, const Defaults& defaults) {
        FreeSpaceMonitor::Services services;
        // The lambda keeps its own copy of the list, since the monitor calls it long after this
        // function has returned. Each refresh gets the same volumes.
        services.listing = [volumes] { return volumes; };
        services.home = [] { return std::string("/root"); };
        services.clock = [] { return std::chrono::system_clock::now(); };
        // Notifications are swallowed, so a nearly full test volume puts nothing on the desktop.
        services.post = [](const QString&, const QString&) {};
        services.defaults = defaults;
        // Nothing in these tests creates this file, so the path leads to no mount table.
        services.mountTablePath = folder_.filePath(QStringLiteral("no-mount-table"));
        return std::make_unique<FreeSpaceMonitor>(std::move(services), nullptr);
    }

    // Waits until the monitor has taken in a new listing. The wait counts only signals that arrive
    // while it runs, so it depends on refreshed coming through the event loop and not from inside
    // refresh(). A failed check here returns from this helper only; the calling test is marked
    // failed but goes on.
    static void refresh(FreeSpaceMonitor& monitor) {
        QSignalSpy applied(&monitor, &FreeSpaceMonitor::refreshed);
        monitor.refresh();
        QVERIFY(applied.wait(5000));
    }

private slots:
    // Runs once before the tests. The expected texts are English, so the default locale must not
    // come from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The ring's share, level, description and the key its image is kept by.
    void ringOfAVolume() {
        // Most low and critical rows cross one limit of their level and stay clear of the other.
        // 19 GB of 100 GB is 19 %, above 15 %, so the bytes alone make it low; 100 GB of 1000 GB
        // is 10 % but well above 20 GB, so the share does. 4 GB of 40 GB is also under both low
        // limits, which shows that critical wins. 90 GB of 2000 GB is 4.5 % and reads 4: the per
        // cent is rounded down.
        struct Case {
            const char* name;
            int64_t total;
            int64_t available;
            double used;
            FreeSpaceLevel level;
            QString description;
        } cases[] = {
            {"empty volume", 0, 0, 0, FreeSpaceLevel::normal, QStringLiteral("100% free")},
            {"normal", 500 * GB, 200 * GB, 0.6, FreeSpaceLevel::normal, QStringLiteral("40% free")},
            {"low: under 20 GB", 100 * GB, 19 * GB, 0.81, FreeSpaceLevel::low, QStringLiteral("19% free")},
            {"low: under 15 %", 1000 * GB, 100 * GB, 0.9, FreeSpaceLevel::low, QStringLiteral("10% free")},
            {"critical: under 5 GB", 40 * GB, 4 * GB, 0.9, FreeSpaceLevel::critical, QStringLiteral("10% free")},
            {"critical: under 5 %", 2000 * GB, 90 * GB, 0.955, FreeSpaceLevel::critical, QStringLiteral("4% free")},
            // 1 − 0.71 is 0.28999… in floating point: the per cent is counted in bytes.
            {"29 % free reads 29", 100 * GB, 29 * GB, 0.71, FreeSpaceLevel::normal, QStringLiteral("29% free")},
            {"more free than total (a damaged figure)", 10 * GB, 20 * GB, 0, FreeSpaceLevel::normal,
             QStringLiteral("100% free")},
        };
        for (const Case& c : cases) {
            const FreeSpaceRing ring = FreeSpaceRing::of(c.total, c.available, false);
            // Shares such as 0.81 have no exact binary form, so they are compared within a small
            // tolerance.
            QVERIFY2(qAbs(ring.usedFraction - c.used) < 1e-9, c.name);
            QVERIFY2(ring.level == c.level, c.name);
            QVERIFY2(ring.description() == c.description, qPrintable(ring.description()));
        }
        QCOMPARE(FreeSpaceRing::of(500 * GB, 200 * GB, false).arcColor().alphaF() > 0.5, true);
        // Amber is checked on a dark panel and red on a light one: the warning colours are the
        // plain application colours, unlike the ink of a normal ring.
        QCOMPARE(FreeSpaceRing::of(100 * GB, 19 * GB, true).arcColor(), AppColors::amber());
        QCOMPARE(FreeSpaceRing::of(40 * GB, 4 * GB, false).arcColor(), AppColors::red());
        // A normal ring follows the panel: dark ink on light, light ink on dark.
        QVERIFY(FreeSpaceRing::of(500 * GB, 200 * GB, false).arcColor().lightness() < 100);
        // Lightness runs from 0 to 255. The gap between the two bounds leaves the exact inks free
        // but keeps them clearly apart.
        QVERIFY(FreeSpaceRing::of(500 * GB, 200 * GB, true).arcColor().lightness() > 150);
    }

    // Within one half-per-cent step at one level the same image comes back;
    // the next step, a change of level or of the panel's scheme makes a new one.
    void ringImagesAreReused() {
        FreeSpaceRingImages images;
        // Copies of a QImage that share their pixels have the same cacheKey, while a newly drawn
        // image gets another, even if it looks the same. Equal keys therefore prove that nothing
        // was drawn again. This one stands at 60.0 % used.
        const qint64 first = images.image(1000 * GB, 400 * GB, false).cacheKey();
        QCOMPARE(images.image(1000 * GB, 399 * GB, false).cacheKey(), first);      // 60.1 %: same step
        // With one byte less free the share would be exactly 60.25 %, halfway between the steps
        // 60.0 and 60.5. This pins the rounding to the nearest step.
        QCOMPARE(images.image(1000 * GB, 397'500'000'001, false).cacheKey(), first); // just under 60.25 %
        const qint64 next = images.image(1000 * GB, 395 * GB, false).cacheKey(); // 60.5 %: the next step
        QVERIFY(next != first);
        QVERIFY(images.image(1000 * GB, 395 * GB, true).cacheKey() != next);
        // 150.1 GB and 149.9 GB free of 1 TB: one step, but low from under 15 %.
        const qint64 normal = images.image(1000 * GB, 150'100'000'000, false).cacheKey();
        // Used are 84.99 % and 85.01 %, which both round to 85.0. Only the level differs, so a key
        // made of the step alone would return the normal image for a low volume.
        QVERIFY(images.image(1000 * GB, 149'900'000'000, false).cacheKey() != normal);
    }

    // The ring drawn: the arc from twelve o'clock clockwise in its colour.
    void ringIsDrawnAsTheShareUsed() {
        // 75 GB free of 100 GB is a quarter used, so the arc should run from twelve to three
        // o'clock.
        const QImage quarter = FreeSpaceRing::of(100 * GB, 75 * GB, false).render(60);
        // Asks for a nearly opaque pixel close to the colour in red and green. The tolerance of 40
        // allows for smoothed edges, and the alpha bound rejects anything drawn faintly.
        auto isArc = [](const QImage& image, QPoint point, const QColor& color) {
            const QColor pixel = image.pixelColor(point);
            return pixel.alpha() > 200 && qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40;
        };
        const QColor ink = FreeSpaceRing::of(100 * GB, 75 * GB, false).arcColor();
        // The circle's right side (three o'clock) lies on a quarter arc; the left side does not.
        QVERIFY(isArc(quarter, QPoint(60 - 8 - 1, 30), ink) || isArc(quarter, QPoint(60 - 9, 30), ink));
        // Nine o'clock is reached only from 75 % used on, so on a quarter ring this point must not
        // be solid.
        QVERIFY(quarter.pixelColor(QPoint(9, 30)).alpha() < 200);
        // 2 GB free of 40 GB is 95 % used, well past nine o'clock, and critical for being under 5
        // GB. The same point must now be red.
        const QImage red = FreeSpaceRing::of(40 * GB, 2 * GB, true).render(60);
        QVERIFY(isArc(red, QPoint(9, 30), AppColors::red()));

        const QString shots = qEnvironmentVariable("DUSTMERE_SHOTS");
        // Without the variable the test ends here, its checks already done; what follows only
        // draws pictures to look at.
        if (shots.isEmpty()) {
            return;
        }
        struct Level {
            const char* name;
            int64_t total;
            int64_t available;
        } levels[] = {{"normal", 500 * GB, 200 * GB}, {"low", 100 * GB, 12 * GB}, {"critical", 500 * GB, 4 * GB},
                      {"empty", 0, 0}};
        for (bool dark : {false, true}) {
            // The ring at the sizes tray hosts ask for, on a panel of the scheme.
            QImage sheet(4 * 120, 136, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so the sheet is filled before anything is drawn
            // on it.
            sheet.fill(dark ? QColor(0x2A, 0x2A, 0x2A) : QColor(0xEC, 0xEC, 0xEC));
            QPainter painter(&sheet);
            int x = 0;
            // Each level gets a column 120 pixels wide: the four small sizes at the left, from 4
            // to 52, and the large ring from 56 to 116.
            for (const Level& level : levels) {
                const FreeSpaceRing ring = FreeSpaceRing::of(level.total, level.available, dark);
                int y = 4;
                // The rings are stacked with 2 pixels between them, at y = 4, 22, 46 and 80. The
                // last ends at 128, within the sheet's height of 136.
                for (int size : {16, 22, 32, 48}) {
                    painter.drawImage(QPoint(x + 4, y), ring.render(size));
                    y += size + 2;
                }
                painter.drawImage(QRect(x + 56, 4, 60, 60), ring.render(60));
                x += 120;
            }
            // Finishes the drawing before the image is written out.
            painter.end();
            // QImage::save makes no folders, so the one named by the variable must exist.
            sheet.save(QStringLiteral("%1/tray-ring-%2.png").arg(shots, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }

    void labelText() {
        QCOMPARE(freeSpaceMenuLabelText(std::nullopt), QStringLiteral("Dustmere"));
        // A volume whose figures could not be read gets the same text as no volume at all, not a
        // free space of zero.
        QCOMPARE(freeSpaceMenuLabelText(VolumeInfo{"/", "Disk", std::nullopt, true, false}), QStringLiteral("Dustmere"));
        // 123.4 GB is shown in whole gigabytes.
        QCOMPARE(freeSpaceMenuLabelText(volume("/", "Disk", 123'400'000'000, 500 * GB)), QStringLiteral("123 GB free"));
        // 12 % free is already low, yet the text has no warning sign; that is kept for the
        // critical level, as with the 4 GB below.
        QCOMPARE(freeSpaceMenuLabelText(volume("/", "Disk", 12 * GB, 100 * GB)), QStringLiteral("12 GB free"));
        QCOMPARE(freeSpaceMenuLabelText(volume("/", "Disk", 4 * GB, 100 * GB)),
                 QStringLiteral("\u26A0\uFE0F 4 GB free"));
    }

    // Entries from top to bottom; a volume's name with "&" shows as it is.
    void menuEntries() {
        Defaults defaults = freshDefaults();
        auto monitor = monitorListing({volume("/", "Root", 200 * GB, 500 * GB), volume("/media/x", "Tom & Jerry", GB, 2 * GB)},
                                      defaults);
        // The actions below hold references to these lists and counters, so they are declared
        // before the menu content and outlive it.
        std::vector<std::string> scanned;
        std::vector<std::string> shown;
        int opened = 0;
        int settings = 0;
        int quits = 0;
        FreeSpaceMenuActions actions;
        actions.openMainWindow = [&] { ++opened; };
        actions.scanVolume = [&](const VolumeInfo& v) { scanned.push_back(v.url); };
        actions.showInFiles = [&](const VolumeInfo& v) { shown.push_back(v.url); };
        actions.openSettings = [&] { ++settings; };
        // Turns the update entry off: it stays in the menu but is disabled.
        actions.canCheckForUpdates = [] { return false; };
        actions.quit = [&] { ++quits; };
        FreeSpaceMenuContent content(*monitor, actions);
        const QStringList empty{QStringLiteral("No volumes found"), QStringLiteral("Refresh"), QStringLiteral("—"),
                                QStringLiteral("Open Dustmere"), QStringLiteral("Check for Updates…"),
                                QStringLiteral("Settings…"), QStringLiteral("—"), QStringLiteral("Quit Dustmere")};
        // The monitor has not refreshed yet, so one disabled line stands in for the volumes.
        QCOMPARE(titles(*content.menu()), empty);
        QVERIFY(!content.menu()->actions().first()->isEnabled());
        QVERIFY(!actionTitled(*content.menu(), QStringLiteral("Check for Updates…"))->isEnabled());

        refresh(*monitor);
        // The expected list is made from the empty one: the placeholder at 0 gives way to the
        // first volume and the second goes in at 1. All entries below must stay as they were.
        QStringList full = empty;
        full.replace(0, QStringLiteral("Root — 200 GB free of 500 GB"));
        // Qt takes a single ampersand in a menu text as the mark of a shortcut letter; doubled, it
        // shows as one.
        full.insert(1, QStringLiteral("Tom && Jerry — 1 GB free of 2 GB"));
        QCOMPARE(titles(*content.menu()), full);
        QMenu* second = content.menu()->actions().at(1)->menu();
        QVERIFY(second);
        QCOMPARE(titles(*second), (QStringList{QStringLiteral("Scan in Dustmere"), QStringLiteral("Show in Files")}));
        actionTitled(*second, QStringLiteral("Scan in Dustmere"))->trigger();
        actionTitled(*second, QStringLiteral("Show in Files"))->trigger();
        // One call each, with the second volume's path: the submenu acts on its own volume, not on
        // the first in the list.
        QCOMPARE(scanned, std::vector<std::string>{"/media/x"});
        QCOMPARE(shown, std::vector<std::string>{"/media/x"});
        actionTitled(*content.menu(), QStringLiteral("Open Dustmere"))->trigger();
        actionTitled(*content.menu(), QStringLiteral("Settings…"))->trigger();
        actionTitled(*content.menu(), QStringLiteral("Quit Dustmere"))->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(settings, 1);
        QCOMPARE(quits, 1);
        // Created before the trigger, so that the spy is connected by the time the monitor
        // answers.
        QSignalSpy applied(monitor.get(), &FreeSpaceMonitor::refreshed);
        actionTitled(*content.menu(), QStringLiteral("Refresh"))->trigger();
        QVERIFY(applied.wait(5000));
    }

    // The tray item follows the monitor: the ring and the tooltip.
    void itemShowsTheStartupVolume() {
        Defaults defaults = freshDefaults();
        auto monitor = monitorListing({volume("/", "Root", 4 * GB, 500 * GB)}, defaults);
        // No actions are supplied, which is enough here since no menu entry is triggered.
        FreeSpaceMenuBarItem item(*monitor, {});
        // Until the first refresh there is no volume to describe, so the tooltip is the
        // application's name.
        QCOMPARE(item.trayIcon().toolTip(), QStringLiteral("Dustmere"));
        refresh(*monitor);
        QCOMPARE(item.trayIcon().toolTip(), QStringLiteral("\u26A0\uFE0F 4 GB free"));
        QVERIFY(!item.trayIcon().icon().isNull());
        // Compares pointers: the tray must open the very menu that the content keeps up to date,
        // not a copy.
        QCOMPARE(item.trayIcon().contextMenu(), item.content().menu());
    }

    // The binding: a new value is stored and starts or stops the monitor by
    // the rule; the same value does nothing; no tray means no item.
    void bindingStoresAndStartsOrStops() {
        // The rule under test: the monitor runs while the ring is switched on or alerts are on.
        // The last case shows that it runs for the setting even where no tray item can be made.
        struct Case {
            const char* name;
            bool alerts;
            bool tray;
        } cases[] = {{"alerts on, tray", true, true}, {"alerts off, tray", false, true}, {"alerts off, no tray", false, false}};
        for (const Case& c : cases) {
            Defaults defaults = freshDefaults();
            defaults.setBoolean(freeSpaceAlertsKey, c.alerts);
            auto monitor = monitorListing({}, defaults);
            MenuBarFreeSpace setting({defaults, monitor.get(), {}, c.tray});
            QSignalSpy changed(&setting, &MenuBarFreeSpace::shownChanged);
            QVERIFY2(!setting.shown() && !setting.item(), c.name);
            // Reading a missing value gives off and must not write that default back.
            QVERIFY2(!defaults.contains(showMenuBarFreeSpaceKey), c.name);

            setting.setShown(false); // the value it holds: nothing written, nothing started
            QVERIFY2(changed.isEmpty() && !defaults.contains(showMenuBarFreeSpaceKey), c.name);
            // Holds with alerts on as well: setting the value already held does not reach the
            // start-or-stop rule.
            QVERIFY2(!monitor->isRunning(), c.name);

            setting.setShown(true);
            QVERIFY2(readShowMenuBarFreeSpace(defaults), c.name);
            QVERIFY2(monitor->isRunning(), c.name);
            QVERIFY2((setting.item() != nullptr) == c.tray, c.name);

            setting.setShown(false);
            // Checks for the key as well as its value, since a missing key also reads as off. Here
            // off must have been stored.
            QVERIFY2(defaults.contains(showMenuBarFreeSpaceKey) && !readShowMenuBarFreeSpace(defaults), c.name);
            // Switching the ring off stops the monitor only when alerts do not need it.
            QVERIFY2(monitor->isRunning() == c.alerts, c.name);
            QVERIFY2(!setting.item(), c.name);
            // One signal for on and one for off; the first call, which changed nothing, adds none.
            QVERIFY2(changed.size() == 2, c.name);
            // With alerts on the monitor is still running here, so it is stopped before it is
            // destroyed.
            monitor->stop();
        }
        Defaults stored = freshDefaults();
        stored.setBoolean(showMenuBarFreeSpaceKey, true);
        auto monitor = monitorListing({}, stored);
        // A stored value of on makes the item during construction, without a call to setShown.
        MenuBarFreeSpace shownAtLaunch({stored, monitor.get(), {}, true});
        QVERIFY(shownAtLaunch.shown() && shownAtLaunch.item());
        QVERIFY(!monitor->isRunning()); // the application starts it at launch
    }

    // Without a tray the switch is off limits and says why.
    void switchWithoutATray() {
        for (const bool tray : {false, true}) {
            Defaults defaults = freshDefaults();
            auto monitor = monitorListing({}, defaults);
            MenuBarFreeSpace setting({defaults, monitor.get(), {}, tray});
            // Registered before the QML is loaded, so that the row can find it. The pointer is to
            // a local object, so it has to be removed again before this round of the loop ends.
            SharedModels::add(&setting);
            QQmlApplicationEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/"));
            engine.loadData(R"(
                import QtQuick
                import QtQuick.Window
                import Dustmere
                Window { width: 520; height: 120; visible: true; MenuBarFreeSpaceRow { width: 480 } }
            )");
            // A mistake in the QML or a failed import leaves no root object, and the next line
            // would then read from an empty list.
            QVERIFY(!engine.rootObjects().isEmpty());
            auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
            // The window must be on screen before the visibility checks and the click mean
            // anything.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* toggle = window->findChild<QQuickItem*>(QStringLiteral("menuBarFreeSpaceSwitch"));
            auto* why = window->findChild<QQuickItem*>(QStringLiteral("menuBarFreeSpaceUnavailable"));
            QVERIFY(toggle && why);
            QCOMPARE(toggle->isEnabled(), tray);
            QCOMPARE(why->isVisible(), !tray);
            // Checked in both rounds: the text is set even while the label is hidden.
            QCOMPARE(why->property("text").toString(),
                     QStringLiteral("Your desktop has no system tray, so the ring can't be shown."));
            // Clicks 16 pixels in from the left edge at half height, converted from the switch's
            // coordinates to the window's. On the disabled switch the same click must change
            // nothing.
            QTest::mouseClick(window, Qt::LeftButton, {}, toggle->mapToScene(QPointF(16, toggle->height() / 2)).toPoint());
            // With a tray this waits for the click to take effect. Without one it holds at once,
            // as the setting was already off.
            QTRY_COMPARE(setting.shown(), tray);
            QCOMPARE(toggle->property("checked").toBool(), tray);
            // Switched elsewhere (the tray's own setting): the switch follows.
            setting.setShown(false);
            // The click has changed the switch itself, so this also shows that it still follows
            // the setting afterwards.
            QTRY_VERIFY(!toggle->property("checked").toBool());
            monitor->stop();
            SharedModels::remove(&setting);
        }
    }
};

int main(int argc, char* argv[]) {
    // Built before the application and destroyed after it, so what it sets up holds for the
    // application's whole life.
    dustmere::test::TestHome home;
    // Menus and the tray icon are part of Qt Widgets and need a QApplication, not just a
    // QCoreApplication.
    QApplication application(argc, argv);
    MenuBarFreeSpaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MenuBarFreeSpace.moc"
