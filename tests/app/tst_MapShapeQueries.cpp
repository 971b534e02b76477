// The questions asked of a map shape by its index, on scenes made by hand and
// on a scene the builder laid out: node, aggregate, centre, bounds, keyboard
// references, the focused index and a shape's tooltip facts.
#include "MapTestScenes.h"

#include "map/MapShapeQueries.h"

#include "map/SunburstGeometry.h"

#include "base/ByteSize.h"

#include <QtTest>

#include <numbers>
#include <ranges>

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

class MapShapeQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void anEmptySceneAnswersNothing() {
        const MapScene scene = sceneOfSize(400, 300, file("shown"));
        for (MapMode mode : {MapMode::treemap, MapMode::sunburst}) {
            const MapShapeQueries shapes{scene, mode, scene.node};
            for (int index : {0, 1, -1}) {
                QVERIFY(!shapes.nodeAt(index));
                QVERIFY(!shapes.aggregateAt(index));
                QVERIFY(!shapes.shapeCenter(index));
                QVERIFY(!shapes.shapeBounds(index));
                QVERIFY(!shapes.shapeInfo(index));
            }
            QVERIFY(shapes.shapeRefs().empty());
            QVERIFY(!shapes.focusedIndex(MapFocusKey::item(scene.node)));
        }
    }

    // The ring-0 aggregate belongs to the shown folder; a deeper one to the
    // folder of the segment it hangs under, or the shown folder when that
    // segment is itself an aggregate.
    void sunburstAggregatesBelongToTheirFolder() {
        const FileNode::Ptr shown = file("shown");
        const FileNode::Ptr folder = file("folder");
        MapScene scene = sceneOfSize(400, 300, shown);
        scene.segments = {segment(0, folder, 0, 0, 3, 40, 80), segment(1, nullptr, 0, 3, 6, 40, 80),
                          segment(2, nullptr, 1, 0, 1, 80, 120, 0), segment(3, nullptr, 1, 3, 4, 80, 120, 1),
                          segment(4, nullptr, 1, 4, 5, 80, 120, 17)};
        scene.segments[1].aggregatedCount = 12;
        scene.segments[2].aggregatedCount = 4;
        const MapShapeQueries shapes{scene, MapMode::sunburst, shown};
        QVERIFY(!shapes.aggregateAt(0));
        QCOMPARE(shapes.aggregateAt(1)->folder, shown);
        QCOMPARE(shapes.aggregateAt(1)->count, 12);
        QCOMPARE(shapes.aggregateAt(2)->folder, folder);
        QCOMPARE(shapes.aggregateAt(2)->count, 4);
        QCOMPARE(shapes.aggregateAt(3)->folder, shown);
        QCOMPARE(shapes.aggregateAt(4)->folder, shown); // a parent past the end
        QCOMPARE(shapes.nodeAt(0), folder);
        QVERIFY(!shapes.nodeAt(1));
        QCOMPARE(shapes.segmentNode(0), folder);
        QVERIFY(!shapes.segmentNode(5));
        // Without a shown folder a top-level aggregate belongs to nothing.
        const MapShapeQueries unrooted{scene, MapMode::sunburst, nullptr};
        QVERIFY(!unrooted.aggregateAt(1));
    }

    // A treemap aggregate that lost its parent is no aggregate for the menu or a click.
    void treemapAggregatesNeedTheirParent() {
        const FileNode::Ptr parent = file("parent");
        MapScene scene = sceneOfSize(400, 300, parent);
        scene.tiles = {tile(0, QRectF(0, 0, 100, 100), nullptr), tile(1, QRectF(100, 0, 100, 100), nullptr)};
        scene.tiles[0].parent = parent;
        scene.tiles[0].aggregatedCount = 30;
        const MapShapeQueries shapes{scene, MapMode::treemap, parent};
        QCOMPARE(shapes.aggregateAt(0)->folder, parent);
        QCOMPARE(shapes.aggregateAt(0)->count, 30);
        QVERIFY(!shapes.aggregateAt(1));
    }

    void centresAndBounds() {
        MapScene scene = sceneOfSize(400, 300);
        scene.tiles = {tile(0, QRectF(10, 20, 100, 60), file("a"))};
        // A ring segment 40 thick from 12 to 3 o'clock.
        scene.segments = {segment(0, file("a"), 0, 0, std::numbers::pi / 2, 60, 100)};
        const MapShapeQueries treemap{scene, MapMode::treemap, nullptr};
        QCOMPARE(*treemap.shapeCenter(0), QPointF(60, 50));
        QCOMPARE(*treemap.shapeBounds(0), QRectF(10, 20, 100, 60)); // as laid out, not inset
        const MapShapeQueries sunburst{scene, MapMode::sunburst, nullptr};
        const QPointF middle = *sunburst.shapeCenter(0);
        const double r = 80;
        QVERIFY(std::abs(middle.x() - (200 + r * std::sin(std::numbers::pi / 4))) < 1e-9);
        QVERIFY(std::abs(middle.y() - (150 - r * std::cos(std::numbers::pi / 4))) < 1e-9);
        const QRectF bounds = *sunburst.shapeBounds(0);
        QCOMPARE(bounds.size(), QSizeF(80, 80));
        QVERIFY(std::abs(bounds.center().x() - middle.x()) < 1e-9 && std::abs(bounds.center().y() - middle.y()) < 1e-9);
    }

    // The focus rests on a node or on a folder's aggregate at a depth; a node
    // no longer drawn (or gone) has no index, so no ring is drawn.
    void theFocusedIndex() {
        const FileNode::Ptr shown = file("shown");
        const FileNode::Ptr a = file("a");
        const FileNode::Ptr b = file("b");
        MapScene scene = sceneOfSize(400, 300, shown);
        scene.segments = {segment(0, a, 0, 0, 2, 40, 80), segment(1, b, 0, 2, 4, 40, 80), segment(2, nullptr, 0, 4, 5, 40, 80),
                          segment(3, nullptr, 1, 0, 1, 80, 120, 0)};
        // The same shapes as tiles: their parents are their own.
        TreemapTile aggregateOfA = tile(3, QRectF(0, 0, 10, 10), nullptr, 1);
        aggregateOfA.parent = a;
        scene.tiles = {tile(0, QRectF(0, 0, 10, 10), a), tile(1, QRectF(10, 0, 10, 10), b),
                       tile(2, QRectF(20, 0, 10, 10), nullptr), aggregateOfA};
        for (TreemapTile& t : scene.tiles | std::views::take(3)) {
            t.parent = shown;
        }
        const MapFocusKey gone = MapFocusKey::item(file("gone")); // its node freed at once
        const std::vector<std::pair<std::optional<MapFocusKey>, std::optional<int>>> cases{
            {std::nullopt, std::nullopt},
            {MapFocusKey::item(b), 1},
            {MapFocusKey::aggregate(shown, 0), 2},
            {MapFocusKey::aggregate(a, 1), 3},
            {MapFocusKey::aggregate(a, 0), std::nullopt},
            {MapFocusKey::item(file("elsewhere")), std::nullopt},
            {gone, std::nullopt},
        };
        for (const MapMode mode : {MapMode::sunburst, MapMode::treemap}) {
            const MapShapeQueries queries{scene, mode, shown};
            const std::vector<MapShapeRef> refs = queries.shapeRefs();
            for (size_t i = 0; i < cases.size(); ++i) {
                const auto& [focus, index] = cases[i];
                QVERIFY2(queries.focusedIndex(focus) == index, qPrintable(QString::number(i)));
                QVERIFY2(MapShapeQueries::focusedIndex(focus, refs) == index, qPrintable(QString::number(i)));
            }
        }
        const MapShapeQueries shapes{scene, MapMode::sunburst, shown};
        // The references: the parent of a ring-0 shape is the shown folder.
        const auto refs = shapes.shapeRefs();
        QCOMPARE(refs.size(), 4u);
        QCOMPARE(refs[0].parent, shown);
        QCOMPARE(refs[3].parent, a);
    }

    // Tooltip facts: the label, the node, the size, a category only for real
    // items, and the decoration when the scene has decorations.
    void shapeInfo() {
        const FileNode::Ptr hidden = FileNode::makeVirtual("Hidden space", 5000);
        const FileNode::Ptr photo = file("photo.jpg", 3000);
        MapScene scene = sceneOfSize(400, 300);
        scene.tiles = {tile(0, QRectF(0, 0, 100, 100), photo), tile(1, QRectF(100, 0, 100, 100), hidden),
                       tile(2, QRectF(200, 0, 100, 100), nullptr)};
        scene.tiles[0].category = SpaceCategory::media;
        scene.tiles[2].aggregatedCount = 12;
        scene.tiles[2].size = 777;
        MapDeco collected;
        collected.collected = true;
        scene.tileDeco = {collected};
        const MapShapeQueries shapes{scene, MapMode::treemap, nullptr};
        const MapShapeInfo first = *shapes.shapeInfo(0);
        QCOMPARE(first.label, QStringLiteral("photo.jpg"));
        QCOMPARE(first.size, 3000);
        QVERIFY(first.category == SpaceCategory::media);
        QVERIFY(first.deco.collected);
        const MapShapeInfo virtualItem = *shapes.shapeInfo(1);
        QVERIFY(!virtualItem.category);
        QVERIFY(!virtualItem.deco.collected); // past the decorations: none
        const MapShapeInfo group = *shapes.shapeInfo(2);
        QCOMPARE(group.label, QStringLiteral("12 smaller items"));
        QVERIFY(!group.node);
        QVERIFY(!group.category);
        QCOMPARE(group.size, 777);
    }

    // On a scene the builder laid out, every segment's centre lies inside it
    // and every tile's inside its rectangle.
    void centresLieInsideTheirShapes() {
        std::vector<FileNode::Ptr> children;
        for (int i = 0; i < 12; ++i) {
            children.push_back(FileNode::makeFolder("f" + std::to_string(i), false,
                                                    {file("x", 1000 * (i + 1)), file("y", 300 * (i + 2))}));
        }
        const FileNode::Ptr root = FileNode::makeRoot("/data", std::nullopt, std::move(children));
        MapScene::Inputs inputs;
        inputs.folder = root;
        inputs.width = 800;
        inputs.height = 600;
        const MapScene scene = MapScene::build(inputs);
        QVERIFY(!scene.segments.empty() && !scene.tiles.empty());
        const MapShapeQueries sunburst{scene, MapMode::sunburst, root};
        for (size_t i = 0; i < scene.segments.size(); ++i) {
            const QPointF c = *sunburst.shapeCenter(int(i));
            const SunburstSegment* hit = SunburstGeometry::hitTest(scene.segments, {c.x(), c.y()}, {400, 300});
            QVERIFY(hit && hit->id == int(i));
        }
        const MapShapeQueries treemap{scene, MapMode::treemap, root};
        for (size_t i = 0; i < scene.tiles.size(); ++i) {
            const QPointF c = *treemap.shapeCenter(int(i));
            QVERIFY(scene.tiles[i].rect.contains(c.x(), c.y()));
        }
    }
};

QTEST_MAIN(MapShapeQueriesTest)
#include "tst_MapShapeQueries.moc"
