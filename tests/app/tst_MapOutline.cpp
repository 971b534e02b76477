// A shape's outline flattened once draws the very calls its path draws:
// the same points, bit for bit, for fills, stripes and strokes.
#include "map/MapDrawList.h"
#include "map/MapOutline.h"

#include <QGuiApplication>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <random>

using namespace dustmere::app;

namespace {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Equal to the last bit (QPointF's == forgives a little).
bool samePoints(const std::vector<QPolygonF>& a, const std::vector<QPolygonF>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const QPolygonF& x, const QPolygonF& y) {
        return x.size() == y.size() &&
               std::memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size()) * sizeof(QPointF)) == 0;
    });
}

MapDrawList drawn(const auto& shape) {
    MapDrawList list;
    list.fill(MapMark::tileFill, shape, QColor(10, 20, 30));
    list.stripes(MapMark::riskyStripes, shape, QRectF(0, 0, 100, 100), 6, 1, Qt::white);
    list.stroke(MapMark::hairline, shape, QPen(Qt::black, 0.5));
    return list;
}

} // namespace

class MapOutlineTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsItsPath_data() {
        QTest::addColumn<QPainterPath>("path");
        QTest::newRow("empty") << QPainterPath();
        QTest::newRow("rounded tile") << roundedRect(QRectF(10.75, 20.75, 118.5, 40.25), 5);
        QTest::newRow("small rounded tile") << roundedRect(QRectF(0.3, 1.1, 2.5, 1.25), 0.3125);
        QTest::newRow("rectangle") << QPainterPath().united(roundedRect(QRectF(1, 2, 30, 40), 0));
        QPainterPath ellipse;
        ellipse.addEllipse(QPointF(50, 50), 30.5, 20.25);
        QTest::newRow("ellipse") << ellipse;
        QPainterPath open;
        open.moveTo(1, 1);
        open.lineTo(40, 3);
        open.cubicTo(50, 10, 60, 30, 20, 40);
        QTest::newRow("open") << open;
        QPainterPath overlapping = roundedRect(QRectF(0, 0, 50, 50), 5);
        overlapping.addRoundedRect(QRectF(25, 25, 50, 50), 5, 5);
        QTest::newRow("two overlapping") << overlapping;
        QPainterPath apart = roundedRect(QRectF(0, 0, 20, 20), 5);
        apart.addEllipse(QRectF(100, 100, 20, 20));
        QTest::newRow("two apart") << apart;
    }

    void drawsAsItsPath() {
        QFETCH(QPainterPath, path);
        const MapDrawList fromPath = drawn(path);
        const MapDrawList fromOutline = drawn(MapOutline(path));
        QCOMPARE(fromOutline.ops().size(), fromPath.ops().size());
        for (size_t i = 0; i < fromPath.ops().size(); ++i) {
            QVERIFY2(samePoints(fromOutline.ops()[i].polygons, fromPath.ops()[i].polygons), qPrintable(QString::number(i)));
            QCOMPARE(fromOutline.ops()[i].bounds, fromPath.ops()[i].bounds);
        }
    }

    // Tiles as a treemap lays them out: anywhere on a large screen, from
    // a few points to most of it, their corners a quarter of their side
    // at most.
    void drawsRoundedTilesAsTheirPaths() {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> place(0, 2400);
        std::uniform_real_distribution<double> side(0.5, 1200);
        for (int i = 0; i < 20000; ++i) {
            const QRectF rect(place(random), place(random), side(random), side(random));
            const double radius = std::min({5.0, rect.width() / 4, rect.height() / 4});
            const QPainterPath path = roundedRect(rect, radius);
            const MapOutline outline(path);
            const QList<QPolygonF> filled = path.toFillPolygons();
            QVERIFY2(samePoints(outline.filled(), {filled.begin(), filled.end()}), qPrintable(QString::number(i)));
        }
    }
};

QTEST_MAIN(MapOutlineTest)
#include "tst_MapOutline.moc"
