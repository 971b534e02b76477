// The disk map canvas in a real window, driven by the pointer and the keys
// as a user would: hover, click, the hub, the arrow keys, Escape, drags out
// of the map and the context menus; and a map left alone draws nothing.
#include "MapTestMain.h"

#include "MapCanvasFixture.h"

#include "base/ByteSize.h"
#include "map/HubReadout.h"
#include "map/MapRefusal.h"

#include "SoftSurface.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStyleHints>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <vector>

// Q_IMPORT_QML_PLUGIN refers to the plugin's class, so a static build links it in and registers
// it. Without these two lines the "import Dustmere" in the QML strings below could fail to resolve
// at run time.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

// Searches the whole tree below the item for the object name. A missing child gives a marker such
// as "<no label>", so a failed comparison names the child that was not found instead of showing an
// empty string.
QString text(QObject* item, const char* name) {
    QObject* found = item->findChild<QObject*>(QString::fromLatin1(name));
    return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// DiskMapCanvas.qml as a screen creates it, in a window of its own.
struct CanvasWindow : CanvasModels {
    // Members are destroyed in reverse order: the item goes first, then the window, then the
    // engine that created the item. The models of the base class go last, so the QML never
    // outlives what it is bound to. Keep this order when adding members.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    DiskMapCanvasModel* canvas = nullptr;
    MapView* view = nullptr;
    // One entry for each call of the drag service. It stays empty when the canvas refuses a drag.
    std::vector<MapDragOut> drags;
    // What the canvas reported as dragging while the drag service was running. It has to be caught
    // there, because the canvas reports nothing again once the service has returned.
    FileNode::Ptr draggingDuringDrag;

    // Builds and shows the map but waits for nothing. A test has to call ready() before it asks
    // for shapes or sends events.
    CanvasWindow() {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The URL only gives the inline source a base for its imports and a name in error
        // messages; no such resource has to exist.
        component.setData("import QtQuick\nimport Dustmere\nDiskMapCanvas {}", QUrl(QStringLiteral("qrc:/test/Canvas.qml")));
        if (!component.isReady()) {
            // Aborts the whole run with the QML error, since no test can go on without the map.
            qFatal("%s", qPrintable(component.errorString()));
        }
        // Initial properties are set before creation completes, so bindings and completion
        // handlers see the models and the nodes from the start. The size equals that of the window
        // below, which lets item coordinates serve as window coordinates.
        QObject* object = component.createWithInitialProperties({
            {QStringLiteral("appModel"), QVariant::fromValue(&model)},
            {QStringLiteral("navigator"), QVariant::fromValue(&navigator)},
            {QStringLiteral("node"), QVariant::fromValue(NodeRef(root))},
            {QStringLiteral("hiddenSpaceNode"), QVariant::fromValue(NodeRef(hidden))},
            {QStringLiteral("hiddenSpaceRoot"), QVariant::fromValue(NodeRef(root))},
            {QStringLiteral("width"), 800},
            {QStringLiteral("height"), 600},
        });
        if (!object) {
            qFatal("%s", qPrintable(component.errorString()));
        }
        // The unique_ptr owns the item. The parent item set next is only its visual parent, and
        // does not delete it.
        item.reset(qobject_cast<QQuickItem*>(object));
        item->setParentItem(window.contentItem());
        canvas = item->findChild<DiskMapCanvasModel*>(QStringLiteral("canvasModel"));
        view = item->findChild<MapView*>(QStringLiteral("mapView"));
        // Replaces what the canvas would ask of the system. Beeps are counted, time comes from the
        // test's clock, and a drag is written down and returns at once, so a test can look at the
        // result in the next lines.
        canvas->setServices({.beep = [this] { ++beeps; },
                             .clock = mapClockNow,
                             .drag = [this](QQuickItem*, const MapDragOut& drag) {
                                 drags.push_back(drag);
                                 draggingDuringDrag = canvas->dragging();
                             }});
        // Closes the loop from input to map: a click or key changes the model's current folder,
        // and this hands that folder to the item as its node. Without it the model would move and
        // the map would stay. The item is the context object, so the connection ends with it.
        QObject::connect(&model, &AppModel::currentChanged, item.get(),
                         [this] { item->setProperty("node", QVariant::fromValue(NodeRef(model.current()))); });
        window.resize(800, 600);
        window.show();
        // Key events need an active window to reach the item with focus.
        window.requestActivate();
    }

    // Exposure alone is not enough: the scene is made later, and until it exists there are no
    // shapes to aim at. Either wait returns false when it times out, so callers wrap this in
    // QVERIFY.
    bool ready() {
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([this] { return canvas->scene() != nullptr; });
    }
    // Waits until the animation a move started is over.
    bool settled() { return QTest::qWaitFor([this] { return !canvas->isAnimating(); }, 2000); }

    int indexOf(const FileNode::Ptr& node) const { return shapeIndexOf(*canvas, node); }
    QPoint centerOf(int index) const {
        // A node without a shape gives (-100, -100), outside the window. The pointer then hits
        // nothing, and the test fails on its own check instead of reading an empty optional.
        return canvas->shapes().shapeCenter(index).value_or(QPointF(-100, -100)).toPoint();
    }
    QPoint centerOf(const FileNode::Ptr& node) const { return centerOf(indexOf(node)); }
    QPoint aggregateCenter() const { return centerOf(aggregateIndexOf(*canvas)); }
    QObject* child(const char* name) const { return item->findChild<QObject*>(QString::fromLatin1(name)); }

    // Sent to the window, which passes it to the item with active focus. The map must have that
    // focus first, through a click or forceActiveFocus().
    void key(Qt::Key key) { QTest::keyClick(&window, key); }
    // Presses at a point and moves well past the drag distance.
    void drag(QPoint from) {
        // Uses the platform's own threshold. With a distance of 10 the pointer goes to 10, 20, 30
        // and 40 pixels right of the start, the way a hand moves, rather than in one jump. The
        // button stays down until drop().
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(&window, from + QPoint(step * distance, 0));
        }
    }
    // Ends what drag() began, at the point of its last move. Pass the same starting point to both.
    void drop(QPoint from) {
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, from + QPoint(4 * distance, 0));
    }
};

// A hub readout of its own, 400 wide at first, showing `content`.
struct Hub {
    // Does not abort on failure as CanvasWindow does: the item stays null and the error text is
    // kept, so the test can check the one and print the other. The readout is put in no window.
    explicit Hub(const HubReadoutContent& content) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dustmere\nHubReadout {}", QUrl(QStringLiteral("qrc:/test/Hub.qml")));
        item.reset(component.createWithInitialProperties(
            {{QStringLiteral("content"), QVariant::fromValue(content)}, {QStringLiteral("width"), 400}}));
        error = component.errorString();
    }
    // Declared before the item so that it is destroyed after it.
    QQmlEngine engine;
    std::unique_ptr<QObject> item;
    QString error;
};

} // namespace

// Qt Test runs each private slot as a test. Every test builds its own window or hub, so focus,
// beeps and changes to the tree do not carry over from one to the next.
class DiskMapCanvasWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The fixed locale makes sizes such as "8 GB" read the same on
    // every machine.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void hoverShowsTheTooltipOfTheShapeUnderThePointer() {
        CanvasWindow w;
        QVERIFY(w.ready());
        QObject* tooltip = w.child("hoverTooltip");
        QVERIFY(!tooltip->property("visible").toBool());

        // The tooltip need not be up when the move returns, hence the waiting check after it.
        QTest::mouseMove(&w.window, w.centerOf(w.node("Videos")));
        QTRY_VERIFY(tooltip->property("visible").toBool());
        QCOMPARE(text(tooltip, "label"), QStringLiteral("Videos"));
        // The card floats on its shadow.
        QVERIFY(tooltip->findChild<QObject*>("shadow")->property("shadow").value<korvel::SoftShadow>().isVisible());
        QCOMPARE(w.navigator.pointerNode(), w.node("Videos"));
        QVERIFY(w.navigator.pointerIsOverMap());

        // A protected folder says so before anything is dragged.
        QTest::mouseMove(&w.window, w.centerOf(w.node("Documents")));
        // The tooltip is already visible from the folder before, so visibility would prove nothing
        // here. Waiting for the new label makes sure the refusal read next belongs to Documents.
        QTRY_COMPARE(text(tooltip, "label"), QStringLiteral("Documents"));
        QCOMPARE(text(tooltip, "refusal"), QString::fromUtf8(message(MapRefusal::protected_)));
        QTest::mouseMove(&w.window, w.aggregateCenter());
        QTRY_COMPARE(text(tooltip, "refusal"), QStringLiteral("Click to see them."));

        // Off the shapes, no tooltip.
        QTest::mouseMove(&w.window, QPoint(3, 3));
        // The point (3, 3) is in the corner of the window, outside the ring of shapes.
        QTRY_VERIFY(!tooltip->property("visible").toBool());
        QVERIFY(!w.navigator.pointerNode());
    }

    void aClickOpensAFolderAndTheHubAndLeftGoBackUp() {
        CanvasWindow w;
        QVERIFY(w.ready());
        QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, w.centerOf(w.node("Projects")));
        QCOMPARE(w.model.current(), w.node("Projects"));
        // The model has changed by the time the click returns, but the scene follows later. That
        // is why the current folder is compared at once and the scene is waited for.
        QTRY_COMPARE(w.canvas->scene()->node, w.node("Projects"));
        QVERIFY(w.canvas->isAnimating()); // zooming in
        QVERIFY(w.item->hasActiveFocus());
        // The zoom has to end before the next click, so that it lands on a map at rest.
        QVERIFY(w.settled());

        // The hub goes to the enclosing folder, whose map focuses the folder left.
        QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        QCOMPARE(w.model.current(), w.root);
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));
        QTRY_COMPARE(w.canvas->scene()->node, w.root);
        QVERIFY(w.settled());

        // The app folder lies inside Projects, yet its shape is already on the root's map. One
        // click goes down two levels, and each Left then comes up by one: to Projects, then to the
        // root.
        QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, w.centerOf(w.node("app")));
        QCOMPARE(w.model.current(), w.node("app"));
        QTRY_COMPARE(w.canvas->scene()->node, w.node("app"));
        w.key(Qt::Key_Left);
        QCOMPARE(w.model.current(), w.node("Projects"));
        w.key(Qt::Key_Left);
        QCOMPARE(w.model.current(), w.root);
        w.key(Qt::Key_Left); // at the scan root nothing moves
        QCOMPARE(w.model.current(), w.root);
    }

    void upAndDownMoveAmongSiblingsAndBeepAtTheEnds() {
        CanvasWindow w;
        QVERIFY(w.ready());
        // Nothing has been clicked in this test, so the map has to be given the focus for the keys
        // to reach it.
        w.item->forceActiveFocus();
        w.key(Qt::Key_Down); // nothing focused: the first item
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));
        QVERIFY(w.canvas->accessibleValue().startsWith(QStringLiteral("Projects, 8 GB")));
        w.key(Qt::Key_Down);
        QCOMPARE(w.navigator.focusedNode(), w.node("Videos"));
        QCOMPARE(w.view->property("focused").toInt(), w.indexOf(w.node("Videos")));
        w.key(Qt::Key_Up);
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));
        QCOMPARE(w.beeps, 0);
        w.key(Qt::Key_Up); // before the first: a beep, and the focus stays
        QCOMPARE(w.beeps, 1);
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));

        // To the last of the ring (the smaller items), and one more.
        for (int i = 0; i < 10; ++i) {
            // The focus starts on the first item. Six of the ten presses move it, ending on the
            // aggregate as the seventh stop, and the other four beep. With the earlier beep that
            // makes 1 + 10 - 6 = 5. Adding an item to the ring in the fixture changes the 6.
            w.key(Qt::Key_Down);
        }
        QVERIFY(w.navigator.focus()->isAggregate());
        QCOMPARE(w.beeps, 1 + 10 - 6);
        // Siblings only: Right opens the focused item, Down never enters it.
        w.key(Qt::Key_Up);
        // One step back from the aggregate is the hidden-space item, which is therefore the last
        // stop before it.
        QCOMPARE(w.navigator.focusedNode(), w.hidden);
    }

    void escapeClosesTheInfoCardThenTheSmallerItemsThenTheFocus() {
        CanvasWindow w;
        QVERIFY(w.ready());
        w.item->forceActiveFocus();
        // Sets up the three layers that Escape takes off one at a time: the opened smaller items,
        // a focused item and the info card. The 12 is the count that must still be there after the
        // first Escape.
        w.navigator.openSmallerItems(w.root, 12, w.model);
        QTRY_VERIFY(w.canvas->scene()->smaller.has_value());
        w.key(Qt::Key_Down);
        QVERIFY(w.navigator.focus());
        w.navigator.setShowsInfo(true);
        QObject* card = w.child("infoCard");
        QTRY_VERIFY(card->property("visible").toBool());
        // Compared with whatever has the focus, so the test does not depend on which item Down
        // picks while the smaller items are open.
        QCOMPARE(text(card, "label"), MapTextSources::nameOf(w.navigator.focusedNode()));

        w.key(Qt::Key_Escape);
        QVERIFY(!w.navigator.showsInfo());
        QTRY_VERIFY(!card->property("visible").toBool());
        // The first Escape took only the card; the smaller items are still open.
        QCOMPARE(w.navigator.smallerCount().value_or(0), 12);
        w.key(Qt::Key_Escape);
        QVERIFY(!w.navigator.smallerCount());
        QTRY_VERIFY(!w.canvas->scene()->smaller.has_value());
        // Makes sure that something is focused before the last Escape, whatever closing the
        // smaller items did to the focus.
        w.key(Qt::Key_Down);
        QVERIFY(w.navigator.focus());
        w.key(Qt::Key_Escape);
        QVERIFY(!w.navigator.focus());
        QVERIFY(!w.navigator.focusedNode());
    }

    void refusedDragsShowTheirReason() {
        struct Row {
            const char* name;
            MapRefusal refusal;
        };
        for (const Row& row : std::vector<Row>{{"the scan root", MapRefusal::scanRoot},
                                               {"the hidden-space item", MapRefusal::virtual_},
                                               {"an aggregate", MapRefusal::aggregate},
                                               {"a protected folder", MapRefusal::protected_}}) {
            // A new window for each row, because the scan root row cuts a file out of the tree and
            // a press leaves state behind in the canvas.
            CanvasWindow w;
            QVERIFY(w.ready());
            QPoint from;
            switch (row.refusal) {
            case MapRefusal::scanRoot: {
                // An item cut out of the tree (swept, before the map is drawn
                // again) stands alone, as the root of nothing.
                const FileNode::Ptr iso = w.node("big.iso");
                // The point is taken before the cut, while the node is still in the tree. The
                // drawn map keeps its old shape there, so the press still hits the file. The local
                // pointer keeps the node alive after it has left its parent.
                from = w.centerOf(iso);
                iso->removeFromParent();
                break;
            }
            case MapRefusal::virtual_: from = w.centerOf(w.hidden); break;
            case MapRefusal::aggregate: from = w.aggregateCenter(); break;
            case MapRefusal::protected_: from = w.centerOf(w.node("Documents")); break;
            }
            QTest::mouseMove(&w.window, from);
            w.drag(from);
            QTRY_VERIFY2(w.canvas->dragRefusal() == row.refusal, row.name);
            // A refused drag must not reach the drag service at all.
            QVERIFY2(w.drags.empty(), row.name);
            QObject* tooltip = w.child("hoverTooltip");
            QTRY_VERIFY2(tooltip->property("visible").toBool(), row.name);
            QCOMPARE(text(tooltip, "refusal"), QString::fromUtf8(message(row.refusal)));
            QObject* preview = w.child("refusedDrag");
            QVERIFY2(preview->property("visible").toBool(), row.name);
            QCOMPARE(w.view->dragPreview().symbol, QStringLiteral("nosign"));
            // The button has been down until now, and the reason and the preview were checked
            // during the drag. Releasing it is what takes the preview away.
            w.drop(from);
            QTRY_VERIFY2(!preview->property("visible").toBool(), row.name);
        }
    }

    void aDragOfAFileOffersItsURL() {
        CanvasWindow w;
        QVERIFY(w.ready());
        const FileNode::Ptr iso = w.node("big.iso");
        const QPoint from = w.centerOf(iso);
        QTest::mouseMove(&w.window, from);
        w.drag(from);
        // Exactly one: the pointer goes on moving after the threshold is passed, and the later
        // moves must not start the drag again.
        QTRY_COMPARE(w.drags.size(), size_t(1));
        const MapDragOut& drag = w.drags.front();
        // The node's url() is a file path in a std::string, so it goes through fromLocalFile to
        // become the file URL that is offered.
        QCOMPARE(drag.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(iso->url()))});
        QCOMPARE(drag.name, QStringLiteral("big.iso"));
        QVERIFY(!drag.preview.isNull());
        QCOMPARE(w.draggingDuringDrag, iso); // faded while it is dragged
        QVERIFY(!w.canvas->dragging());      // and no longer once the drag is over
        QVERIFY(!w.canvas->dragRefusal());
        w.drop(from);
    }

    void theContextMenuMatchesTheShape() {
        CanvasWindow w;
        QVERIFY(w.ready());
        QObject* smaller = w.child("smallerItemsMenu");
        QObject* nodeMenu = w.child("nodeMenu");
        QTest::mouseClick(&w.window, Qt::RightButton, Qt::NoModifier, w.aggregateCenter());
        QTRY_VERIFY(smaller->property("opened").toBool());
        QVERIFY(!nodeMenu->property("opened").toBool());
        QMetaObject::invokeMethod(smaller, "close");
        // Waits until the menu is off the screen, so that the next right-click goes to the map and
        // not to a menu that is still closing.
        QTRY_VERIFY(!smaller->property("visible").toBool());

        QTest::mouseClick(&w.window, Qt::RightButton, Qt::NoModifier, w.centerOf(w.node("Videos")));
        QTRY_VERIFY(nodeMenu->property("opened").toBool());
        // The menu carries the node it was opened for, and its entries would act on the wrong item
        // if this were left from an earlier click.
        QCOMPARE(nodeMenu->property("node").value<NodeRef>().node(), w.node("Videos"));
        QMetaObject::invokeMethod(nodeMenu, "close");
        QTRY_VERIFY(!nodeMenu->property("visible").toBool());

        // While a scan is live there is no menu.
        w.item->setProperty("live", true);
        QTest::mouseClick(&w.window, Qt::RightButton, Qt::NoModifier, w.centerOf(w.node("Videos")));
        // That something does not appear cannot be waited for, so the test gives a menu a fixed 50
        // ms to show up and then looks.
        QTest::qWait(50);
        QVERIFY(!nodeMenu->property("visible").toBool());
        QVERIFY(!smaller->property("visible").toBool());
    }

    // A map that nothing moves draws no frame and runs no clock.
    void anIdleMapDoesNotRedraw() {
        CanvasWindow w;
        QVERIFY(w.ready());
        // Two hovers first, so that the map is left idle after real use and not merely untouched.
        // Neither may start the clock.
        QTest::mouseMove(&w.window, w.centerOf(w.node("Videos")));
        QTest::mouseMove(&w.window, w.centerOf(w.node("Projects")));
        QVERIFY(!w.canvas->isTicking());
        // Lets the painting caused by the hovers finish before the counters are read. From then on
        // 400 ms must pass without one more paint or tick.
        QTest::qWait(100);
        const int base = w.view->basePaints();
        const int overlay = w.view->overlayPaints();
        const int ticks = w.canvas->ticks();
        QTest::qWait(400);
        QCOMPARE(w.view->basePaints(), base);
        QCOMPARE(w.view->overlayPaints(), overlay);
        QCOMPARE(w.canvas->ticks(), ticks);
    }

    // Only a live map shows a scan's counters: one of results asks for no
    // frame when they change.
    void aMapOfResultsDrawsNoFrameForTheScanCounters() {
        CanvasWindow w;
        QVERIFY(w.ready());
        int frames = 0;
        // The window may emit this signal on its render thread. A direct connection counts the
        // frame as it is drawn, not later when the main thread's event loop gets round to it.
        QObject::connect(&w.window, &QQuickWindow::afterRendering, &w.window, [&frames] { ++frames; },
                         Qt::DirectConnection);
        // Starts the count again from zero, so after a quiet spell it stands at 0 and the check at
        // the end covers everything since.
        const auto stillFor = [&frames](int ms) {
            frames = 0;
            QTest::qWait(ms);
            return frames == 0;
        };
        QTRY_VERIFY(stillFor(150)); // the map's first frames are over
        for (int64_t files = 1; files <= 3; ++files) {
            w.model.scanProgress()->update({.filesScanned = files, .bytesScanned = files * 4096});
            // Time enough for a frame to be drawn after each update: at 60 Hz one takes about 17
            // ms.
            QTest::qWait(60);
        }
        QCOMPARE(frames, 0);
    }

    void assistiveTechnologyMovesTheFocus() {
        CanvasWindow w;
        QVERIFY(w.ready());
        // The interface belongs to QAccessible, which caches it, so it must not be deleted here.
        QAccessibleInterface* map = QAccessible::queryAccessibleInterface(w.item.get());
        QVERIFY(map);
        QCOMPARE(map->role(), QAccessible::Graphic);
        QCOMPARE(map->text(QAccessible::Name), w.canvas->accessibleLabel());
        QAccessibleActionInterface* actions = map->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        // Increase does what Down does: with nothing focused it picks the first item, and the next
        // one moves on to its sibling.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(w.navigator.focusedNode(), w.node("Videos"));
        QVERIFY(map->text(QAccessible::Description).startsWith(QStringLiteral("Videos, 6 GB")));
        // Press opens the focused item, as a click on its shape would.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.model.current(), w.node("Videos"));
    }

    // Beside the standard actions, the map offers three of its own by name,
    // each with its key, and is reached from the window's tree.
    void assistiveTechnologyCollectsGoesUpAndGoesBack() {
        CanvasWindow w;
        QVERIFY(w.ready());
        QAccessibleInterface* map = QAccessible::queryAccessibleInterface(w.item.get());
        QVERIFY(map);
        QAccessibleInterface* window = map->parent();
        QVERIFY(window);
        // Checks the link from above as well. A screen reader walks down from the window, so a map
        // that knows its parent but is not among its children would not be found.
        QVERIFY(window->indexOfChild(map) >= 0);
        QAccessibleActionInterface* actions = map->actionInterface();
        QVERIFY(actions);
        const QString collect = QStringLiteral("Add to Collector");
        const QString up = QStringLiteral("Enclosing Folder");
        const QString back = QStringLiteral("Back");
        for (const QString& name : {collect, up, back}) {
            QVERIFY2(actions->actionNames().contains(name), qPrintable(name));
            QCOMPARE(actions->localizedActionName(name), name);
            QVERIFY(!actions->localizedActionDescription(name).isEmpty());
        }
        QCOMPARE(actions->keyBindingsForAction(collect), QStringList{QStringLiteral("Ctrl+Backspace")});
        QCOMPARE(actions->keyBindingsForAction(up), QStringList{QStringLiteral("Ctrl+Up")});
        QCOMPARE(actions->keyBindingsForAction(back), QStringList{QStringLiteral("Ctrl+[")});

        // The focused item goes into the Collector.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(w.navigator.focusedNode(), w.node("Projects"));
        actions->doAction(collect);
        QVERIFY(w.model.collector().contains(w.node("Projects")->url()));

        // Into Videos, up to the folder holding it, and back into it.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.model.current(), w.node("Videos"));
        actions->doAction(up);
        QCOMPARE(w.model.current(), w.root);
        // Back returns to the folder shown before, which is Videos, because going up counted as a
        // move of its own.
        actions->doAction(back);
        QCOMPARE(w.model.current(), w.node("Videos"));

        // A live map is inert: it offers nothing.
        w.item->setProperty("live", true);
        QVERIFY(actions->actionNames().isEmpty());
        // Asking by name must do nothing either. If the action ran, the current folder would
        // become the root.
        actions->doAction(up);
        QCOMPARE(w.model.current(), w.node("Videos"));
    }

    // The hub's collected line shrinks down to half its size to fit, and
    // only then shortens in the middle.
    void theCollectedLineShrinksBeforeItShortens() {
        HubReadoutContent content;
        content.title = QStringLiteral("home");
        content.amount = QStringLiteral("12 GB");
        content.collected = QStringLiteral("+123.4 GB collected");
        Hub made(content);
        QObject* hub = made.item.get();
        QVERIFY2(hub, qPrintable(made.error));
        auto* line = hub->findChild<QQuickItem*>(QStringLiteral("collected"));
        QVERIFY(line);
        // The natural width of the line at full size, measured while the hub is 400 wide. The
        // bounds checked next show that it really fits there; otherwise the fractions of it used
        // below would mean nothing.
        const double full = line->implicitWidth();
        QVERIFY(full > 40 && full < 400);
        QVERIFY(!line->property("truncated").toBool());

        // A third narrower, or almost half as wide: smaller, and whole.
        for (const double narrower : {0.7, 0.55}) {
            hub->setProperty("width", full * narrower);
            QVERIFY2(!line->property("truncated").toBool(), qPrintable(QString::number(narrower)));
            // Half a pixel is allowed for the rounding of glyph widths.
            QVERIFY(line->property("contentWidth").toDouble() <= line->width() + 0.5);
        }

        // Narrower than half: shortened in the middle.
        hub->setProperty("width", full * 0.3);
        QVERIFY(line->property("truncated").toBool());
        QVERIFY(line->property("contentWidth").toDouble() <= line->width() + 0.5);
        QCOMPARE(line->property("elide").toInt(), int(Qt::ElideMiddle));
    }

    // The hub's amount, in equal-width digits, shrinks down to half its size
    // to fit, and only then is cut; it follows a longer or shorter amount.
    void theAmountShrinksToFitBeforeItIsCut() {
        HubReadoutContent content;
        content.title = QStringLiteral("home");
        content.amount = QStringLiteral("12 GB");
        content.large = true;
        Hub made(content);
        QObject* hub = made.item.get();
        QVERIFY2(hub, qPrintable(made.error));
        auto* amount = hub->findChild<QQuickItem*>(QStringLiteral("amount"));
        QVERIFY(amount);
        // What the cells of the figure shown measure, laid out.
        const auto cellsWidth = [amount] {
            const QList<QQuickItem*> texts = amount->childItems();
            const auto shown = std::find_if(texts.begin(), texts.end(), [](QQuickItem* text) { return text->opacity() > 0; });
            QQuickItem* cells = shown != texts.end() ? (*shown)->childItems().value(0) : nullptr;
            QQuickItem* row = cells ? cells->childItems().value(0) : nullptr;
            if (!row) {
                return -1.0;
            }
            // Lays the cells out now. That is otherwise put off until the window prepares a frame,
            // and this readout has no window, so the width could be an old one.
            QMetaObject::invokeMethod(row, "forceLayout");
            return row->implicitWidth();
        };
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        // One hub takes all three amounts in turn, a longer one and then a shorter one, so a size
        // kept from the amount before would show up.
        for (const QString& text : {QStringLiteral("12 GB"), QStringLiteral("1,234.5 GB"), QStringLiteral("7 KB")}) {
            content.amount = text;
            hub->setProperty("content", QVariant::fromValue(content));
            // The round before left the hub at 0.3 of its width. It has to be wide again before
            // the full width of the new amount is measured.
            hub->setProperty("width", 400);
            QCOMPARE(amount->property("fit").toDouble(), 1.0);
            const double full = cellsWidth();
            QVERIFY2(full > 20 && full < 400, qPrintable(text));
            QVERIFY2(near(amount->implicitWidth(), full), qPrintable(text));
            QVERIFY(!amount->clip());

            // A third narrower, or almost half as wide: smaller, and whole.
            for (const double narrower : {0.7, 0.55}) {
                hub->setProperty("width", full * narrower);
                // Down to one half, the scale is just the width given over the width needed. For
                // an amount 100 wide, a hub of 70 gives 0.7 and one of 55 gives 0.55.
                QVERIFY2(near(amount->property("fit").toDouble(), narrower), qPrintable(text));
                QVERIFY2(cellsWidth() <= full * narrower + 0.5, qPrintable(text));
            }
            // Narrower than half: at half its size, cut.
            hub->setProperty("width", full * 0.3);
            // The scale stops at one half. An amount 100 wide still needs 50 in a hub of 30, so it
            // is clipped, and its implicit width is the 30 it was given rather than the 50 it
            // would like.
            QCOMPARE(amount->property("fit").toDouble(), 0.5);
            QVERIFY(amount->clip());
            QVERIFY(near(amount->implicitWidth(), full * 0.3));
        }
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it, as the
// next line does.
DUSTMERE_MAP_TEST_MAIN(DiskMapCanvasWindowTest)
#include "tst_DiskMapCanvasWindow.moc"
