// The disk map canvas's decisions, driven directly: which animation a new
// scene starts, how animations end and the frame clock stops, what keys the
// scene, the hints and placements of the tooltips, the context menu's
// entries, the accessibility texts, and a map that stays inert while live.
#include "MapTestMain.h"

#include "MapCanvasFixture.h"

#include "base/ByteSize.h"
#include "core/PathUrl.h"
#include "map/MapRefusal.h"

#include <future>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

using Kind = MapAnimation::Kind;

QRectF rectOf(const TreemapRect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); }

CollectorBin binOf(std::initializer_list<FileNode::Ptr> nodes) {
    CollectorBin bin;
    for (const FileNode::Ptr& node : nodes) {
        bin.add(node->url(), node->size());
    }
    return bin;
}

} // namespace

class DiskMapCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // Each change that rebuilds the scene, and the animation it starts.
    void rebuildDecisions() {
        struct Row {
            const char* name;
            std::function<void(CanvasOnView&)> setup;
            std::function<void(CanvasOnView&)> act;
            std::optional<Kind> expected;
            // Where a zoom-in grows from, read before the act; none: not checked.
            std::function<std::optional<QRectF>(CanvasOnView&)> from = nullptr;
        };
        const auto nothing = [](CanvasOnView&) {};
        const auto show = [](const char* name) {
            return [name](CanvasOnView& f) { f.model.setCurrent(f.node(name)); };
        };
        const auto boundsOf = [](const char* name) {
            return [name](CanvasOnView& f) { return f.canvas.shapes().shapeBounds(f.indexOf(f.node(name))); };
        };
        const std::vector<Row> rows{
            {"the first scene", nothing, nullptr, std::nullopt},
            {"a resize of the same folder",
             nothing,
             [](CanvasOnView& f) { f.view.setSize(QSizeF(700, 500)); },
             std::nullopt},
            {"a Collector change", nothing,
             [](CanvasOnView& f) { f.model.setCollector(binOf({f.node("notes.txt")})); }, std::nullopt},
            {"the smaller items opened by a click zoom from the aggregate",
             nothing,
             [](CanvasOnView& f) { f.canvas.activate(f.aggregateIndex()); },
             Kind::zoomIn,
             [](CanvasOnView& f) { return f.canvas.shapes().shapeBounds(f.aggregateIndex()); }},
            {"the smaller items opened from elsewhere do not zoom",
             nothing,
             [](CanvasOnView& f) { f.navigator.openSmallerItems(f.root, 12, f.model); },
             std::nullopt},
            {"another count of smaller items does not zoom",
             [](CanvasOnView& f) { f.navigator.openSmallerItems(f.root, 5, f.model); },
             [](CanvasOnView& f) { f.navigator.openSmallerItems(f.root, 12, f.model); },
             std::nullopt},
            {"closing the smaller items zooms out",
             [](CanvasOnView& f) { f.navigator.openSmallerItems(f.root, 12, f.model); },
             [](CanvasOnView& f) { f.navigator.closeSmallerItems(&f.model); },
             Kind::zoomOut},
            {"the parent folder zooms out", show("Projects"), show("home"), Kind::zoomOut},
            {"the grandparent folder zooms out", show("app"), show("home"), Kind::zoomOut},
            {"a child folder zooms in from its shape", nothing, show("Projects"), Kind::zoomIn, boundsOf("Projects")},
            {"a folder without a shape zooms in from its nearest drawn ancestor",
             nothing,
             show("a6"),
             Kind::zoomIn,
             boundsOf("a4")},
            {"an unrelated folder does not animate", show("Projects"), show("Videos"), std::nullopt},
            {"a click on a file opens its folder, zooming from the folder's shape",
             nothing,
             [](CanvasOnView& f) { f.canvas.activate(f.indexOf(f.node("notes.txt"))); },
             Kind::zoomIn,
             boundsOf("Projects")},
            {"Reduce Motion shows a child folder at once",
             [](CanvasOnView& f) { f.canvas.setReduceMotion(true); },
             show("Projects"),
             std::nullopt},
            {"a live scan grows in place",
             [](CanvasOnView& f) { f.canvas.setLive(true); },
             [](CanvasOnView& f) { f.canvas.setNode(f.node("Projects")); },
             std::nullopt},
            {"a new tree version of a live scan",
             [](CanvasOnView& f) { f.canvas.setLive(true); },
             [](CanvasOnView& f) { f.canvas.setVersion(7); },
             std::nullopt},
        };
        for (const Row& row : rows) {
            CanvasOnView f;
            row.setup(f);
            f.canvas.updateScene();
            f.canvas.finishAnimation(f.canvas.animation() ? f.canvas.animation()->start : 0);
            const std::optional<QRectF> from = row.from ? row.from(f) : std::nullopt;
            const int rebuilds = f.canvas.rebuilds();
            f.now += 1;
            if (row.act) {
                row.act(f);
            }
            f.canvas.updateScene();
            QVERIFY2(f.canvas.rebuilds() > rebuilds || row.act == nullptr, row.name);
            const std::optional<MapAnimation>& animation = f.canvas.animation();
            QVERIFY2(animation.has_value() == row.expected.has_value(), row.name);
            if (row.expected) {
                QVERIFY2(animation->kind == *row.expected, row.name);
                QCOMPARE(animation->start, f.now);
            }
            if (row.from) {
                QVERIFY2(from.has_value(), row.name);
                QVERIFY2(rectOf(animation->zoomFrom) == *from, row.name);
            }
            // Whatever it decided, the rebuild used up the rectangle.
            QVERIFY2(!f.canvas.pendingZoom(), row.name);
        }
    }

    void aModeChangeMorphsUnlessLiveOrReduced() {
        struct Row {
            const char* name;
            bool live;
            bool reduceMotion;
            bool morphs;
        };
        for (const Row& row : std::vector<Row>{{"a still map morphs", false, false, true},
                                               {"a live map swaps at once", true, false, false},
                                               {"Reduce Motion swaps at once", false, true, false}}) {
            CanvasOnView f;
            f.canvas.setLive(row.live);
            f.canvas.setReduceMotion(row.reduceMotion);
            f.canvas.updateScene();
            f.canvas.finishAnimation(f.canvas.animation() ? f.canvas.animation()->start : 0);
            const int rebuilds = f.canvas.rebuilds();
            f.canvas.setMode(MapMode::treemap);
            f.canvas.updateScene();
            QCOMPARE(f.view.mapMode(), MapMode::treemap);
            QVERIFY2(f.canvas.rebuilds() == rebuilds, row.name); // the scene holds both drawings
            QVERIFY2(f.canvas.isAnimating() == row.morphs, row.name);
            if (row.morphs) {
                QVERIFY(f.canvas.animation()->kind == Kind::morph);
                QVERIFY(f.canvas.animation()->from == MapMode::sunburst);
                QVERIFY(!f.canvas.animation()->pairs.empty());
            }
        }
    }

    // An older animation's end leaves a newer one alone; the frame clock
    // runs only while something moves.
    void animationsEndOnlyThemselves() {
        CanvasOnView f;
        QVERIFY(!f.canvas.isTicking());
        f.canvas.startAnimation(MapAnimation::zoomOut(100));
        QVERIFY(f.canvas.isTicking());
        QCOMPARE(f.canvas.frameInterval(), DiskMapCanvasModel::animationFrameMs);
        f.canvas.startAnimation(MapAnimation::zoomIn(TreemapRect(1, 2, 3, 4), 100.2));
        f.canvas.finishAnimation(100);
        QVERIFY(f.canvas.isAnimating());
        QVERIFY(f.canvas.animation()->kind == Kind::zoomIn);
        QVERIFY(f.view.animation().has_value());
        f.canvas.finishAnimation(100.2);
        QVERIFY(!f.canvas.isAnimating());
        QVERIFY(!f.view.animation().has_value());
        QVERIFY(!f.canvas.isTicking());
    }

    void anAnimationEndsByItselfAndTheMapFallsStill() {
        CanvasOnView f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.now = mapClockNow();
        f.model.setCurrent(f.node("Projects"));
        f.canvas.updateScene();
        QVERIFY(f.canvas.isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(!f.canvas.isAnimating(), 2000);
        QVERIFY(f.canvas.ticks() > 5); // frames were asked for while it moved
        QVERIFY(!f.canvas.isTicking());

        // A still map paints nothing more, however long it stays on screen.
        QTest::qWait(50);
        const int ticks = f.canvas.ticks();
        const int base = f.view.basePaints();
        const int overlay = f.view.overlayPaints();
        QTest::qWait(300);
        QCOMPARE(f.canvas.ticks(), ticks);
        QCOMPARE(f.view.basePaints(), base);
        QCOMPARE(f.view.overlayPaints(), overlay);
    }

    void aLiveMapTicksAtItsOwnRate() {
        CanvasOnView f;
        f.canvas.setLive(true);
        QVERIFY(f.canvas.isTicking());
        QCOMPARE(f.canvas.frameInterval(), DiskMapCanvasModel::liveFrameMs);
        f.canvas.startAnimation(MapAnimation::zoomOut(100));
        QCOMPARE(f.canvas.frameInterval(), DiskMapCanvasModel::animationFrameMs);
        f.canvas.finishAnimation(100);
        QCOMPARE(f.canvas.frameInterval(), DiskMapCanvasModel::liveFrameMs);
        f.canvas.setReduceMotion(true); // no live sweep: nothing moves
        QVERIFY(!f.canvas.isTicking());
        f.canvas.setLive(false);
        QVERIFY(!f.canvas.isTicking());
    }

    // While a live map ticks, the scan's counters change at once for whoever
    // reads them, but are told with the map's next frame; a map that stops
    // ticking (motion reduced, or no longer live) or goes away tells what it kept.
    void aTickingLiveMapTellsTheScanCountersWithItsFrames() {
        struct Row {
            const char* name;
            std::function<void(DiskMapCanvasModel&)> stop;
        };
        const Row rows[] = {
            {"frame", [](DiskMapCanvasModel&) { QTest::qWait(3 * DiskMapCanvasModel::liveFrameMs); }},
            {"reduced motion", [](DiskMapCanvasModel& canvas) { canvas.setReduceMotion(true); }},
            {"no longer live", [](DiskMapCanvasModel& canvas) { canvas.setLive(false); }},
            {"gone", [](DiskMapCanvasModel& canvas) { canvas.setModel(nullptr); }},
        };
        for (const Row& row : rows) {
            CanvasOnView f;
            ScanProgressModel& counters = *f.model.scanProgress();
            QSignalSpy told(&counters, &ScanProgressModel::snapshotChanged);
            counters.update({.filesScanned = 1});
            QVERIFY2(told.count() == 1, row.name); // no live map: told at once
            f.canvas.setLive(true);
            counters.update({.filesScanned = 2});
            counters.update({.filesScanned = 3});
            QVERIFY2(counters.filesScanned() == 3 && told.count() == 1, row.name);
            row.stop(f.canvas);
            QVERIFY2(told.count() == 2 && counters.filesScanned() == 3, row.name);
            if (!f.canvas.isTicking()) {
                counters.update({.filesScanned = 4});
                QVERIFY2(told.count() == 3, row.name);
            }
        }
        {
            // A map that ends keeps nothing back.
            CanvasOnView f;
            ScanProgressModel& counters = *f.model.scanProgress();
            QSignalSpy told(&counters, &ScanProgressModel::snapshotChanged);
            auto canvas = std::make_unique<DiskMapCanvasModel>();
            canvas->setModel(&f.model);
            canvas->setLive(true);
            counters.update({.filesScanned = 5});
            QCOMPARE(told.count(), 0);
            canvas.reset();
            QCOMPARE(told.count(), 1);
        }
    }

    // A live map out of sight (its scan has ended, its screen not yet taken
    // down; or another section shown) draws no frames: the counters it keeps
    // back are told as it is seen again, or when it ends.
    void aLiveMapOutOfSightKeepsTheCountersBack() {
        CanvasOnView f;
        ScanProgressModel& counters = *f.model.scanProgress();
        QSignalSpy told(&counters, &ScanProgressModel::snapshotChanged);
        f.canvas.setLive(true);
        f.view.setVisible(false);
        counters.update({.filesScanned = 1});
        const int ticks = f.canvas.ticks();
        QTest::qWait(4 * DiskMapCanvasModel::liveFrameMs);
        QCOMPARE(told.count(), 0);
        QCOMPARE(f.canvas.ticks(), ticks);

        f.view.setVisible(true); // before its first frame on screen
        QCOMPARE(told.count(), 1);
        QTRY_VERIFY(f.canvas.ticks() > ticks);

        f.view.setVisible(false);
        counters.update({.filesScanned = 2});
        QTest::qWait(4 * DiskMapCanvasModel::liveFrameMs);
        QCOMPARE(told.count(), 1);
        f.canvas.setLive(false);
        QCOMPARE(told.count(), 2);
        QCOMPARE(counters.filesScanned(), 2);
    }

    // Under reduced motion no morph ever comes: a map that stands still
    // makes no parts of one, whichever view shows it; with motion back, it does.
    void noMorphIsMadeAheadUnderReducedMotion() {
        CanvasOnView f;
        QVERIFY(f.canvas.scene() && !f.canvas.scene()->tiles.empty() && !f.canvas.scene()->segments.empty());
        f.canvas.setReduceMotion(true);
        f.window.grabWindow();
        QTest::qWait(250); // the map stands still
        QCOMPARE(f.view.morphsPrepared(), 0);
        app::MapView other;
        f.canvas.setView(&other);
        QVERIFY(other.reduceMotion());
        f.canvas.setView(&f.view);

        f.canvas.setReduceMotion(false);
        QTRY_COMPARE(f.view.morphsPrepared(), 1);
    }

    // The folder the pointer rests on, or the keyboard moves to, is laid out
    // ahead and its layer painted while the map stands still, and so is the
    // one a press lands on, at once: the click or the Return that opens it
    // shows that very scene, and the zoom's first frame paints nothing.
    void theFolderPointedAtIsMadeAhead() {
        enum class Way { pointer, keyboard, press };
        for (const Way way : {Way::pointer, Way::keyboard, Way::press}) {
            const bool keyboard = way == Way::keyboard;
            CanvasOnView f;
            f.window.grabWindow();
            QTest::qWait(200); // the map stands still
            const FileNode::Ptr projects = f.node("Projects");
            if (keyboard) {
                f.canvas.setIsFocused(true);
                f.canvas.focusShape(f.indexOf(projects));
            } else if (way == Way::pointer) {
                f.canvas.hover(f.centerOf(projects));
            } else {
                f.canvas.press(f.centerOf(projects));
                QVERIFY(f.canvas.nextScene()); // no rest needed
            }
            QTRY_VERIFY(f.canvas.nextScene());
            QCOMPARE(f.canvas.nextScene()->node, projects);
            QTRY_VERIFY(f.view.hasLayerAhead());
            const std::shared_ptr<const MapScene> next = f.canvas.nextScene();
            const int builds = f.canvas.builds();
            const int paints = f.view.basePaints();
            if (keyboard) {
                QVERIFY(f.canvas.keyPress(Qt::Key_Return, Qt::NoModifier));
            } else {
                f.canvas.tap(f.centerOf(projects));
            }
            f.canvas.updateScene();
            QCOMPARE(f.canvas.scene(), next);
            QCOMPARE(f.canvas.builds(), builds);
            QVERIFY(f.canvas.isAnimating());
            f.window.grabWindow();
            QCOMPARE(f.view.basePaints(), paints);
            QCOMPARE(f.view.zoomsMadeAhead(), 1);
        }
    }

    // Nothing is made ahead on a live map, under reduced motion, or for a
    // shape that opens no folder.
    void nothingIsMadeAheadLiveUnderReducedMotionOrForAFile() {
        struct Row {
            const char* name;
            std::function<void(CanvasOnView&)> set;
            const char* pointed;
        };
        const std::vector<Row> rows{
            {"live", [](CanvasOnView& f) { f.canvas.setLive(true); }, "Projects"},
            {"reduced motion", [](CanvasOnView& f) { f.canvas.setReduceMotion(true); }, "Projects"},
            {"a file", [](CanvasOnView&) {}, "big.iso"},
        };
        for (const Row& row : rows) {
            CanvasOnView f;
            row.set(f);
            f.canvas.updateScene();
            f.window.grabWindow();
            f.canvas.hover(f.centerOf(f.node(row.pointed)));
            QTest::qWait(2 * DiskMapCanvasModel::nextSceneDelayMs);
            QVERIFY2(!f.canvas.nextScene(), row.name);
            QVERIFY2(f.view.zoomsPrepared() == 0, row.name);
        }
    }

    // Swapping one collected item for another of the same size changes
    // neither the count nor the total: the scene follows all the same.
    void aCollectorSwapOfEqualSizeRebuildsTheMarks() {
        CanvasOnView f;
        const FileNode::Ptr notes = f.node("notes.txt");
        const FileNode::Ptr iso = f.node("big.iso");
        QCOMPARE(notes->size(), iso->size());
        f.model.setCollector(binOf({notes}));
        f.canvas.updateScene();
        const auto collected = [&f](const FileNode::Ptr& node) {
            return f.canvas.scene()->segDeco[static_cast<size_t>(f.indexOf(node))].collected;
        };
        QVERIFY(collected(notes));
        QVERIFY(!collected(iso));
        f.model.setCollector(binOf({iso}));
        f.canvas.updateScene();
        QVERIFY(!collected(notes));
        QVERIFY(collected(iso));
    }

    void theLayoutKeyFollowsEachInput() {
        CanvasOnView f;
        struct Row {
            const char* name;
            std::function<void(CanvasOnView&)> act;
            bool rebuilds;
        };
        const std::vector<Row> rows{
            {"the same inputs again", [](CanvasOnView&) {}, false},
            {"a new tree version", [](CanvasOnView& f) { f.canvas.setVersion(3); }, true},
            {"the heat switch", [](CanvasOnView& f) { f.model.setHeatEnabled(true); }, true},
            {"an always-expanded folder", [](CanvasOnView& f) { f.navigator.setAlwaysExpand(f.node("app"), true); },
             true},
            {"the hidden-space item taken away",
             [](CanvasOnView& f) { f.canvas.setHiddenSpaceNode(NodeRef()); },
             true},
            {"the highlighted item", [](CanvasOnView& f) { f.canvas.setHighlighted(f.node("Videos")); }, false},
            {"the mode", [](CanvasOnView& f) { f.canvas.setMode(MapMode::treemap); }, false},
        };
        for (const Row& row : rows) {
            f.canvas.updateScene();
            const int before = f.canvas.rebuilds();
            if (row.act) {
                row.act(f);
            }
            f.canvas.updateScene();
            QVERIFY2((f.canvas.rebuilds() > before) == row.rebuilds, row.name);
        }
    }

    // Back up to a folder just seen, its scene comes back without a layout;
    // a new tree version or another tree lays out afresh.
    void recentScenesComeBackUnlessTheTreeChanged() {
        CanvasOnView f;
        auto first = f.canvas.scene();
        const int builds = f.canvas.builds();
        f.model.setCurrent(f.node("Projects"));
        f.canvas.updateScene();
        f.model.setCurrent(f.root);
        f.canvas.updateScene();
        QCOMPARE(f.canvas.scene(), first);
        QCOMPARE(f.canvas.builds(), builds + 1);
        first.reset();
        QVERIFY(f.canvas.animation() && f.canvas.animation()->kind == Kind::zoomOut); // still a move up

        f.canvas.setVersion(1);
        f.canvas.updateScene();
        QCOMPARE(f.canvas.builds(), builds + 2);
        f.canvas.setVersion(0); // the old version's scenes are gone
        f.canvas.updateScene();
        QCOMPARE(f.canvas.builds(), builds + 3);

        // Another tree: the first one's scenes let go of it.
        const FileNode::Weak old = f.root;
        // Made on another thread: nodes made on this one while the first tree
        // is held would join it.
        const FileNode::Ptr other = std::async(std::launch::async, [] {
                                        return FileNode::makeRoot("/elsewhere", std::nullopt, {fileNode("x", GB)});
                                    }).get();
        f.canvas.setNode(other);
        f.canvas.updateScene();
        // A move between scenes draws the one it leaves until it ends.
        f.canvas.finishAnimation(f.canvas.animation() ? f.canvas.animation()->start : 0);
        f.model.setCurrent(other);
        f.root.reset();
        f.hidden.reset();
        f.canvas.setHiddenSpaceRoot(NodeRef());
        QTRY_VERIFY(old.expired()); // let go of on a worker: a whole tree takes a while to free
    }

    void inputChangesRebuildOnceALoop() {
        CanvasOnView f;
        const int before = f.canvas.rebuilds();
        f.canvas.setVersion(1);
        f.canvas.setVersion(2);
        f.view.setSize(QSizeF(640, 480));
        QCOMPARE(f.canvas.rebuilds(), before);
        QCoreApplication::processEvents();
        QCOMPARE(f.canvas.rebuilds(), before + 1);
        QCOMPARE(f.canvas.scene()->size.width, 640.0);
    }

    // A change that comes just before a frame (the scan's end shows its
    // folder) is drawn in that frame: the frame builds the scene waiting,
    // once, rather than showing the old one first.
    void aFolderShownJustBeforeAFrameIsDrawnInIt() {
        CanvasOnView f;
        f.window.grabWindow();
        const int before = f.canvas.rebuilds();
        const FileNode::Ptr videos = f.node("Videos");
        f.canvas.setNode(NodeRef(videos));
        f.canvas.setVersion(1);
        f.window.grabWindow();
        QVERIFY(f.view.scene());
        QCOMPARE(f.view.scene()->node, videos);
        QCOMPARE(f.canvas.rebuilds(), before + 1);
        QCoreApplication::processEvents();
        QCOMPARE(f.canvas.rebuilds(), before + 1);
    }

    // A change that reaches a map hidden before it is laid out (the scanning
    // screen once its scan has ended) lays nothing out while the map stays
    // hidden; shown again, its first frame shows the change.
    void aHiddenMapLaysOutOnlyOnceShown() {
        CanvasOnView f;
        f.window.grabWindow();
        const int before = f.canvas.rebuilds();
        const FileNode::Ptr videos = f.node("Videos");
        f.canvas.setNode(NodeRef(videos));
        f.view.setVisible(false);
        QCoreApplication::processEvents();
        f.window.grabWindow();
        QCOMPARE(f.canvas.rebuilds(), before);

        f.view.setVisible(true);
        f.window.grabWindow();
        QVERIFY(f.view.scene());
        QCOMPARE(f.view.scene()->node, videos);
        QCOMPARE(f.canvas.rebuilds(), before + 1);
    }

    void hintsSayWhatAClickDoes() {
        CanvasOnView f;
        QCOMPARE(f.canvas.hintText(f.aggregateIndex()).value_or(""), QStringLiteral("Click to see them."));
        QCOMPARE(f.canvas.hintText(f.indexOf(f.hidden)).value_or(""),
                 QStringLiteral("Space the system counts as used that the scan can't see. Click for details."));
        QCOMPARE(f.canvas.hintText(f.indexOf(f.node("Documents"))).value_or(""),
                 QString::fromUtf8(message(MapRefusal::protected_)));
        QVERIFY(!f.canvas.hintText(f.indexOf(f.node("Videos"))));
        QVERIFY(!f.canvas.hintText(99999));

        // Hovered, the hint closes the tooltip; a refused drag's reason replaces it.
        f.canvas.hover(f.centerOf(f.node("Documents")));
        QCOMPARE(f.view.hoverTooltip().refusal, QString::fromUtf8(message(MapRefusal::protected_)));
        f.canvas.hover(f.centerOf(f.aggregateIndex()));
        QCOMPARE(f.view.hoverTooltip().refusal, QStringLiteral("Click to see them."));
        f.canvas.beginDrag(f.centerOf(f.aggregateIndex()));
        QCOMPARE(f.view.hoverTooltip().refusal,
                 QStringLiteral("Smaller items can't be collected as a group. Click to see them."));
        QVERIFY(f.canvas.showsRefusedDrag());
        f.canvas.endDrag();
        QVERIFY(f.canvas.dragRefusal()); // until the pointer moves to another shape
        f.canvas.hover(f.centerOf(f.node("Videos")));
        QVERIFY(!f.canvas.dragRefusal());
    }

    void tooltipsKeepInsideTheMap() {
        const QSizeF canvas(600, 400);
        struct Row {
            QPointF pointer;
            QPointF expected;
        };
        const std::vector<Row> rows{
            {{100, 100}, {116, 118}},     // beside and below the pointer
            {{590, 100}, {590 - 282, 118}}, // near the right edge: 282 to its left
            {{100, 390}, {116, 260}},     // near the bottom: 130 above
            {{200, 150}, {216, 168}},
            {{20, 300}, {36, 170}},
        };
        for (const Row& row : rows) {
            QCOMPARE(DiskMapCanvasModel::tooltipPosition(row.pointer, canvas), row.expected);
        }
        // Never closer than 4 to the top or left edge, even in a small map.
        const QPointF cramped = DiskMapCanvasModel::tooltipPosition({100, 50}, QSizeF(200, 100));
        QCOMPARE(cramped, QPointF(4, 4));
        // The info card beside a shape's centre, inside the map.
        QCOMPARE(DiskMapCanvasModel::infoCardPlacement({100, 100}, canvas), QPointF(112, 112));
        QCOMPARE(DiskMapCanvasModel::infoCardPlacement({580, 380}, canvas), QPointF(326, 266));
        QCOMPARE(DiskMapCanvasModel::infoCardPlacement({-50, -50}, canvas), QPointF(4, 4));
    }

    void theInfoCardDescribesTheFocusedShape() {
        CanvasOnView f;
        f.canvas.focusShape(f.indexOf(f.node("Videos")));
        QVERIFY(!f.canvas.showsInfoCard());
        f.navigator.setShowsInfo(true);
        QVERIFY(f.canvas.showsInfoCard());
        QCOMPARE(f.canvas.infoCard().label, QStringLiteral("Videos"));
        f.canvas.hover(f.centerOf(f.node("Documents"))); // the focus wins over the pointer
        QVERIFY(!f.canvas.showsHoverTooltip());          // and the card replaces the tooltip
        QCOMPARE(f.canvas.infoCard().label, QStringLiteral("Videos"));
        f.canvas.focusShape(f.indexOf(f.hidden));
        QCOMPARE(f.canvas.infoCard().refusal,
                 QStringLiteral("Space the system counts as used that the scan can't see. Click for details."));
    }

    void theContextMenuOffersWhatTheShapeIs() {
        CanvasOnView f;
        QVERIFY(f.canvas.prepareContextMenu(f.centerOf(f.aggregateIndex())));
        QVERIFY(f.canvas.menuKind() == DiskMapCanvasModel::MenuKind::SmallerItems);
        QCOMPARE(f.canvas.menuNode().node(), f.root); // the first ring's aggregate is the folder's own
        QVERIFY(!f.canvas.menuAlwaysExpanded());

        // "Show in List": the smallest non-empty items, never the hidden-space item.
        f.canvas.showSmallerItemsInList();
        QVERIFY(f.model.showsList());
        QVERIFY(f.navigator.listFilter());
        std::vector<std::string> names;
        for (const FileNode::Weak& item : f.navigator.listFilter()->items) {
            names.emplace_back(item.lock()->name());
        }
        QCOMPARE(names.size(), size_t(12));
        QCOMPARE(names.front(), std::string("tiny-12"));
        QCOMPARE(names.back(), std::string("tiny-01"));

        f.canvas.setMenuAlwaysExpanded(true);
        QVERIFY(f.navigator.isAlwaysExpanded(f.root));
        QVERIFY(f.canvas.menuAlwaysExpanded());
        // The toggle reads the stored setting.
        MapNavigator again{MapNavigator::Services{f.defaults, f.home.home().string(), {}}};
        QVERIFY(again.isAlwaysExpanded(f.root));

        QVERIFY(f.canvas.prepareContextMenu(f.centerOf(f.node("Videos"))));
        QVERIFY(f.canvas.menuKind() == DiskMapCanvasModel::MenuKind::Node);
        QCOMPARE(f.canvas.menuNode().node(), f.node("Videos"));
        QVERIFY(!f.canvas.prepareContextMenu(QPointF(2, 2))); // no shape there
        QVERIFY(f.canvas.menuKind() == DiskMapCanvasModel::MenuKind::None);

        // "Show Smaller Items" opens them, zooming from the aggregate.
        QVERIFY(f.canvas.prepareContextMenu(f.centerOf(f.aggregateIndex())));
        f.canvas.showSmallerItems();
        QCOMPARE(f.navigator.smallerCount().value_or(0), 12);
        QVERIFY(f.canvas.pendingZoom());

        f.canvas.setLive(true);
        QVERIFY(!f.canvas.prepareContextMenu(f.centerOf(f.node("Videos"))));
    }

    void emptyFoldersSayWhy() {
        CanvasOnView f;
        const FileNode::Ptr empty = FileNode::makeFolder("empty", false, {});
        const FileNode::Ptr unread = FileNode::makeFolder("unread", false, {});
        unread->setHadError(true);
        QCOMPARE(f.canvas.emptyStateText(), QString());
        f.canvas.setNode(empty);
        f.canvas.updateScene();
        QCOMPARE(f.canvas.emptyStateText(), QStringLiteral("Nothing to show"));
        f.canvas.setNode(unread);
        f.canvas.updateScene();
        QCOMPARE(f.canvas.emptyStateText(), QStringLiteral("This folder couldn't be read."));
        f.canvas.setHiddenSpaceRoot(unread); // the hidden-space item is something to show
        f.canvas.updateScene();
        QCOMPARE(f.canvas.emptyStateText(), QString());
    }

    void accessibilityTexts() {
        CanvasOnView f;
        QCOMPARE(f.canvas.accessibleLabel(),
                 QStringLiteral("Sunburst of home, 25.4 GB. Largest: Projects 8 GB, Videos 6 GB, Documents 4 GB, "
                                "big.iso 3 GB"));
        QCOMPARE(f.canvas.accessibleValue(), QString());
        QCOMPARE(f.canvas.accessibleHint(),
                 QStringLiteral("Use the arrow keys to move between items, Return to open, Space for Quick Look."));
        f.canvas.focusShape(f.indexOf(f.node("Videos")));
        QVERIFY(f.canvas.accessibleValue().startsWith(QStringLiteral("Videos, 6 GB, Other")));
        f.canvas.focusShape(f.indexOf(f.hidden));
        QCOMPARE(f.canvas.accessibleValue(), QStringLiteral("Hidden space, 2 GB, space the scan can't see"));
        f.canvas.focusShape(f.aggregateIndex());
        QVERIFY(f.canvas.accessibleValue().endsWith(QStringLiteral("smaller items")));

        f.navigator.openSmallerItems(f.root, 12, f.model);
        f.canvas.updateScene();
        QVERIFY(f.canvas.accessibleLabel().startsWith(QStringLiteral("Sunburst of 12 smaller items in home, ")));
        QVERIFY(f.canvas.accessibleLabel().contains(QStringLiteral("Largest: tiny-12 60 MB")));

        f.canvas.setLive(true);
        QCOMPARE(f.canvas.accessibleHint(), QString());
    }

    // While a scan runs the map follows the pointer and nothing else.
    void aLiveMapOnlyFollowsThePointer() {
        CanvasOnView f;
        f.canvas.setLive(true);
        f.canvas.updateScene();
        const QPointF videos = f.centerOf(f.node("Videos"));
        f.canvas.hover(videos);
        QCOMPARE(f.canvas.hovered(), f.indexOf(f.node("Videos")));
        QVERIFY(!f.navigator.pointerIsOverMap());
        QVERIFY(!f.navigator.pointerNode());

        f.canvas.tap(videos);
        QCOMPARE(f.model.current(), f.root);
        QVERIFY(!f.canvas.keyPress(Qt::Key_Down, Qt::NoModifier));
        QVERIFY(!f.canvas.keyPress(Qt::Key_Left, Qt::NoModifier));
        QVERIFY(!f.navigator.focus());
        f.canvas.setIsFocused(true);
        QVERIFY(!f.canvas.isFocused());
        f.canvas.beginDrag(videos);
        QVERIFY(!f.canvas.dragRefusal());
        QVERIFY(!f.canvas.dragging());

        // Each shape gets its appear time once; a shape that goes keeps its key.
        const double first = f.canvas.appeared().at("home/Videos");
        f.now += 5;
        f.canvas.setVersion(1);
        f.canvas.updateScene();
        QCOMPARE(f.canvas.appeared().at("home/Videos"), first);
        QVERIFY(!f.canvas.appeared().contains("a4/a5")); // beyond the rings
        f.canvas.setNode(f.node("Archive"));
        f.canvas.updateScene();
        QVERIFY(f.canvas.appeared().contains("home/Videos"));
        QCOMPARE(f.canvas.appeared().at("a4/a5"), f.now);
    }

    void keysIgnoredWithCtrlOrUnknown() {
        CanvasOnView f;
        QVERIFY(!f.canvas.keyPress(Qt::Key_Down, Qt::ControlModifier));
        QVERIFY(!f.navigator.focus());
        QVERIFY(!f.canvas.keyPress(Qt::Key_A, Qt::NoModifier));
        QVERIFY(!f.canvas.keyPress(Qt::Key_Escape, Qt::NoModifier)); // nothing to close
        QVERIFY(!f.canvas.keyPress(Qt::Key_Space, Qt::NoModifier));  // nothing focused or hovered

        // Return first focuses the first item, then opens it.
        QVERIFY(f.canvas.keyPress(Qt::Key_Return, Qt::NoModifier));
        QCOMPARE(f.navigator.focusedNode(), f.node("Projects"));
        QCOMPARE(f.model.current(), f.root);
        QVERIFY(f.canvas.keyPress(Qt::Key_Return, Qt::NoModifier));
        QCOMPARE(f.model.current(), f.node("Projects"));
    }

    // Space asks for Quick Look of the focused item, even with another hovered;
    // the hidden-space item has nothing to look at.
    void spaceLooksAtTheFocusedItem() {
        CanvasOnView f;
        f.canvas.focusShape(f.indexOf(f.node("big.iso")));
        f.canvas.hover(f.centerOf(f.node("Videos")));
        QVERIFY(f.canvas.keyPress(Qt::Key_Space, Qt::NoModifier));
        QCOMPARE(f.model.quickLookURL().value_or(""), f.node("big.iso")->url());
        f.model.setQuickLookURL(std::nullopt);
        f.canvas.focusShape(f.indexOf(f.hidden));
        QVERIFY(!f.canvas.keyPress(Qt::Key_Space, Qt::NoModifier));
        QVERIFY(!f.model.quickLookURL());
    }

    // A name that is not UTF-8 reaches the drop target byte for byte.
    void aDragCarriesTheExactBytesOfItsPath() {
        CanvasOnView f;
        std::vector<MapDragOut> drags;
        f.canvas.setServices({.beep = {}, .clock = [&f] { return f.now; },
                              .drag = [&](QQuickItem*, const MapDragOut& drag) { drags.push_back(drag); }});
        const FileNode::Ptr odd = FileNode::makeFolder(
            "odd", false, {fileNode("caf\xE9.bin", 2 * GB), fileNode("plain.bin", GB)});
        const FileNode::Ptr tree = FileNode::makeRoot(f.home.home().string() + "/x", std::nullopt, {odd});
        f.canvas.setNode(odd);
        f.canvas.updateScene();
        const FileNode::Ptr item = findNode(tree, "caf\xE9.bin");
        f.canvas.beginDrag(f.centerOf(item));
        QCOMPARE(drags.size(), size_t(1));
        QCOMPARE(drags.front().urls.size(), qsizetype(1));
        QCOMPARE(localPath(drags.front().urls.front()).value_or(""), item->url());
        QCOMPARE(drags.front().name, QStringLiteral("caf\uFFFD.bin"));
        QVERIFY(!f.canvas.dragging());
    }

    void clicksOpenWhatTheShapeStandsFor() {
        CanvasOnView f;
        QSignalSpy sheet(&f.canvas, &DiskMapCanvasModel::hiddenSpaceSheetRequested);
        // A file of the folder shown opens nothing.
        f.canvas.tap(f.centerOf(f.node("big.iso")));
        QCOMPARE(f.model.current(), f.root);
        QVERIFY(f.canvas.isFocused());
        // The hidden-space item asks for its explanation and stays.
        f.canvas.tap(f.centerOf(f.hidden));
        QCOMPARE(sheet.count(), 1);
        QCOMPARE(f.model.current(), f.root);
        // A file further out opens its folder.
        f.canvas.tap(f.centerOf(f.node("a.c")));
        QCOMPARE(f.model.current(), f.node("src"));
        f.canvas.updateScene();
        // In the treemap a file nested in a sub-folder's tile opens that sub-folder.
        f.model.setCurrent(f.root);
        f.canvas.setMode(MapMode::treemap);
        f.canvas.updateScene();
        f.canvas.tap(f.centerOf(f.node("film.mkv")));
        QCOMPARE(f.model.current(), f.node("Videos"));
    }
};

DUSTMERE_MAP_TEST_MAIN(DiskMapCanvasTest)
#include "tst_DiskMapCanvas.moc"
