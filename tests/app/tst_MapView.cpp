// The map item in a window: the cached layer is painted again only when the
// scene or what it is drawn with changes, the overlay on pointer and focus
// moves; the readouts follow the hovered shape; and the readout views show
// the item's rows.
#include "MapTestScenes.h"

#include "map/MapView.h"

#include "base/ByteSize.h"

#include "TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

constexpr int64_t GB = 1000 * 1000 * 1000;

std::shared_ptr<const MapScene> homeScene(double width, double height) {
    std::vector<FileNode::Ptr> children;
    for (int i = 0; i < 8; ++i) {
        children.push_back(FileNode::makeFolder("folder-" + std::to_string(i), false,
                                                {file("a", (i + 1) * GB), file("b", (i + 2) * GB / 3)}));
    }
    MapScene::Inputs inputs;
    inputs.folder = FileNode::makeRoot("/home/me", std::string_view("me"), std::move(children));
    inputs.width = width;
    inputs.height = height;
    return std::make_shared<const MapScene>(MapScene::build(inputs));
}

template <typename T = QObject> T* child(QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void theBaseLayerIsPaintedOncePerScene() {
        QQuickWindow window;
        window.resize(600, 400);
        MapView view;
        view.setSize(QSizeF(600, 400));
        view.setParentItem(window.contentItem());
        view.setScene(homeScene(600, 400));
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        const int overlays = view.overlayPaints();

        view.setProperty("hovered", 2);
        window.grabWindow();
        view.setProperty("focused", 3);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 1);
        QCOMPARE(view.overlayPaints(), overlays + 2);

        view.setProperty("dark", true); // drawn with other colours
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
        view.setScene(homeScene(600, 400)); // a new scene
        window.grabWindow();
        QCOMPARE(view.basePaints(), 3);
        view.setMode(MapMode::treemap);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 4);
        // A frame with nothing changed paints nothing.
        view.redraw();
        window.grabWindow();
        QCOMPARE(view.basePaints(), 4);
    }

    // While the map morphs, every frame paints the base layer afresh.
    void aMorphPaintsEveryFrame() {
        QQuickWindow window;
        window.resize(400, 300);
        MapView view;
        view.setSize(QSizeF(400, 300));
        view.setParentItem(window.contentItem());
        const auto scene = homeScene(400, 300);
        view.setScene(scene);
        view.setProperty("frameTime", 10.0);
        view.setAnimation(MapAnimation::morph(MapMode::sunburst, MapMode::treemap,
                                              MapMorph::pairs(scene->tiles, scene->segments), 10));
        window.grabWindow();
        view.setProperty("frameTime", 10.1);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
    }

    // A zoom paints its new scene once, roughly, and sharp when it is over.
    void aZoomPaintsItsSceneOnceThenSharp() {
        QQuickWindow window;
        window.resize(400, 300);
        MapView view;
        view.setSize(QSizeF(400, 300));
        view.setParentItem(window.contentItem());
        view.setScene(homeScene(400, 300));
        view.setAnimation(MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 10));
        for (const double time : {10.0, 10.2, 10.4}) {
            view.setProperty("frameTime", time);
            window.grabWindow();
        }
        QCOMPARE(view.basePaints(), 1);
        view.setAnimation(std::nullopt);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
        window.grabWindow();
        QCOMPARE(view.basePaints(), 2);
    }

    void readoutsFollowTheHoveredShape() {
        MapView view;
        const auto scene = homeScene(600, 400);
        view.setScene(scene);
        QVERIFY(!view.hoverTooltip().valid);
        QCOMPARE(view.hubReadout().title, QStringLiteral("me"));
        QVERIFY(view.treemapReadout().valid);
        QCOMPARE(view.treemapReadout().name, QStringLiteral("me"));

        QSignalSpy changed(&view, &MapView::readoutsChanged);
        view.setProperty("hovered", 0);
        QCOMPARE(changed.count(), 1);
        const QString name = MapTextSources::nameOf(scene->segments[0].node);
        QCOMPARE(view.hoverTooltip().label, name);
        QCOMPARE(view.hubReadout().title, name);
        QCOMPARE(view.dragPreview().name, name);
        view.setDragRefusal(MapRefusal::scanRoot);
        QCOMPARE(view.dragPreview().symbol, QStringLiteral("nosign"));

        // Nothing hovered: the keyboard's shape stands in.
        view.setProperty("hovered", -1);
        view.setProperty("focused", 1);
        QCOMPARE(view.hubReadout().title, MapTextSources::nameOf(scene->segments[1].node));
        QVERIFY(!view.hoverTooltip().valid);
        QCOMPARE(view.tooltipAt(1, QStringLiteral("note")).refusal, QStringLiteral("note"));

        // While a scan runs the treemap has no readout without a shape.
        view.setProperty("focused", -1);
        view.setProperty("live", true);
        QVERIFY(!view.treemapReadout().valid);
        QCOMPARE(view.hubReadout().title, QStringLiteral("Scanning"));
    }

    // The views over the map show the rows the item gives them.
    void readoutViewsShowTheirRows() {
        test::TestHome home;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dustmere
Item {
    width: 600; height: 400
    MapView { objectName: "map"; id: map; anchors.fill: parent; hovered: 0; tooltipNote: "Click to see them." }
    HubReadout { objectName: "hub"; content: map.hubReadout; width: 120; height: 100 }
    MapTooltip { objectName: "tooltip"; content: map.hoverTooltip; width: 270 }
    TreemapReadout { objectName: "readout"; content: map.treemapReadout }
    MapDragPreview { objectName: "preview"; content: map.dragPreview }
})", QUrl(QStringLiteral("qrc:/test/View.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* map = child<MapView>(root.get(), "map");
        map->setScene(homeScene(600, 400));
        QCoreApplication::processEvents();

        QObject* tooltip = child(root.get(), "tooltip");
        QVERIFY(tooltip->property("visible").toBool());
        QCOMPARE(child(tooltip, "label")->property("text").toString(), map->hoverTooltip().label);
        QCOMPARE(child(tooltip, "refusal")->property("text").toString(), QStringLiteral("Click to see them."));
        QVERIFY(!child(tooltip, "growth")->property("visible").toBool());
        QCOMPARE(child(child(root.get(), "hub"), "title")->property("text").toString(), map->hubReadout().title);
        QVERIFY(!child(child(root.get(), "hub"), "knownLocation")->property("visible").toBool());
        QCOMPARE(child(child(root.get(), "readout"), "name")->property("text").toString(), map->treemapReadout().name);
        QVERIFY(child(child(root.get(), "preview"), "size")->property("visible").toBool());

        map->setProperty("hovered", -1);
        QCoreApplication::processEvents();
        QVERIFY(!tooltip->property("visible").toBool());
    }
};

QTEST_MAIN(MapViewTest)
#include "tst_MapView.moc"
