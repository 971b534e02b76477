// What the map renderer draws, read from the list of drawing calls of a
// frame: the sizes a label, stripes and the hub need, the Collector's arc,
// the marks of ratings, heat, the Collector and dragging, emphasis and focus,
// the live sweep, the morph and the zoom, and the split into a cached base
// layer and a per-frame overlay.
#include "MapTestScenes.h"

#include "map/MapDrawList.h"
#include "map/MapLayer.h"
#include "map/MapRasterizer.h"
#include "map/MapRenderer.h"
#include "map/MapTextWidths.h"

#include "core/AppColors.h"

#include "base/ByteSize.h"

#include "KorvelType.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// The largest difference of a channel between two pictures of one size.
int mostDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

std::vector<const MapDrawOp*> opsOf(const MapDrawList& list, MapMark mark) {
    std::vector<const MapDrawOp*> found;
    for (const MapDrawOp& op : list.ops()) {
        if (op.mark == mark) {
            found.push_back(&op);
        }
    }
    return found;
}

// The shapes drawn with a mark: calls drawn alike join into one call of several polygons.
size_t shapes(const MapDrawOp& op) { return op.kind == MapDrawOp::Kind::text ? 1 : op.polygons.size(); }

size_t count(const MapDrawList& list, MapMark mark) {
    size_t total = 0;
    for (const MapDrawOp* op : opsOf(list, mark)) {
        total += shapes(*op);
    }
    return total;
}

size_t count(const MapDrawList& list) {
    size_t total = 0;
    for (const MapDrawOp& op : list.ops()) {
        total += shapes(op);
    }
    return total;
}

MapDrawList draw(const MapScene& scene, MapMode mode, const std::function<void(MapRenderer&, MapFrame&)>& set = {}) {
    MapRenderer renderer;
    renderer.scene = &scene;
    renderer.now = 100;
    MapFrame frame;
    frame.mode = mode;
    if (set) {
        set(renderer, frame);
    }
    MapDrawList list;
    renderer.draw(list, frame);
    return list;
}

MapDeco rated(SafetyLevel level) {
    MapDeco deco;
    deco.rating = level;
    return deco;
}

// A treemap of one tile of the laid-out size, with a decoration.
MapScene oneTile(double width, double height, std::optional<MapDeco> deco = std::nullopt) {
    MapScene scene = sceneOfSize(400, 300);
    scene.tiles = {tile(0, QRectF(10, 10, width, height), file("a.bin"))};
    if (deco) {
        scene.tileDeco = {*deco};
    }
    return scene;
}

// A sunburst of one top-level segment around the centre of a 400 × 300 scene.
MapScene oneSegment(double start, double end, double inner, double outer, std::optional<MapDeco> deco = std::nullopt,
                    int depth = 0) {
    MapScene scene = sceneOfSize(400, 300);
    scene.hubRadius = 0; // no hub: only the segment draws
    scene.segments = {segment(0, file("a.bin"), depth, start, end, inner, outer)};
    if (deco) {
        scene.segDeco = {*deco};
    }
    return scene;
}

double pointSize(korvel::KorvelType::Style style) { return korvel::KorvelType::spec(style).font(1).pointSizeF(); }

} // namespace

class MapRendererTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // A tile is inset by 0.75 on every side; its name needs more than 46 × 16
    // of that, its size a height above 34, the large size more than 110 × 70.
    void tileLabelsNeedTheirSizes_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("size");
        QTest::addColumn<bool>("large");
        QTest::newRow("46.1 x 16.1: a name") << 47.6 << 17.6 << true << false << false;
        QTest::newRow("46 wide: nothing") << 47.5 << 40.0 << false << false << false;
        QTest::newRow("16 high: nothing") << 100.0 << 17.5 << false << false << false;
        QTest::newRow("34 high: no size") << 100.0 << 35.5 << true << false << false;
        QTest::newRow("34.1 high: the size") << 100.0 << 35.6 << true << true << false;
        QTest::newRow("110 wide, 70.1 high: small size") << 111.5 << 71.6 << true << true << false;
        QTest::newRow("110.1 wide, 70 high: small size") << 111.6 << 71.5 << true << true << false;
        QTest::newRow("110.1 x 70.1: large size") << 111.6 << 71.6 << true << true << true;
    }
    void tileLabelsNeedTheirSizes() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, name);
        QFETCH(bool, size);
        QFETCH(bool, large);
        const MapDrawList list = draw(oneTile(width, height), MapMode::treemap);
        QCOMPARE(count(list, MapMark::label), name ? 1u : 0u);
        QCOMPARE(count(list, MapMark::sizeLabel), size ? 1u : 0u);
        if (size) {
            const MapDrawOp& label = *opsOf(list, MapMark::sizeLabel).front();
            const auto style = large ? korvel::KorvelType::Style::title3 : korvel::KorvelType::Style::caption;
            QCOMPARE(label.text.font.pointSizeF(), pointSize(style));
            QCOMPARE(label.text.text, QString::fromStdString(ByteSize::string(1000)));
        }
    }

    // A name is never shortened: it runs on in a wide box and is cut at the label's edge.
    void tileNamesAreCutAtTheLabelsEdge() {
        const MapDrawList list = draw(oneTile(100, 40), MapMode::treemap);
        const MapDrawOp& name = *opsOf(list, MapMark::label).front();
        QCOMPARE(name.text.text, QStringLiteral("a.bin"));
        QCOMPARE(name.text.clip, QRectF(10.75 + 5, 10.75 + 4, 98.5 - 10, 38.5 - 8));
        QCOMPARE(name.text.box.width(), 2000.0);
        QVERIFY(!name.text.centred);
    }

    // A folder that carries its children gets a header: the name, and its
    // size after it only when the tile is wider than 120.
    void nestingTilesGetAHeader() {
        for (const auto& [width, withSize] : {std::pair{121.6, true}, std::pair{121.5, false}}) {
            MapScene scene = oneTile(width, 80);
            scene.tiles[0].hasNestedChildren = true;
            const MapDrawList list = draw(scene, MapMode::treemap);
            const MapDrawOp& name = *opsOf(list, MapMark::label).front();
            QCOMPARE(name.text.clip, QRectF(10.75 + 5, 10.75 + 1, width - 1.5 - 10, 14));
            QCOMPARE(count(list, MapMark::sizeLabel), withSize ? 1u : 0u);
            // Flat at 0.42, under the children drawn over it.
            QCOMPARE(opsOf(list, MapMark::tileFill).front()->gradient.has_value(), false);
            QVERIFY(std::abs(opsOf(list, MapMark::tileFill).front()->color.alphaF() - 0.42) < 0.01);
        }
    }

    // A header's size follows its name: where the widths are kept from
    // frame to frame, each name (a longer one, the first again) still puts
    // its size where measuring it afresh does.
    void headerSizesFollowTheirNamesWithKeptWidths() {
        MapTextWidths kept;
        std::vector<double> starts;
        for (const char* name : {"a", "a much longer folder name", "a"}) {
            MapScene scene = oneTile(300, 80);
            scene.tiles[0].node = file(name);
            scene.tiles[0].hasNestedChildren = true;
            const MapDrawList measured = draw(scene, MapMode::treemap);
            const MapDrawList fromKept =
                draw(scene, MapMode::treemap, [&](MapRenderer&, MapFrame& frame) { frame.textWidths = &kept; });
            const QRectF box = opsOf(fromKept, MapMark::sizeLabel).front()->text.box;
            QCOMPARE(box, opsOf(measured, MapMark::sizeLabel).front()->text.box);
            starts.push_back(box.left());
        }
        QVERIFY(starts[1] > starts[0]);
        QCOMPARE(starts[2], starts[0]);
    }

    void tilesUnderAPointAreSkipped() {
        const MapDrawList list = draw(oneTile(2.4, 30, rated(SafetyLevel::safe)), MapMode::treemap);
        QVERIFY(list.ops().empty());
        QCOMPARE(draw(oneTile(2.5, 30), MapMode::treemap).ops().empty(), false);
    }

    // Risky stripes need more than 500 square points of the drawn shape.
    void riskyStripesNeedTheirArea_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("stripes");
        QTest::newRow("20 x 25 = 500") << 21.5 << 26.5 << false;
        QTest::newRow("20.1 x 25") << 21.6 << 26.5 << true;
    }
    void riskyStripesNeedTheirArea() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, stripes);
        const MapDrawList list = draw(oneTile(width, height, rated(SafetyLevel::risky)), MapMode::treemap);
        QCOMPARE(count(list, MapMark::riskyStripes), stripes ? 1u : 0u);
        QCOMPARE(count(list, MapMark::hairline), 1u);
    }

    void segmentStripesNeedTheirArea() {
        // (outer − inner) · sweep · (inner + outer) / 2 = 10 · sweep · 105
        QCOMPARE(count(draw(oneSegment(0, 0.47, 100, 110, rated(SafetyLevel::risky)), MapMode::sunburst),
                       MapMark::riskyStripes), 0u);
        const MapDrawList list = draw(oneSegment(0, 0.5, 100, 110, rated(SafetyLevel::risky)), MapMode::sunburst);
        QCOMPARE(count(list, MapMark::riskyStripes), 1u);
        // On the lattice of the square around the outer circle.
        QCOMPARE(opsOf(list, MapMark::riskyStripes).front()->lattice, QRectF(200 - 110, 150 - 110, 220, 220));
    }

    void ratingsMarkTheirShapes() {
        const QColor safe = AppColors::mapSafeColor();
        const MapDrawList safeList = draw(oneTile(100, 60, rated(SafetyLevel::safe)), MapMode::treemap);
        QCOMPARE(count(safeList, MapMark::ratingSafe), 1u);
        QCOMPARE(opsOf(safeList, MapMark::ratingSafe).front()->pen.widthF(), 2.0);
        QVERIFY(std::abs(opsOf(safeList, MapMark::ratingSafe).front()->color.alphaF() - 0.95) < 0.01);
        QCOMPARE(opsOf(safeList, MapMark::ratingSafe).front()->color.rgb(), safe.rgb());
        const MapDrawList regenerates = draw(oneTile(100, 60, rated(SafetyLevel::regenerates)), MapMode::treemap);
        QVERIFY(std::abs(opsOf(regenerates, MapMark::ratingRegenerates).front()->color.alphaF() - 0.7) < 0.01);
        const MapDrawList review = draw(oneTile(100, 60, rated(SafetyLevel::review)), MapMode::treemap);
        for (MapMark mark : {MapMark::ratingSafe, MapMark::ratingRegenerates, MapMark::riskyStripes}) {
            QCOMPARE(count(review, mark), 0u);
        }
    }

    // A collected item shows the dashed green outline, never the hairline,
    // its rating or its stripes, and is drawn faded.
    void collectedShapesAreMarkedAndFaded() {
        MapDeco deco = rated(SafetyLevel::risky);
        deco.collected = true;
        const MapDrawList list = draw(oneTile(100, 60, deco), MapMode::treemap);
        QCOMPARE(count(list, MapMark::collectedOutline), 1u);
        QCOMPARE(count(list, MapMark::hairline), 0u);
        QCOMPARE(count(list, MapMark::riskyStripes), 0u);
        const MapDrawOp& outline = *opsOf(list, MapMark::collectedOutline).front();
        QCOMPARE(outline.pen.widthF(), 1.2);
        QCOMPARE(outline.pen.dashPattern(), QList<qreal>({4 / 1.2, 3 / 1.2})); // 4 on 3 points
        const MapGradient& fill = *opsOf(list, MapMark::tileFill).front()->gradient;
        QVERIFY(std::abs(fill.start.alphaF() - 0.28) < 0.01);
        QVERIFY(std::abs(fill.end.alphaF() - 0.28 * 0.8) < 0.01);
    }

    // Only the dragged shape fades; the others stay as they are.
    void theDraggedShapeFades() {
        MapScene scene = sceneOfSize(400, 300);
        const FileNode::Ptr dragged = file("dragged");
        scene.segments = {segment(0, dragged, 0, 0, 1, 50, 100), segment(1, file("other"), 0, 1, 2, 50, 100)};
        const MapDrawList list =
            draw(scene, MapMode::sunburst, [&](MapRenderer& renderer, MapFrame&) { renderer.dragging = dragged; });
        const auto fills = opsOf(list, MapMark::segmentFill);
        QCOMPARE(fills.size(), 2u);
        QVERIFY(std::abs(fills[0]->color.alphaF() - 0.28) < 0.01);
        QCOMPARE(fills[1]->color.alphaF(), 1.0f);
    }

    void heatShowsAboveItsThreshold() {
        MapDeco faint;
        faint.heat = 0.04;
        QCOMPARE(count(draw(oneTile(100, 60, faint), MapMode::treemap), MapMark::heat), 0u);
        MapDeco warm;
        warm.heat = 0.05;
        const MapDrawList list = draw(oneTile(100, 60, warm), MapMode::treemap);
        QCOMPARE(count(list, MapMark::heat), 1u);
        QVERIFY(std::abs(opsOf(list, MapMark::heat).front()->color.alphaF() - (0.05 * 0.6 + 0.18)) < 0.01);
    }

    // The hidden-space item: stripes and a dashed grey edge, no other marks.
    void virtualShapesShowStripesOnly() {
        MapDeco deco = rated(SafetyLevel::safe);
        deco.isVirtual = true;
        deco.heat = 1;
        for (const MapDrawList& list : {draw(oneTile(100, 60, deco), MapMode::treemap),
                                        draw(oneSegment(0, 1, 50, 100, deco), MapMode::sunburst)}) {
            QCOMPARE(count(list, MapMark::virtualStripes), 1u);
            QCOMPARE(count(list, MapMark::virtualOutline), 1u);
            for (MapMark mark : {MapMark::heat, MapMark::ratingSafe, MapMark::hairline, MapMark::collectedOutline}) {
                QCOMPARE(count(list, mark), 0u);
            }
        }
    }

    // A decoration list shorter than the shapes leaves the rest undecorated.
    void shapesBeyondTheDecorationsAreUndecorated() {
        MapScene scene = sceneOfSize(400, 300);
        scene.tiles = {tile(0, QRectF(0, 0, 100, 100), file("a")), tile(1, QRectF(100, 0, 100, 100), file("b"))};
        scene.tileDeco = {rated(SafetyLevel::safe)};
        const MapDrawList list = draw(scene, MapMode::treemap);
        QCOMPARE(count(list, MapMark::ratingSafe), 1u);
        QCOMPARE(count(list, MapMark::hairline), 2u);
    }

    // Segments are named on the two inner rings when thicker than 18 and
    // longer than 54 at their middle radius.
    void segmentLabelsNeedTheirSizes_data() {
        QTest::addColumn<double>("sweep");
        QTest::addColumn<double>("outer");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("label");
        QTest::newRow("arc 55, 20 thick") << 0.5 << 120.0 << 0 << true;
        QTest::newRow("arc 53.9") << 0.49 << 120.0 << 0 << false;
        QTest::newRow("18 thick") << 0.6 << 118.0 << 0 << false;
        QTest::newRow("18.5 thick") << 0.6 << 118.5 << 1 << true;
        QTest::newRow("third ring") << 0.6 << 120.0 << 2 << false;
    }
    void segmentLabelsNeedTheirSizes() {
        QFETCH(double, sweep);
        QFETCH(double, outer);
        QFETCH(int, depth);
        QFETCH(bool, label);
        const MapDrawList list = draw(oneSegment(0, sweep, 100, outer, std::nullopt, depth), MapMode::sunburst);
        QCOMPARE(count(list, MapMark::label), label ? 1u : 0u);
        if (label) {
            const MapDrawOp& name = *opsOf(list, MapMark::label).front();
            const double arc = (100 + outer) / 2 * sweep;
            QCOMPARE(name.text.box.width(), std::min(120.0, 0.8 * arc));
            QCOMPARE(name.text.box.height(), 14.0);
            QVERIFY(name.text.centred);
        }
    }

    void aggregateSegmentsAreNeverNamed() {
        MapScene scene = oneSegment(0, 2, 100, 150);
        scene.segments[0].node = nullptr;
        scene.segments[0].aggregatedCount = 12;
        QCOMPARE(count(draw(scene, MapMode::sunburst), MapMark::label), 0u);
    }

    // The hub's disc needs a radius above 8 after its 3-point margin.
    void theHubNeedsItsRadius() {
        MapScene small = sceneOfSize(400, 300);
        small.hubRadius = 11;
        const auto withVolume = [](MapRenderer&, MapFrame& frame) { frame.volume = VolumeUsage(1000, 500); };
        QCOMPARE(count(draw(small, MapMode::sunburst, withVolume), MapMark::hubDisc), 0u);
        QCOMPARE(count(draw(small, MapMode::sunburst, withVolume), MapMark::volumeTrack), 0u);
        small.hubRadius = 11.5;
        QCOMPARE(count(draw(small, MapMode::sunburst, withVolume), MapMark::hubDisc), 1u);
        QCOMPARE(count(draw(small, MapMode::treemap, withVolume), MapMark::hubDisc), 0u);
    }

    void theVolumeRingShowsFreeSpaceAndTheCollector() {
        const MapScene scene = sceneOfSize(400, 300);
        const auto ring = [&](int64_t total, int64_t available, int64_t collected) {
            return draw(scene, MapMode::sunburst, [&](MapRenderer&, MapFrame& frame) {
                frame.volume = VolumeUsage(total, available);
                frame.collectorTotal = collected;
            });
        };
        // A total of 0: the disc without a ring.
        const MapDrawList empty = ring(0, 0, 5);
        QCOMPARE(count(empty, MapMark::hubDisc), 1u);
        QCOMPARE(count(empty, MapMark::volumeTrack), 0u);
        // 0.2 % free draws no green arc; 0.21 % does.
        QCOMPARE(count(ring(100000, 200, 0), MapMark::volumeFree), 0u);
        QCOMPARE(count(ring(100000, 210, 0), MapMark::volumeFree), 1u);
        QCOMPARE(count(ring(100000, 210, 0), MapMark::volumeCollected), 0u);
        // A Collector of 0.2 % of the volume shows nothing; above, a dashed arc after the free space.
        QCOMPARE(count(ring(100000, 50000, 200), MapMark::volumeCollected), 0u);
        const MapDrawList collected = ring(100000, 40000, 10000);
        const MapDrawOp& arc = *opsOf(collected, MapMark::volumeCollected).front();
        QCOMPARE(arc.pen.style(), Qt::CustomDashLine);
        QVERIFY(std::abs(arc.color.alphaF() - 0.4) < 0.01);
        const QPointF center(200, 150);
        const double radius = scene.hubRadius - 3 - 7;
        const auto angleOf = [&](QPointF point) {
            const double a = std::atan2(point.x() - center.x(), -(point.y() - center.y()));
            return a < 0 ? a + fullTurn : a;
        };
        QVERIFY(std::abs(angleOf(arc.polygons[0].front()) - fullTurn * 0.4) < 1e-6);
        QVERIFY(std::abs(angleOf(arc.polygons[0].back()) - fullTurn * 0.5) < 1e-6);
        QVERIFY(std::abs(std::hypot(arc.polygons[0].front().x() - 200, arc.polygons[0].front().y() - 150) - radius) < 1e-6);
        // A Collector larger than what is not free is capped at the full circle.
        const MapDrawList full = ring(1000, 400, 900);
        const MapDrawOp& capped = *opsOf(full, MapMark::volumeCollected).front();
        const QPointF end = capped.polygons[0].back();
        QVERIFY(std::abs(end.x() - 200) < 1e-6 && std::abs(end.y() - (150 - radius)) < 1e-6);
    }

    // The hovered shape and the list's selection are emphasised; indexes
    // past the end emphasise and focus nothing.
    void emphasisAndFocus() {
        MapScene scene = sceneOfSize(400, 300);
        const FileNode::Ptr chosen = file("chosen");
        scene.tiles = {tile(0, QRectF(0, 0, 100, 100), file("a")), tile(1, QRectF(100, 0, 100, 100), chosen),
                       tile(2, QRectF(200, 0, 3.4, 100), file("thin"))};
        const auto with = [&](std::optional<int> hovered, std::optional<int> focused, FileNode::Ptr highlighted) {
            return draw(scene, MapMode::treemap, [&](MapRenderer& renderer, MapFrame&) {
                renderer.hovered = hovered;
                renderer.focused = focused;
                renderer.highlighted = highlighted;
            });
        };
        QCOMPARE(count(with(0, std::nullopt, nullptr), MapMark::emphasis), 1u);
        QCOMPARE(count(with(0, std::nullopt, chosen), MapMark::emphasis), 2u);
        QCOMPARE(count(with(7, 7, nullptr), MapMark::emphasis), 0u);
        QCOMPARE(count(with(7, 7, nullptr), MapMark::focusRing), 0u);
        const MapDrawList focused = with(std::nullopt, 1, nullptr);
        QCOMPARE(opsOf(focused, MapMark::focusShadow).front()->pen.widthF(), 5.0);
        QCOMPARE(opsOf(focused, MapMark::focusRing).front()->pen.widthF(), 3.0);
        QCOMPARE(opsOf(focused, MapMark::focusRing).front()->color.rgba(), QColor(Qt::white).rgba());
        // 3.4 wide less 1.5 on either side is under 2: no ring.
        QCOMPARE(count(with(std::nullopt, 2, nullptr), MapMark::focusRing), 0u);
    }

    // The cached layer holds everything but the hovered and the highlighted
    // shapes' emphasis, the focus ring and the sweep; the overlay holds
    // exactly those, and reaches the shapes they are drawn on.
    void layersSplitTheFrame() {
        MapScene scene = sceneOfSize(400, 300);
        scene.segments = {segment(0, file("a"), 0, 0, 1, 60, 120), segment(1, file("b"), 0, 1, 2, 60, 120),
                          segment(2, file("c"), 0, 2, 3, 60, 120)};
        MapRenderer renderer;
        renderer.scene = &scene;
        renderer.hovered = 0;
        renderer.focused = 1;
        renderer.highlighted = scene.segments[2].node;
        renderer.live = true;
        MapFrame frame;
        MapDrawList base, overlay, whole;
        renderer.drawLayer(base, frame, MapRenderer::Layer::base);
        renderer.drawLayer(overlay, frame, MapRenderer::Layer::overlay);
        renderer.draw(whole, frame);
        for (MapMark mark : {MapMark::emphasis, MapMark::focusRing, MapMark::sweepLine}) {
            const size_t drawn = mark == MapMark::emphasis ? 2 : 1;
            QCOMPARE(count(base, mark), 0u);
            QCOMPARE(count(overlay, mark), drawn);
            QCOMPARE(count(whole, mark), drawn);
        }
        renderer.live = false;
        renderer.focused.reset();
        renderer.hovered.reset();
        for (const MapMode mode : {MapMode::sunburst, MapMode::treemap}) {
            frame.mode = mode;
            MapDrawList highlighted;
            renderer.drawLayer(highlighted, frame, MapRenderer::Layer::overlay);
            const std::vector<const MapDrawOp*> emphasis = opsOf(highlighted, MapMark::emphasis);
            QCOMPARE(emphasis.size(), mode == MapMode::sunburst ? 1u : 0u); // no tile shows the item
            if (!emphasis.empty()) {
                QVERIFY(renderer.overlayBounds(frame).contains(emphasis.front()->bounds.adjusted(1, 1, -1, -1)));
            }
        }
        frame.mode = MapMode::sunburst;
        QCOMPARE(count(base, MapMark::segmentFill), 3u);
        QCOMPARE(count(overlay, MapMark::segmentFill), 0u);
        QCOMPARE(count(base) + count(overlay), count(whole));
    }

    // A live map's overlay, painted on every frame, covers the sweep and
    // not the whole map: what it draws lies within it, as painted over the
    // whole map, wherever the sweep has got to.
    void aLiveOverlayCoversOnlyTheSweep() {
        MapScene scene = sceneOfSize(400, 300);
        MapRenderer renderer;
        renderer.scene = &scene;
        renderer.live = true;
        renderer.now = 100;
        const QRectF whole(0, 0, 400, 300);
        MapRasterizer::Workspace workspace;
        for (const MapMode mode : {MapMode::sunburst, MapMode::treemap}) {
            for (const double elapsed : {0.0, 0.3, 0.6, 1.1, 1.7, 2.15, 2.3}) {
                MapFrame frame;
                frame.mode = mode;
                frame.liveStart = renderer.now - elapsed;
                const QRectF bounds = renderer.overlayBounds(frame);
                const QByteArray name = QByteArray(mode == MapMode::sunburst ? "sunburst " : "treemap ") +
                                        QByteArray::number(elapsed);
                QVERIFY2(bounds.width() * bounds.height() < whole.width() * whole.height() / 2, name);
                const QImage everywhere = paintMapLayer(renderer, frame, MapRenderer::Layer::overlay, whole, 1, {},
                                                        workspace);
                const QImage within = paintMapLayer(renderer, frame, MapRenderer::Layer::overlay, bounds, 1, {},
                                                    workspace);
                QImage outside = everywhere;
                {
                    QPainter clear(&outside);
                    clear.setCompositionMode(QPainter::CompositionMode_Clear);
                    clear.fillRect(bounds, Qt::transparent);
                }
                QImage nothing(everywhere.size(), everywhere.format());
                nothing.fill(Qt::transparent);
                QVERIFY2(outside == nothing, name);
                // The same to a level of a channel: the shapes are placed from another origin.
                QVERIFY2(bounds.isEmpty() || mostDifference(within, everywhere.copy(bounds.toRect())) <= 1, name);
            }
        }
    }

    void theSweepRunsOnlyWhileLive() {
        MapScene scene = sceneOfSize(400, 300);
        QCOMPARE(count(draw(scene, MapMode::treemap), MapMark::sweepLine), 0u);
        const MapDrawList live = draw(scene, MapMode::treemap, [](MapRenderer& renderer, MapFrame& frame) {
            renderer.live = true;
            frame.liveStart = renderer.now - 1.1; // half-way across: x = (400 + 120) · 0.5 − 60
        });
        QCOMPARE(count(live, MapMark::sweepTrail), 1u);
        QVERIFY(std::abs(opsOf(live, MapMark::sweepLine).front()->bounds.center().x() - 201) < 2);
        const MapDrawList radar = draw(scene, MapMode::sunburst, [](MapRenderer& renderer, MapFrame&) { renderer.live = true; });
        QCOMPARE(count(radar, MapMark::sweepTrail), 10u);
    }

    // Shapes of a live scan grow in over 0.45 s; without appear times
    // everything is drawn at full size.
    void newShapesGrowIn() {
        const FileNode::Ptr root = FileNode::makeRoot("/r", std::nullopt, {file("a.bin")});
        MapScene scene = sceneOfSize(400, 300);
        scene.tiles = {tile(0, QRectF(0, 0, 200, 100), root->children().front())};
        const MapAppearTimes appeared{{"r/a.bin", 100.0}};
        const auto widthAt = [&](const MapAppearTimes* times) {
            const MapDrawList list = draw(scene, MapMode::treemap, [&](MapRenderer& renderer, MapFrame&) {
                renderer.appeared = times;
                renderer.live = true;
            });
            return opsOf(list, MapMark::tileFill).front()->polygons.front().boundingRect().width();
        };
        QVERIFY(widthAt(&appeared) < 3);
        QVERIFY(std::abs(widthAt(nullptr) - 198.5) < 0.01);
        MapRenderer renderer;
        renderer.appeared = &appeared;
        renderer.now = 100.2;
        QVERIFY(renderer.isAppearing());
        renderer.now = 100.5;
        QVERIFY(!renderer.isAppearing());
    }

    // A morph draws the shapes' outlines alone, and nothing for a pair whose
    // tile is gone.
    void theMorphDrawsOutlinesOnly() {
        MapScene scene = sceneOfSize(400, 300);
        const FileNode::Ptr a = file("a");
        scene.tiles = {tile(0, QRectF(0, 0, 200, 300), a)};
        scene.segments = {segment(0, a, 0, 0, 3, 40, 120), segment(1, file("b"), 0, 3, 6, 40, 120)};
        MapAnimation morph = MapAnimation::morph(MapMode::sunburst, MapMode::treemap,
                                                 {{a, 0, 0}, {nullptr, 5, 1}, {nullptr, std::nullopt, 1}}, 99.99);
        const MapDrawList list = draw(scene, MapMode::treemap, [&](MapRenderer& renderer, MapFrame& frame) {
            frame.animation = &morph;
            renderer.hovered = 0;
            renderer.focused = 0;
        });
        QCOMPARE(count(list, MapMark::morphShape), 2u); // the pair, and the lone segment while it still shows
        QCOMPARE(count(list, MapMark::morphEdge), 1u);
        QCOMPARE(count(list), 3u);
    }

    // At the end of a zoom the map is where it belongs, fully opaque.
    void zoomsEndAtRest() {
        MapScene scene = sceneOfSize(400, 300);
        MapRenderer renderer;
        renderer.scene = &scene;
        for (const MapAnimation& animation : {MapAnimation::zoomIn(TreemapRect(10, 10, 40, 30), 0), MapAnimation::zoomOut(0)}) {
            renderer.now = animation.duration;
            MapFrame frame;
            frame.animation = &animation;
            const MapFrameEffect effect = renderer.effect(frame);
            QVERIFY(effect.transform.isIdentity());
            QCOMPARE(effect.opacity, 1.0);
            renderer.now = 0;
            QVERIFY(renderer.effect(frame).opacity < 0.31);
        }
        const MapAnimation zoomIn = MapAnimation::zoomIn(TreemapRect(10, 20, 40, 30), 0);
        renderer.now = 0;
        MapFrame frame;
        frame.animation = &zoomIn;
        // At the start the whole map is squeezed into the rectangle zoomed into.
        QCOMPARE(renderer.effect(frame).transform.mapRect(QRectF(0, 0, 400, 300)), QRectF(10, 20, 40, 30));
    }

    void anEmptySceneDrawsTheHubAlone() {
        const MapScene scene = sceneOfSize(400, 300);
        const MapDrawList list = draw(scene, MapMode::sunburst, [](MapRenderer&, MapFrame& frame) {
            frame.volume = VolumeUsage(1000, 500);
        });
        for (const MapDrawOp& op : list.ops()) {
            QVERIFY(op.mark == MapMark::hubDisc || op.mark == MapMark::hubEdge || op.mark == MapMark::volumeTrack ||
                    op.mark == MapMark::volumeFree);
        }
        QVERIFY(draw(scene, MapMode::treemap).ops().empty());
    }
};

QTEST_MAIN(MapRendererTest)
#include "tst_MapRenderer.moc"
