// A shape's outline flattened once draws the very calls its path draws:
// the same points, bit for bit, for fills, stripes and strokes.
#include "map/MapDrawList.h"
#include "map/MapOutline.h"

#include <QGuiApplication>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace dustmere::app;

namespace {

// The reference side of the comparisons: Qt's own rounded rectangle, with the same radius in both
// directions.
QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Equal to the last bit (QPointF's == forgives a little).
bool samePoints(const std::vector<QPolygonF>& a, const std::vector<QPolygonF>& b) {
    // The four-iterator form also fails when the lists differ in length, and the size check keeps
    // memcmp inside both polygons. Comparing bytes even tells 0.0 from -0.0.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const QPolygonF& x, const QPolygonF& y) {
        return x.size() == y.size() &&
               std::memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size()) * sizeof(QPointF)) == 0;
    });
}

// Takes a QPainterPath or a MapOutline alike, so both go through identical calls. It covers fill,
// stripes and stroke, since a shape could agree in one and differ in another.
MapDrawList drawn(const auto& shape) {
    MapDrawList list;
    list.fill(MapMark::tileFill, shape, QColor(10, 20, 30));
    list.stripes(MapMark::riskyStripes, shape, QRectF(0, 0, 100, 100), 6, 1, Qt::white);
    list.stroke(MapMark::hairline, shape, QPen(Qt::black, 0.5));
    return list;
}

} // namespace

// Each test draws a shape twice, once as a path and once as an outline, and requires the same
// polygons from both lists.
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
        // This shape ends at (20, 40), away from its start at (1, 1), so it checks an outline that
        // isn't closed, with a curve as its last piece.
        QPainterPath open;
        open.moveTo(1, 1);
        open.lineTo(40, 3);
        open.cubicTo(50, 10, 60, 30, 20, 40);
        QTest::newRow("open") << open;
        // Two subpaths in one path, sharing the square from 25 to 50, so the outline has to keep
        // more than one polygon.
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
        // Compared first, because the loop uses one index for both lists.
        QCOMPARE(fromOutline.ops().size(), fromPath.ops().size());
        for (size_t i = 0; i < fromPath.ops().size(); ++i) {
            QVERIFY2(samePoints(fromOutline.ops()[i].polygons, fromPath.ops()[i].polygons), qPrintable(QString::number(i)));
            QCOMPARE(fromOutline.ops()[i].bounds, fromPath.ops()[i].bounds);
        }
    }

    // A rounded rectangle's outline worked out without its path is the
    // path's, bit for bit: tiles as a treemap lays them out (anywhere on a
    // large screen, from specks to most of it, their corners a quarter of
    // their side at most), and rectangles with corners of any size.
    void roundedRectanglesDrawAsTheirPaths() {
        // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
        // repeated.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> place(-100, 2400);
        // Powers of ten make small sides as frequent as large ones: from 0.0001 up to about 1995.
        std::uniform_real_distribution<double> exponent(-4, 3.3);
        std::uniform_real_distribution<double> unit(0, 1);
        const auto side = [&] { return std::pow(10.0, exponent(random)); };
        for (int i = 0; i < 40000; ++i) {
            QRectF rect(place(random), place(random), side(), side());
            if (i % 4 == 2) { // on eighths of a point, as laid out tiles often are
                // For example 10.3 becomes 82 / 8 + 0.75 = 11. The added 0.75 also keeps a tiny
                // side from being rounded to zero.
                const auto eighths = [](double v) { return std::round(v * 8) / 8 + 0.75; };
                rect = QRectF(eighths(rect.x()), eighths(rect.y()), eighths(rect.width()), eighths(rect.height()));
            }
            // One rectangle in four gets a radius of up to twice its longer side, more than its
            // corners have room for. The others follow the tile rule: 8 by 40 gives 2, 100 by 40
            // gives 5.
            const double radius = i % 4 == 3 ? 2 * std::max(rect.width(), rect.height()) * unit(random)
                                             : std::min({5.0, rect.width() / 4, rect.height() / 4});
            const MapDrawList fromPath = drawn(roundedRect(rect, radius));
            const MapDrawList fromOutline = drawn(MapOutline::roundedRect(rect, radius));
            for (size_t k = 0; k < fromPath.ops().size(); ++k) {
                // Seventeen significant digits identify a double exactly, so the failing rectangle
                // can be rebuilt from the message.
                QVERIFY2(samePoints(fromOutline.ops()[k].polygons, fromPath.ops()[k].polygons),
                         qPrintable(QStringLiteral("%1: %2 %3 %4 %5, %6")
                                        .arg(i)
                                        .arg(rect.x(), 0, 'g', 17)
                                        .arg(rect.y(), 0, 'g', 17)
                                        .arg(rect.width(), 0, 'g', 17)
                                        .arg(rect.height(), 0, 'g', 17)
                                        .arg(radius, 0, 'g', 17)));
            }
        }
    }

    // And where it is left to the path: no size, no corners, sides the wrong way round.
    void unusualRoundedRectanglesDrawAsTheirPaths_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::newRow("empty") << QRectF(3, 4, 0, 0) << 5.0;
        QTest::newRow("no width") << QRectF(3, 4, 0, 20) << 5.0;
        QTest::newRow("square corners") << QRectF(3, 4, 20, 20) << 0.0;
        QTest::newRow("flipped") << QRectF(30, 40, -20, -10) << 2.0;
        QTest::newRow("corners wider than the sides") << QRectF(3.3, 4.4, 20.1, 10.7) << 40.0;
        // Near 1000 neighbouring doubles lie about 1e-13 apart, so sides this short span only some
        // thousands of steps and rounding shows in the points.
        QTest::newRow("a speck") << QRectF(1000.123, 999.987, 1e-9, 2e-9) << 2.5e-10;
        // At this distance doubles are about 0.0005 apart, so the corner points are rounded
        // coarsely and any difference in the order of the arithmetic could show.
        QTest::newRow("far away") << QRectF(3e12, -4e12, 20, 10) << 5.0;
    }

    void unusualRoundedRectanglesDrawAsTheirPaths() {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        const MapDrawList fromPath = drawn(roundedRect(rect, radius));
        const MapDrawList fromOutline = drawn(MapOutline::roundedRect(rect, radius));
        // No message is needed here, as the data row's name already tells which rectangle failed.
        for (size_t k = 0; k < fromPath.ops().size(); ++k) {
            QVERIFY(samePoints(fromOutline.ops()[k].polygons, fromPath.ops()[k].polygons));
        }
    }
};

QTEST_MAIN(MapOutlineTest)
#include "tst_MapOutline.moc"
