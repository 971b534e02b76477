// Roads through the real main window that the main journey does not take:
// the put back's question, Move to Trash… on the view that has the keys,
// sideways scrolls, the History section's loading, What Grew while a scan
// runs and the outcome banner's hover.
#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "collector/CleanupHistoryModel.h"
#include "collector/OutcomeBannerModel.h"
#include "core/AppModel.h"
#include "core/NextFrame.h"
#include "shell/AppStartup.h"
#include "core/NodeRef.h"
#include "map/MapNavigator.h"
#include "results/ItemListModel.h"

#include "base/Paths.h"
#include "cleanup/CleanupHistoryStore.h"
#include "trash/BatchTrasher.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <filesystem>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;
using dustmere::test::MainWindowFixture;
namespace fs = std::filesystem;

namespace {

const test::TestHome* testHome = nullptr;

FileNode::Ptr nodeAt(const AppModel& model, const fs::path& path) {
    const FileNode::Ptr root = model.result() ? model.result()->root : nullptr;
    return root ? root->descendant(normalizePath(path.string())) : nullptr;
}

bool scanned(AppModel& model, const fs::path& folder) {
    model.startScan(folder.string(), std::nullopt, true);
    return QTest::qWaitFor([&] { return model.phase() == AppModel::Phase::results; }, 20'000);
}

// The row the item list shows for a node, once drawn.
QQuickItem* rowOf(QQuickItem* rows, const ItemListModel& list, const FileNode::Ptr& node) {
    const int row = list.rowOf(NodeRef(node));
    QQuickItem* item = nullptr;
    if (row >= 0) {
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    }
    return item;
}

// A scroll of a touchpad's two fingers (a pixel delta, a phase), or of a
// mouse's sideways wheel (an angle delta only), at a point of the window.
void touchpadScroll(QQuickWindow* window, QPointF at, QPoint pixels, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
    QWheelEvent wheel(at, window->mapToGlobal(at), pixels, pixels * 2, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(window, &wheel);
}
void mouseWheel(QQuickWindow* window, QPointF at, QPoint angle) {
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
}

QPointF centerOf(const QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

} // namespace

class MainWindowRoadsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(Dustmere|KorvelUI)/"))); }

    // An item whose identity was never recorded: Undo asks in the window,
    // and every way of answering ends the put back.
    void thePutBackQuestionIsAskedAndAnswered() {
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        AppModel& model = f.model();
        const fs::path folder = testHome->scratch() / "put-back";
        const fs::path trashFiles = testHome->dataHome() / "Trash/files";
        auto sweepUnchecked = [&](const char* name) {
            const fs::path item = folder / name;
            test::writeSized(item, 4096);
            const TrashMoveResult moved = BatchTrasher::defaultTrash(TrashItem(item.string(), 4096));
            SweepRecord sweep{Uuid::random(), std::chrono::system_clock::now(), {}};
            sweep.entries.emplace_back(item.string(), *moved.location, 4096, std::nullopt);
            model.recordSweep(sweep);
            return item;
        };
        auto* question = f.window()->findChild<QObject*>(QStringLiteral("putBackQuestion"));
        QVERIFY(question);
        auto button = [&](const char* name) { return question->findChild<QQuickItem*>(QString::fromLatin1(name)); };

        // "Put Back Anyway": the item comes back.
        const fs::path first = sweepUnchecked("first.txt");
        QTest::keyClick(f.window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(question->property("opened").toBool());
        QCOMPARE(question->findChild<QQuickItem*>(QStringLiteral("title"))->property("text").toString(),
                 QStringLiteral("Put back an item that can't be checked?"));
        QCOMPARE(button("putBackAnyway")->property("text").toString(), QStringLiteral("Put Back Anyway"));
        QCOMPARE(button("leaveInTrash")->property("text").toString(), QStringLiteral("Leave in Trash"));
        f.click(button("putBackAnyway"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isTrashBusy(), 10'000);
        QVERIFY(fs::exists(first));
        QTRY_VERIFY(!question->property("visible").toBool());

        // Return takes the default, "Leave in Trash": the item stays, and can be tried again.
        const fs::path second = sweepUnchecked("second.txt");
        QTest::keyClick(f.window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(question->property("opened").toBool());
        QTest::keyClick(f.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isTrashBusy(), 10'000);
        QVERIFY(!fs::exists(second) && fs::exists(trashFiles / "second.txt"));
        QCOMPARE(model.lastOutcome()->failures,
                 QStringList{QStringLiteral("second.txt: Left in the Trash (couldn't be checked)")});
        QVERIFY(model.canUndoSweep());

        // Closing the window while it asks leaves the item where it is, and the Trash free.
        QTest::keyClick(f.window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(question->property("opened").toBool());
        f.window()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isTrashBusy(), 10'000);
        QVERIFY(!model.hasPutBackQuestion());
        QVERIFY(fs::exists(trashFiles / "second.txt") && !fs::exists(second));
        QVERIFY(model.canUndoSweep());

        // A question that comes while the window is closed brings the window back.
        model.undoLastSweep();
        QTRY_VERIFY(f.window()->isVisible());
        QTRY_VERIFY(question->property("opened").toBool());
        f.click(button("leaveInTrash"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isTrashBusy(), 10'000);
        QVERIFY(fs::exists(trashFiles / "second.txt"));
    }

    // Ctrl+Delete acts on the list's row while the list has the keys, and on
    // the map's item while the map has them; plain Delete moves nothing.
    void moveToTrashActsOnTheViewWithTheKeys() {
        const fs::path home = testHome->scratch() / "keys";
        test::writeSized(home / "Projects/build.bin", 3'000'000);
        test::writeSized(home / "Projects/notes.txt", 40'000);
        test::writeSized(home / "Documents/letter.txt", 500'000);
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        AppModel& model = f.model();
        QVERIFY(scanned(model, home));
        model.setShowsList(true);
        QQuickItem* results = nullptr;
        QTRY_VERIFY((results = f.item(QStringLiteral("resultsView"))));
        QQuickItem* rows = nullptr;
        QTRY_VERIFY((rows = findItem(results, QStringLiteral("itemRows"))));
        auto* list = results->findChild<ItemListModel*>(QStringLiteral("itemListModel"));
        QVERIFY(list);
        // The list at its ideal width.
        QTRY_COMPARE(findItem(results, QStringLiteral("listPane"))->width(), 320.0);

        // Into Projects and back up: the map's item is now Projects, the folder just left.
        model.setCurrent(nodeAt(model, home / "Projects"));
        QTRY_COMPARE(list->folderRef().node(), nodeAt(model, home / "Projects"));
        QTest::keyClick(f.window(), Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(model.current(), nodeAt(model, home));
        QCOMPARE(MapNavigator::shared().pointedItem(), nodeAt(model, home / "Projects"));

        // The list's row is what goes, never the map's item.
        QQuickItem* documents = nullptr;
        QTRY_VERIFY((documents = rowOf(rows, *list, nodeAt(model, home / "Documents"))));
        f.click(documents);
        QTRY_VERIFY(rows->hasActiveFocus());
        QTest::keyClick(f.window(), Qt::Key_Delete);
        QVERIFY(!model.hasPendingTrash());
        QTest::keyClick(f.window(), Qt::Key_Delete, Qt::ControlModifier);
        QTRY_VERIFY(model.hasPendingTrash());
        QCOMPARE(model.pendingTrash()->items.size(), size_t{1});
        QCOMPARE(model.pendingTrash()->items.front().url, nodeAt(model, home / "Documents")->url());
        model.clearPendingTrash();

        // With the map focused, its item.
        QQuickItem* map = findItem(results, QStringLiteral("map"));
        QVERIFY(map);
        map->forceActiveFocus();
        QTest::keyClick(f.window(), Qt::Key_Delete, Qt::ControlModifier);
        QTRY_VERIFY(model.hasPendingTrash());
        QCOMPARE(model.pendingTrash()->items.front().url, nodeAt(model, home / "Projects")->url());
        model.clearPendingTrash();

        // Back in the list with nothing selected there: nothing goes.
        model.setCurrent(nodeAt(model, home / "Projects"));
        QTRY_COMPARE(list->folderRef().node(), nodeAt(model, home / "Projects"));
        rows->forceActiveFocus();
        QTest::keyClick(f.window(), Qt::Key_Delete, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(!model.hasPendingTrash());
    }

    // Only a touchpad's sideways swipe over the map steps Back; a mouse's
    // sideways wheel, and any scroll over the breadcrumb, reach what is there.
    void sidewaysScrollsReachTheItemUnderThePointer() {
        fs::path deepest = testHome->scratch() / "swipes";
        const fs::path top = deepest;
        for (int level = 1; level <= 5; ++level) {
            deepest /= "A folder with a rather long name, level " + std::to_string(level);
        }
        test::writeSized(deepest / "file.bin", 100'000);
        test::writeSized(top / "beside.bin", 100'000);
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        AppModel& model = f.model();
        QVERIFY(scanned(model, top));
        QQuickItem* results = nullptr;
        QTRY_VERIFY((results = f.item(QStringLiteral("resultsView"))));
        model.setCurrent(nodeAt(model, deepest));
        QTRY_VERIFY(MapNavigator::shared().canGoBack());
        QQuickItem* map = findItem(results, QStringLiteral("map"));
        QQuickItem* crumbs = findItem(results, QStringLiteral("crumbScroller"));
        QVERIFY(map && crumbs);
        QTRY_VERIFY(crumbs->property("contentWidth").toDouble() > crumbs->width());
        QTRY_VERIFY(crumbs->property("contentX").toDouble() > 0); // the deepest crumb in view

        // A mouse's sideways wheel over the map is no swipe.
        mouseWheel(f.window(), centerOf(map), QPoint(240, 0));
        QCOMPARE(model.current(), nodeAt(model, deepest));

        // Over the breadcrumb the fingers scroll the path.
        const double scrolledTo = crumbs->property("contentX").toDouble();
        touchpadScroll(f.window(), centerOf(crumbs), QPoint(60, 0), Qt::ScrollBegin);
        touchpadScroll(f.window(), centerOf(crumbs), QPoint(60, 0));
        QTRY_VERIFY(crumbs->property("contentX").toDouble() < scrolledTo);
        QCOMPARE(model.current(), nodeAt(model, deepest));

        // Over the map they step back once they have travelled far enough.
        touchpadScroll(f.window(), centerOf(map), QPoint(40, 0), Qt::ScrollBegin);
        QCOMPARE(model.current(), nodeAt(model, deepest));
        touchpadScroll(f.window(), centerOf(map), QPoint(50, 0));
        QTRY_COMPARE(model.current(), nodeAt(model, top));
    }

    // The History section reads the log each time it comes on screen, and
    // not while its window is closed.
    void theHistorySectionLoadsEachTimeItAppears() {
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        auto* log = qobject_cast<CleanupHistoryModel*>(f.model().cleanupLog());
        QVERIFY(log);
        const CleanupHistoryModel& history = *log;
        const CleanupHistoryStore store(normalizePath(CleanupHistoryStore::defaultDirectory()), 90);
        auto logCleanup = [&] {
            CleanupRecord record;
            record.id = Uuid::random();
            record.date = std::chrono::system_clock::now();
            record.source = CleanupSource::collector;
            record.entries = {{(testHome->scratch() / "gone.bin").string(), 10, std::nullopt,
                               CleanupRecord::Status::failed, std::string("Failed"), std::nullopt}};
            QVERIFY(!store.append(record));
        };
        QQuickWindow* settings = f.window()->findChild<QQuickWindow*>(QStringLiteral("dustmere-settings"));
        QVERIFY(settings && !settings->isVisible());
        // The History tab is the one shown when the window opens.
        QQuickItem* tabs = findItem(settings->contentItem(), QStringLiteral("settingsView"));
        QVERIFY(tabs && tabs->setProperty("currentIndex", 3));
        QCOMPARE(tabs->property("currentPane").value<QQuickItem*>()->objectName(), QStringLiteral("historyPane"));

        logCleanup();
        settings->show();
        QTRY_COMPARE(size_t(history.recordCount()), store.loadAll().size());
        settings->close();
        QTRY_VERIFY(!settings->isVisible());
        logCleanup();
        QTest::qWait(50);
        QCOMPARE(size_t(history.recordCount()), store.loadAll().size() - 1); // closed: not read
        settings->show();
        QTRY_COMPARE(size_t(history.recordCount()), store.loadAll().size());
        settings->close();
    }

    // While a scan runs, What Grew shows the scanning screen with its figures and Cancel.
    void whatGrewShowsTheScanningScreen() {
        test::ScanGate scans;
        const fs::path folder = testHome->scratch() / "what-grew";
        test::writeSized(folder / "a.bin", 10'000);
        MainWindowFixture f(*testHome, [&](AppModelServices& services) { services.scan = scans.function(); });
        QVERIFY(f.launch());
        AppModel& model = f.model();
        model.setSection(AppModel::Section::changes);
        scans.hold(folder.string());
        model.startScan(folder.string(), std::nullopt, false);
        QQuickItem* changes = nullptr;
        QTRY_VERIFY((changes = f.item(QStringLiteral("changesView"))));
        QQuickItem* scanning = nullptr;
        QTRY_VERIFY((scanning = findItem(changes, QStringLiteral("scanningView"))));
        QTRY_VERIFY(scanning->isVisible() && scanning->width() > 0);
        QQuickItem* stats = findItem(scanning, QStringLiteral("statsBar"));
        QVERIFY(stats && stats->isVisible());
        QQuickItem* cancel = findItem(stats, QStringLiteral("cancel"));
        QVERIFY(cancel && cancel->isVisible());
        f.click(cancel);
        QTRY_VERIFY(model.phase() != AppModel::Phase::scanning);
        scans.release(folder.string());
    }

    // A scan's results screen is made, hidden, while the scan runs, and the
    // scan's end shows that one; the next scan makes a new one.
    void theResultsScreenIsMadeWhileTheScanRuns() {
        test::ScanGate scans;
        const fs::path folder = testHome->scratch() / "results-ahead";
        test::writeSized(folder / "a.bin", 20'000);
        MainWindowFixture f(*testHome, [&](AppModelServices& services) { services.scan = scans.function(); });
        QVERIFY(f.launch());
        AppModel& model = f.model();
        for (int scan = 0; scan < 2; ++scan) {
            QPointer<QQuickItem> before = f.item(QStringLiteral("resultsView"));
            scans.hold(folder.string());
            model.startScan(folder.string(), std::nullopt, true);
            // Made a little between frames, not all at once as the scan starts.
            QQuickItem* atTheStart = f.item(QStringLiteral("resultsView"));
            QVERIFY(!atTheStart || atTheStart == before);
            QPointer<QQuickItem> ahead;
            QTRY_VERIFY((ahead = f.item(QStringLiteral("resultsView"))) && ahead != before);
            QVERIFY(!ahead->isVisible());
            QTRY_VERIFY(f.item(QStringLiteral("scanningView")) && f.item(QStringLiteral("scanningView"))->isVisible());
            QCOMPARE(model.phase(), AppModel::Phase::scanning);
            QPointer<QQuickItem> scanningScreen = f.item(QStringLiteral("scanningView"));
            scans.release(folder.string());
            QTRY_COMPARE(model.phase(), AppModel::Phase::results);
            // Hidden at once, the scanning screen is taken down only once the
            // results have been drawn.
            QVERIFY(!scanningScreen || !scanningScreen->isVisible());
            QTRY_VERIFY(ahead && ahead->isVisible() && ahead->width() > 0);
            QCOMPARE(f.item(QStringLiteral("resultsView")), ahead.get());
            QTRY_VERIFY(scanningScreen.isNull());
            QVERIFY(before.isNull());
        }
    }

    // Once a scan's results have been drawn, the next scanning screen is
    // made ahead, hidden, and a Rescan shows that one rather than making
    // its own as it starts; each Rescan gets one never shown before.
    void aRescanShowsAScanningScreenMadeWhileTheResultsWereShown() {
        test::ScanGate scans;
        const fs::path folder = testHome->scratch() / "rescan-ahead";
        test::writeSized(folder / "a.bin", 20'000);
        MainWindowFixture f(*testHome, [&](AppModelServices& services) { services.scan = scans.function(); });
        QVERIFY(f.launch());
        AppModel& model = f.model();
        QPointer<QQuickItem> shown;
        for (int scan = 0; scan < 3; ++scan) {
            scans.hold(folder.string());
            if (scan == 0) {
                model.startScan(folder.string(), std::nullopt, true);
            } else {
                QPointer<QQuickItem> ahead;
                QTRY_VERIFY((ahead = f.item(QStringLiteral("scanningView"))) && ahead != shown);
                QVERIFY(!ahead->isVisible());
                model.rescan();
                QCOMPARE(f.item(QStringLiteral("scanningView")), ahead.get());
                QVERIFY(ahead->isVisible());
            }
            QTRY_VERIFY(f.item(QStringLiteral("scanningView")) && f.item(QStringLiteral("scanningView"))->isVisible());
            shown = f.item(QStringLiteral("scanningView"));
            scans.release(folder.string());
            QTRY_COMPARE(model.phase(), AppModel::Phase::results);
            QTRY_VERIFY(shown.isNull());
        }
    }

    // While the start screen waits (after the launch, after a reset, after
    // New Scan with the earlier results kept) the results screen is made
    // ahead, hidden, and the next scan shows that one rather than making its
    // own while it scans; a screen that has shown results is not used again,
    // and the way back to kept results shows the one made ahead.
    void theResultsScreenIsMadeWhileTheStartScreenWaits() {
        test::ScanGate scans;
        const fs::path folder = testHome->scratch() / "results-before";
        test::writeSized(folder / "a.bin", 20'000);
        MainWindowFixture f(*testHome, [&](AppModelServices& services) { services.scan = scans.function(); });
        QVERIFY(f.launch());
        AppModel& model = f.model();
        QPointer<QQuickItem> shown; // the results screen of the scan before
        for (const bool keepResults : {false, false, true, true}) {
            QTRY_VERIFY(shown.isNull());
            QPointer<QQuickItem> ahead;
            QTRY_VERIFY((ahead = f.item(QStringLiteral("resultsView"))));
            QVERIFY(!ahead->isVisible());
            QCOMPARE(model.phase(), AppModel::Phase::start);
            scans.hold(folder.string());
            model.startScan(folder.string(), std::nullopt, true);
            QTRY_VERIFY(f.item(QStringLiteral("scanningView")) && f.item(QStringLiteral("scanningView"))->isVisible());
            QCOMPARE(f.item(QStringLiteral("resultsView")), ahead.get());
            scans.release(folder.string());
            QTRY_COMPARE(model.phase(), AppModel::Phase::results);
            QTRY_VERIFY(ahead && ahead->isVisible() && ahead->width() > 0);
            shown = ahead;
            if (keepResults) {
                model.newScan();
            } else {
                model.resetScan();
            }
            QCOMPARE(model.hasResult(), keepResults);
        }
        QTRY_VERIFY(shown.isNull());
        QPointer<QQuickItem> ahead;
        QTRY_VERIFY((ahead = f.item(QStringLiteral("resultsView"))));
        model.showResults();
        QCOMPARE(model.phase(), AppModel::Phase::results);
        QTRY_VERIFY(ahead && ahead->isVisible() && ahead->width() > 0);
        model.newScan();
        QTRY_VERIFY(ahead.isNull());
        QTRY_VERIFY(f.item(QStringLiteral("resultsView")));
    }

    // NextFrame says when a frame made after start() is on the screen: once,
    // not for frames asked for before, and not after stop().
    void aFrameMadeAfterAMomentIsReportedOnce() {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        NextFrame next;
        next.setWindow(&window);
        QSignalSpy drawn(&next, &NextFrame::drawn);
        window.update();
        QTest::qWait(100);
        QCOMPARE(drawn.count(), 0);

        next.start();
        QVERIFY(next.waiting());
        QTRY_COMPARE(drawn.count(), 1);
        QVERIFY(!next.waiting());
        window.update();
        QTest::qWait(100);
        QCOMPARE(drawn.count(), 1);

        next.start();
        next.stop();
        window.update();
        QTest::qWait(100);
        QCOMPARE(drawn.count(), 1);
    }

    // The sidebar's section rows stay the same items through a scan and a
    // change of section: what they show changes in place, so the end of a
    // scan makes no rows (a dozen controls) before the results appear.
    void theSidebarRowsChangeInPlace() {
        const fs::path folder = testHome->scratch() / "sidebar-rows";
        test::writeSized(folder / "a.bin", 300'000);
        // Every source's changes reach the rows: each signal watched exists.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot connect .* to .*SidebarModel")));
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        AppModel& model = f.model();
        const auto rowOf = [&](AppModel::Section section) {
            return f.item(QStringLiteral("section-%1").arg(static_cast<int>(section)));
        };
        // What a row item shows, by the name of its role.
        const auto shown = [](QQuickItem* item, const char* role) {
            const auto* row = item->property("row").value<QObject*>();
            return row ? row->property(role) : QVariant();
        };
        const QPointer<QQuickItem> diskMap = rowOf(AppModel::Section::diskMap);
        const QPointer<QQuickItem> largeFiles = rowOf(AppModel::Section::largeFiles);
        QVERIFY(diskMap && largeFiles);
        QCOMPARE(shown(diskMap, "section").toInt(), static_cast<int>(AppModel::Section::diskMap));
        QVERIFY(!shown(diskMap, "hasSize").toBool());

        QVERIFY(scanned(model, folder));
        QVERIFY(f.drawn());
        model.setSection(AppModel::Section::largeFiles);
        QVERIFY(f.drawn());
        QCOMPARE(rowOf(AppModel::Section::diskMap), diskMap.get());
        QCOMPARE(rowOf(AppModel::Section::largeFiles), largeFiles.get());
        QVERIFY(shown(diskMap, "hasSize").toBool());
        QCOMPARE(shown(diskMap, "size").toLongLong(), model.result()->root->size());
        QVERIFY(!shown(diskMap, "sizeText").toString().isEmpty());
        QVERIFY(!shown(largeFiles, "hasSize").toBool());
        QVERIFY(largeFiles->property("selected").toBool());
        QVERIFY(!diskMap->property("selected").toBool());
    }

    // The pointer holds the banner's countdown over the banner and its outer
    // margins only, not anywhere along the bottom of the window.
    void theBannerIsHoveredOverItselfOnly() {
        MainWindowFixture f(*testHome);
        QVERIFY(f.launch());
        TrashOutcome outcome;
        outcome.kind = TrashOutcome::Kind::swept;
        outcome.movedCount = 1;
        f.model().setLastOutcome(outcome);
        QQuickItem* bannerView = f.item(QStringLiteral("outcomeBanner"));
        QVERIFY(bannerView);
        auto* banner = bannerView->findChild<OutcomeBannerModel*>();
        QVERIFY(banner);
        QQuickItem* panel = findItem(bannerView, QStringLiteral("panel"));
        QTRY_VERIFY(panel->isVisible() && panel->width() > 0);
        QTRY_COMPARE(bannerView->findChild<QQuickItem*>(QStringLiteral("presence"))->opacity(), 1.0);
        const QPointF middle = centerOf(panel);
        const double left = panel->mapToScene(QPointF(0, 0)).x();
        const double right = panel->mapToScene(QPointF(panel->width(), 0)).x();
        const double bottom = panel->mapToScene(QPointF(0, panel->height())).y();
        const QQuickItem* detail = f.item(QStringLiteral("detail"));
        const double detailLeft = detail->mapToScene(QPointF(0, 0)).x();
        QVERIFY2(left - detailLeft > 60, "room beside the banner to rest the pointer on");

        struct Row {
            const char* where;
            QPointF at;
            bool hovering;
        };
        const std::vector<Row> rows{
            {"over the panel", middle, true},
            {"beside it, in its margin", QPointF(right + 10, middle.y()), true},
            {"below it, in its margin", QPointF(middle.x(), bottom + 30), true},
            {"far to its side, over the screen beneath", QPointF(detailLeft + 20, middle.y()), false},
            {"back over the panel", middle, true},
            {"above it", QPointF(middle.x(), panel->mapToScene(QPointF(0, 0)).y() - 40), false},
        };
        for (const Row& row : rows) {
            QTest::mouseMove(f.window(), row.at.toPoint());
            QTRY_VERIFY2(banner->hovering() == row.hovering, row.where);
        }
    }
};

int main(int argc, char* argv[]) {
    test::TestHome home; // before Qt reads any setting or path
    testHome = &home;
    QGuiApplication application(argc, argv);
    configureApplication(application);
    MainWindowRoadsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindowRoads.moc"
