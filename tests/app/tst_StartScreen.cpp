// The start and scanning screens: a journey from the volume list through a
// dropped folder's scan (its figures growing), Escape back to the start and
// a finished scan to its results and back; and the rules of their models as
// tables: the gauges' words and colours, the grid's columns, the usage bar,
// the drop zone's choice, the recent cards and the bar's figures.
#include "AppTestSupport.h"
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "core/AppColors.h"
#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/PathUrl.h"
#include "core/ScanProgressModel.h"
#include "core/SharedModels.h"
#include "core/SidebarVolumes.h"
#include "history/ScanHistoryModel.h"
#include "map/ScanTargetsModel.h"
#include "start/RecentTargetCardModel.h"
#include "start/ScanStatsModel.h"
#include "start/StartScreenModel.h"
#include "start/StartStyle.h"
#include "start/VolumeGaugeModel.h"

#include "base/ByteSize.h"
#include "base/CancellationError.h"
#include "base/FileIO.h"
#include "base/Text.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>

using namespace dustmere;
using dustmere::test::findItem;
using namespace dustmere::app;
namespace fs = std::filesystem;

namespace {

// Set once in main before the tests run. Each Journey makes its own numbered folder below it.
fs::path scratchFolder;


// Every item of that name below `root`, in the order the tree holds them.
void collectItems(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
    // This walks the visual tree, parents before their children. A match is still descended into,
    // so an item of the same name inside another match is collected too.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            out << child;
        }
        collectItems(child, name, out);
    }
}

// The volumes of a recorded desktop mount table, each 500 GB with 100 GB free.
std::vector<VolumeInfo> fixtureVolumes() {
    const std::string path = test::besideExecutable(DUSTMERE_APP_FIXTURES "/mountinfo/desktop.txt");
    // When the recording can't be read, the mount list below is empty, so a test fails at its wait
    // for volumeCount() > 0 instead of crashing on a missing text.
    const std::optional<std::string> text = readWholeFile(path);
    // Every answer of the probe is fixed here, so the disks of the machine running the test play
    // no part. The label given for /dev/nvme0n1p2 is the name "Debian" that the tests expect for
    // "/".
    return listMountedVolumes(VolumeProbe{
        .mounts = [text] { return text ? MountTable::parse(*text) : std::vector<MountEntry>{}; },
        .usage = [](const std::string&) { return std::optional<VolumeUsage>(VolumeUsage(500'000'000'000, 100'000'000'000)); },
        .labels = [] { return std::map<std::string, std::string>{{"/dev/nvme0n1p2", "Debian"}}; },
        .removable = [](const std::string& device) { return std::optional<bool>(device == "/dev/sdb1"); },
        .device = [](const std::string& source) { return source; },
    });
}

bool hasSpinner(const QQuickItem* item) {
    const QList<QQuickItem*> all = item->findChildren<QQuickItem*>();
    // The class is matched by name, which needs no private Qt Quick header and also holds for
    // types derived from it.
    return std::any_of(all.begin(), all.end(), [](const QQuickItem* child) {
        return child->inherits("QQuickBusyIndicator");
    });
}

// A scanner that keeps finding files, a few every few milliseconds, until
// the test lets it finish; then it scans the real folder.
struct GrowingScan {
    // The flag is shared because the scan function outlives the call that made it and is moved
    // into the model's services; the test and the scan must still see the same value. It is atomic
    // because the scan loops while the test goes on in its own thread.
    std::shared_ptr<std::atomic<bool>> finish = std::make_shared<std::atomic<bool>>(false);

    AppModelServices::ScanFunction function() const {
        // The capture copies the shared pointer, not `this`, so a scan still running keeps the
        // flag alive by itself.
        return [finish = finish](const std::string& root, const ScanOptions& options, ScanProgress& progress,
                                 std::stop_token stop) {
            int step = 0;
            while (!finish->load()) {
                // Asked in every round, since a cancelled scan never sees `finish` become true and
                // would otherwise loop for good.
                throwIfCancelled(stop);
                std::string part = root;
                // The names go round through part0 to part8 (step 10 gives part1 again), so the
                // reports go on without end while the number of different folders stays at nine.
                part.append("/part").append(std::to_string(step % 9));
                progress.addFolder(5, 50'000, part, std::nullopt);
                ++step;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The real scan gets the same progress and stop token, so the model goes on watching
            // and can go on cancelling through the same objects.
            return DiskScanner(options).scan(root, progress, stop);
        };
    }
};

} // namespace

// Tests of whole screens build a Journey each; tests of rules make a bare model or call StartStyle
// directly and need no window. Qt Test runs initTestCase before the other slots, and all texts
// compared here rely on the locale it sets.
class StartScreenTest : public QObject {
    Q_OBJECT

    // The two screens in one window, swapped by the model's phase as the
    // Disk Map section does; the results screen stands in as a plain item.
    struct Journey {
        // Members are destroyed in reverse order, so the order here matters: the settings folder
        // comes first and goes last, after the model whose settings file lies in it.
        QTemporaryDir settingsFolder;
        fs::path root;
        ExclusionStore exclusions{std::nullopt};
        GrowingScan scans;
        // Declared before the model, which is given a bare pointer to it, so the history is
        // destroyed after the model.
        std::unique_ptr<ScanHistoryModel> history;
        std::unique_ptr<AppModel> model;
        SidebarVolumes volumes{fixtureVolumes};
        QQmlEngine engine;
        // Declared after the engine that creates it, so that the window can't outlive the engine.
        std::unique_ptr<QObject> window;

        Journey() {
            // Counts across all journeys of the run (journey-1, journey-2 and so on), so the
            // history and home folder of one test are not found by the next.
            static int counter = 0;
            root = scratchFolder / ("journey-" + std::to_string(++counter));
            test::writeSized(root / "Photos/a.jpg", 40'000);
            test::writeSized(root / "Photos/b.jpg", 60'000);
            // The history lies beside Photos, not in it, so the files it writes don't end up in
            // the scanned folder.
            history = std::make_unique<ScanHistoryModel>(ScanHistoryStore((root / "history").string(), 10));
            AppModelServices services = test::servicesWithoutScans(
                Defaults::atFile(settingsFolder.filePath(QStringLiteral("settings.ini"))), exclusions,
                (root / "home").string());
            // The scan function must be swapped in before the next statement moves the services
            // into the model.
            services.scan = scans.function();
            model = std::make_unique<AppModel>(history.get(), std::move(services));
            // Both models are registered before the window is created and taken out only after it
            // is destroyed, so they are there for the whole life of its items.
            SharedModels::add(&volumes);
            SharedModels::add(model.get());

            engine.addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(&engine);
            // StartView is always there and only hidden, while the Loader creates ScanningView for
            // the scanning phase alone; item("scanning") therefore finds nothing in the other
            // phases. The phases are compared by number and must match AppModel::Phase.
            component.setData(R"(
import QtQuick
import QtQuick.Window
import Dustmere
Window {
    id: window
    required property AppModel app
    width: 900; height: 700; visible: true
    StartView {
        objectName: "start"
        anchors.fill: parent
        visible: window.app.phase === 0 // start
        model: window.app
    }
    Loader {
        anchors.fill: parent
        active: window.app.phase === 1 // scanning
        sourceComponent: ScanningView { objectName: "scanning"; model: window.app }
    }
    Item { objectName: "results"; visible: window.app.phase === 2 } // results
})",
                              QUrl(QStringLiteral("qrc:/test/StartJourney.qml")));
            // A constructor can't end the test function with QVERIFY, so an error is only printed
            // and `window` stays null. Each test that makes a Journey checks j.window first.
            if (component.isError()) {
                qWarning("%s", qPrintable(component.errorString()));
                return;
            }
            // `app` is a required property, so it has to be given at creation; set afterwards, it
            // would come too late and the window would not be created.
            window.reset(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(model.get())}}));
            if (!window) {
                qWarning("%s", qPrintable(component.errorString()));
            }
        }
        ~Journey() {
            // The window goes first, because its bindings read the model. The cancel then ends a
            // growing scan that no test let finish, and the registry drops its pointers before the
            // members themselves are destroyed.
            window.reset();
            model->cancelScan();
            SharedModels::remove(&volumes);
            SharedModels::remove(model.get());
        }

        QQuickItem* item(const char* name) const { return findItem(window.get(), QString::fromLatin1(name)); }
        // Works in every phase, because the start view stays loaded while another screen is shown.
        StartScreenModel* screen() const {
            return item("start")->property("screen").value<StartScreenModel*>();
        }
        // The value of the visible figure with that label ("files").
        QString figure(const char* label) const {
            // Without a scanning screen the result is an empty text, which toLongLong() turns into
            // 0, so a QTRY condition simply goes on waiting. Hidden items are passed over, as a
            // label may also belong to a figure not shown at the moment.
            QQuickItem* scanning = item("scanning");
            const QList<QQuickItem*> all = scanning ? scanning->findChildren<QQuickItem*>() : QList<QQuickItem*>();
            for (QQuickItem* figure : all) {
                if (figure->property("label").toString() == QLatin1String(label) && figure->isVisible()) {
                    return figure->property("value").toString();
                }
            }
            return {};
        }
    };

private slots:
    void initTestCase() {
        // Fixes the form of numbers ("12,345", "500 GB") and the sorting of names, whatever
        // language the machine is set to.
        ByteSize::setLocale(FormatLocale::named("en_US"));
        setNaturalOrderLocale("en_US");
    }

    void startDropScanEscapeAndResults() {
        Journey j;
        QVERIFY(j.window);
        auto* window = qobject_cast<QQuickWindow*>(j.window.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The volumes: "/" first under its label, then the others by name.
        QTRY_VERIFY(j.screen()->volumeCount() > 0);
        QVERIFY(!j.item("noVolumes")->isVisible());
        QList<QQuickItem*> names;
        collectItems(j.item("volumes"), QStringLiteral("name"), names);
        // One name per volume shows that the grid made an item for each, which the indexes below
        // depend on.
        QCOMPARE(int(names.size()), j.screen()->volumeCount());
        QCOMPARE(names.front()->property("text").toString(), QStringLiteral("Debian"));
        // Natural order compares the digits as a number, so disk2 comes before disk10; compared
        // letter by letter, disk10 would come first.
        QCOMPARE(names[3]->property("text").toString(), QStringLiteral("disk2"));
        QCOMPARE(names[4]->property("text").toString(), QStringLiteral("disk10"));
        // Before any scan there is no way back to a map.
        QVERIFY(!j.item("currentScan")->isVisible());

        // A file, or a file before a folder, is refused; a folder is scanned.
        const std::string photos = (j.root / "Photos").string();
        // The file comes first and decides, although a folder follows it. In the next drop a web
        // address and a missing path leave nothing to scan. In the accepted one the web address is
        // passed over and the folder after it is taken.
        QVERIFY(!j.screen()->drop({fileUrl(photos + "/a.jpg"), fileUrl(photos)}));
        QVERIFY(!j.screen()->drop({QUrl(QStringLiteral("https://example.com/")), fileUrl(photos + "/missing")}));
        QCOMPARE(j.model->phase(), AppModel::Phase::start);
        QVERIFY(j.screen()->drop({QUrl(QStringLiteral("https://example.com/")), fileUrl(photos)}));
        QCOMPARE(j.model->phase(), AppModel::Phase::scanning);
        QTRY_VERIFY(j.item("scanning"));
        QVERIFY(!j.item("start")->isVisible());
        // The title is looked up inside the stats bar, so that an item of the same name elsewhere
        // on the screen can't be taken for it.
        QCOMPARE(findItem(findItem(j.item("scanning"), QStringLiteral("statsBar")), QStringLiteral("title"))->property("text").toString(),
                 QStringLiteral("Scanning “Photos”"));

        // The figures grow while the scan runs.
        QTRY_VERIFY(j.figure("files").remove(QLatin1Char(',')).toLongLong() > 0);
        const qint64 early = j.figure("files").remove(QLatin1Char(',')).toLongLong();
        // A figure that was filled once and then stood still would run into the timeout here.
        QTRY_VERIFY(j.figure("files").remove(QLatin1Char(',')).toLongLong() > early);
        QVERIFY(!findItem(j.item("scanning"), QStringLiteral("unreadable"))->isVisible());
        // The spinner shows until the live map does, and goes then: kept
        // hidden, it went on asking the window for frames.
        QTRY_VERIFY(!findItem(j.item("scanning"), QStringLiteral("starting"))->isVisible());
        QVERIFY(!hasSpinner(j.item("scanning")));

        // Escape cancels back to the start screen.
        QTest::keyClick(window, Qt::Key_Escape);
        // The phase is checked without waiting, so cancelling has to change it while the key is
        // handled. Only the view may take a moment to follow.
        QCOMPARE(j.model->phase(), AppModel::Phase::start);
        QTRY_VERIFY(j.item("start")->isVisible());
        // The files counted before the cancel must not be left behind as a result.
        QVERIFY(!j.model->hasResult());

        // A scan that finishes opens the results.
        QVERIFY(j.screen()->drop({fileUrl(photos)}));
        // The flag is still false, as the first scan ended through its stop token. Waiting for a
        // first count makes sure the second scan is in its growing loop before it is let go; from
        // then on the flag stays true for this journey.
        QTRY_VERIFY(j.model->scanProgress()->filesScanned() > 0);
        j.scans.finish->store(true);
        QTRY_COMPARE_WITH_TIMEOUT(j.model->phase(), AppModel::Phase::results, 10'000);
        QVERIFY(j.item("results")->isVisible());

        // Back on the start screen the card leads to the same map, unscanned.
        j.model->newScan();
        QTRY_VERIFY(j.item("start")->isVisible());
        QVERIFY(j.item("currentScan")->isVisible());
        QCOMPARE(findItem(j.item("currentScan"), QStringLiteral("name"))->property("text").toString(),
                 QStringLiteral("Photos"));
        QVERIFY(j.screen()->currentScanSizeText().endsWith(QStringLiteral(" files")));
        // The phase must be results at once. A new scan would pass through the scanning phase
        // first and fail the check that follows.
        j.screen()->returnToMap();
        QCOMPARE(j.model->phase(), AppModel::Phase::results);
    }

    void aVolumesGaugeScansItUnderItsName() {
        Journey j;
        QVERIFY(j.window);
        QTRY_VERIFY(j.screen()->volumeCount() > 0);
        // Volume 0 is "/", shown as Debian, so root path and shown name differ. The flag is never
        // set in this test, so the scan stays in its loop until cancelled and the machine's real
        // root is not read.
        j.screen()->scanVolume(0);
        QCOMPARE(j.model->phase(), AppModel::Phase::scanning);
        QCOMPARE(j.model->scanRoot(), std::optional<std::string>("/"));
        QCOMPARE(j.model->scanRootName(), QStringLiteral("Debian"));
        j.model->cancelScan();
        j.screen()->scanVolume(99); // out of range: nothing
        QCOMPARE(j.model->phase(), AppModel::Phase::start);
    }

    void gaugesSayWhatIsFreeInTheColourOfTheirLevel() {
        struct Row {
            int64_t total;
            int64_t available;
            QColor color;
            const char* free;
            const char* used;
            double arc;
        };
        const int64_t gb = 1'000'000'000;
        const Row rows[] = {
            {500 * gb, 3 * gb, AppColors::red(), "3 GB", "497 GB used of 500 GB", 0.994},
            {500 * gb, 40 * gb, AppColors::amber(), "40 GB", "460 GB used of 500 GB", 0.92},
            {500 * gb, 100 * gb, AppColors::accent().dark, "100 GB", "400 GB used of 500 GB", 0.8},
            // More free than the whole: completely free, nothing used.
            {500 * gb, 600 * gb, AppColors::accent().dark, "500 GB", "0 bytes used of 500 GB", 0},
        };
        for (const Row& row : rows) {
            VolumeGaugeModel gauge;
            gauge.setName(QStringLiteral("Data"));
            gauge.setTotal(double(row.total));
            // The model takes its sizes as doubles. These byte counts are far below 2^53, so the
            // conversion loses nothing.
            gauge.setAvailable(double(row.available));
            QCOMPARE(gauge.levelColor(), row.color);
            QCOMPARE(gauge.freeText(), QString::fromLatin1(row.free));
            QCOMPARE(gauge.usedText(), QString::fromLatin1(row.used));
            // The arc is the used share: 3 GB free of 500 GB gives 497 / 500 = 0.994. The division
            // is inexact, hence the small tolerance.
            QVERIFY(std::abs(gauge.arcFraction() - row.arc) < 1e-9);
            QCOMPARE(gauge.accessibleLabel(), QStringLiteral("Scan Data, %1 free of 500 GB").arg(QString::fromLatin1(row.free)));
        }
        VolumeGaugeModel unknown;
        unknown.setHasUsage(false);
        // Unknown usage shows a dash and an empty arc, so it can't be mistaken for a full or an
        // empty volume's figures.
        QCOMPARE(unknown.freeText(), QStringLiteral("—"));
        QCOMPARE(unknown.arcFraction(), 0.0);

        VolumeGaugeModel drive;
        QCOMPARE(drive.symbol(), QStringLiteral("externaldrive"));
        drive.setIsInternal(true);
        QCOMPARE(drive.symbol(), QStringLiteral("internaldrive"));
        // isInternal is still set here, so removable wins over internal in the choice of symbol.
        drive.setIsRemovable(true);
        QCOMPARE(drive.symbol(), QStringLiteral("externaldrive.badge.minus"));
    }

    void gridsHoldAsManyColumnsAsFit() {
        struct Row {
            double width;
            int columns;
        };
        // 764 = 820 − 2 × 28, the widest the start screen's column gets.
        const Row rows[] = {{764, 3}, {190, 1}, {396, 2}, {395, 1}, {100, 1}, {0, 1}, {-5, 1}, {10'000, 48}};
        for (const Row& row : rows) {
            // n columns need n × 190 + (n − 1) × 16. For 764, three take 602 and four would take
            // 808. Two take exactly 396, so 395 falls back to one. There is at least one column,
            // even for a width of zero or less.
            QCOMPARE(StartStyle::columnCount(row.width, 190, 16), row.columns);
        }
        // The gap is taken off before sharing: (396 − 16) / 2 = 190.
        QCOMPARE(StartStyle::columnWidth(396, 2, 16), 190.0);
    }

    void usageBarsKeepTheirShareAndPickTheirColour() {
        const QColor accent(23, 166, 83);
        const QColor tint(1, 2, 3);
        // Shares outside 0 to 1 are held at the nearer end, and a share that is not a number
        // counts as empty.
        QCOMPARE(StartStyle::usageBarShare(-0.5), 0.0);
        QCOMPARE(StartStyle::usageBarShare(1.5), 1.0);
        QCOMPARE(StartStyle::usageBarShare(std::nan("")), 0.0);
        // An invalid QColor stands for no tint, and the colour then follows the share: the accent
        // at 0.5, orange at 0.76, red at 1.4. A valid tint is used even for the overfull bar in
        // the last check.
        QCOMPARE(StartStyle::usageBarColor(0.5, QColor(), accent, false), accent);
        QCOMPARE(StartStyle::usageBarColor(0.76, QColor(), accent, false), QColor(255, 149, 0));
        QCOMPARE(StartStyle::usageBarColor(1.4, QColor(), accent, false), QColor(255, 59, 48));
        QCOMPARE(StartStyle::usageBarColor(1.4, tint, accent, false), tint);
    }

    void recentCardsShowGrowthFromAMegabyteAndRefuseMissingFolders() {
        RecentTarget target;
        target.rootPath = "/data/Projects";
        target.name = QStringLiteral("Projects");
        target.totalSize = 2'000'000'000;
        target.date = QDateTime::currentDateTime().addSecs(-5 * 60);
        RecentTargetCardModel card;
        int beeps = 0;
        // Counting the beeps in place of the sound lets the test tell that an action was refused.
        card.setBeep([&] { ++beeps; });

        struct Row {
            std::optional<int64_t> change;
            const char* text; // empty: no growth shown
            bool grew;
        };
        const Row rows[] = {
            {std::nullopt, "", false},
            {999'999, "", true},
            {-999'999, "", false},
            {1'000'000, "+1 MB", true},
            {-300'000'000, "−300 MB", false},
            {std::numeric_limits<int64_t>::min(), "", false},
        };
        for (const Row& row : rows) {
            target.change = row.change;
            card.setTarget(target);
            const bool shows = *row.text != '\0';
            // Growth shows from 1'000'000 bytes in either direction. The smallest int64_t is the
            // exception to the empty text: it is far past that limit and must show, but its
            // positive value doesn't fit in int64_t, so the row only makes sure the size check
            // copes with it and its text is not compared.
            QCOMPARE(card.showsGrowth(), shows || row.change == std::numeric_limits<int64_t>::min());
            if (shows) {
                // The minus sign is not a Latin-1 character, so the expected text has to be read
                // as UTF-8.
                QCOMPARE(card.growthText(), QString::fromUtf8(row.text));
                QCOMPARE(card.grew(), row.grew);
            }
        }
        QCOMPARE(card.dateText(), QStringLiteral("5 minutes ago"));
        QCOMPARE(card.help(), QStringLiteral("/data/Projects\nDouble-click to scan"));
        QCOMPARE(card.symbol(), QStringLiteral("folder"));

        // A folder that is gone: dimmed words, no scan, no starring; unstarring stays.
        target.isMissing = true;
        card.setTarget(target);
        QCOMPARE(card.dateText(), QStringLiteral("Not found"));
        QCOMPARE(card.help(), QStringLiteral("/data/Projects (not found)"));
        QCOMPARE(card.accessibleLabel(), QStringLiteral("Projects, 2 GB, not found"));
        QVERIFY(!card.canStar());
        card.scan();
        card.reveal();
        // One beep for the refused scan and one for the refused reveal; the count also shows that
        // nothing beeped before.
        QCOMPARE(beeps, 2);
        target.isStarred = true;
        card.setTarget(target);
        QVERIFY(card.canStar());
        QCOMPARE(card.starMenuTitle(), QStringLiteral("Unstar"));
        QCOMPARE(card.starAccessibleLabel(), QStringLiteral("Unstar Projects"));

        target.rootPath = std::string(1, '/');
        card.setTarget(target);
        // The root folder gets the drive symbol in place of the folder, even though this target is
        // still marked missing.
        QCOMPARE(card.symbol(), QStringLiteral("internaldrive"));
    }

    void theBarShowsUnreadableFromOneAndFullFiguresWhereTheyFit() {
        // Declared before the stats model, which holds a pointer to it, so it is destroyed after
        // it.
        ScanProgressModel progress;
        ScanStatsModel stats;
        stats.setProgress(&progress);
        // The zero snapshot a scan starts with.
        QCOMPARE(stats.foundText(), QStringLiteral("0 bytes"));
        QCOMPARE(stats.filesText(), QStringLiteral("0"));
        QCOMPARE(stats.currentPath(), QString());
        QVERIFY(!stats.showsUnreadable());
        // The spy starts after setProgress, so it counts only what update() causes: one signal for
        // a whole snapshot, although several figures change in it.
        QSignalSpy changes(&stats, &ScanStatsModel::figuresChanged);
        ScanProgress::Snapshot snapshot;
        snapshot.filesScanned = 12'345;
        snapshot.directoriesScanned = 678;
        snapshot.errorCount = 1;
        snapshot.currentPath = "/home/ann/Music";
        progress.update(snapshot);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(stats.filesText(), QStringLiteral("12,345"));
        QCOMPARE(stats.foldersText(), QStringLiteral("678"));
        QVERIFY(stats.showsUnreadable());
        QCOMPARE(stats.unreadableText(), QStringLiteral("1"));

        // 28 padding + 42 gaps + 80 name + 8 spacer + 60 Cancel = 218 beside the figures.
        QVERIFY(ScanStatsModel::fullFiguresFit(518, 300, 60));
        QVERIFY(!ScanStatsModel::fullFiguresFit(517, 300, 60));
    }
};

// Written out in place of a QTEST_MAIN macro, because the test home must exist before the
// application object does. Being declared first, it is also destroyed last.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    // Must be set before qExec, as the first Journey already builds its folder from it.
    scratchFolder = home.scratch();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication application(argc, argv);
    StartScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_StartScreen.moc"
