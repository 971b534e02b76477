// The map's rasterizer against exact expectations and against QPainter:
// coverage of edges, fills, gradients, strokes, dashes, stripes and bands.
#include "map/CoverageRaster.h"
#include "map/DoubledLayer.h"
#include "map/MapDrawList.h"
#include "map/MapLabelCache.h"
#include "map/MapRasterizer.h"
#include "map/PaintThreads.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace dustmere::app;

namespace {

QImage canvas(int width = 120, int height = 200) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPolygonF rectangle(const QRectF& r) { return QPolygonF(r); }

// A ring's piece between two angles (clockwise from twelve o'clock), outer edge first.
QPolygonF ringPiece(QPointF center, double from, double to, double inner, double outer, int steps) {
    QPolygonF piece;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        piece << center + QPointF(std::sin(a), -std::cos(a)) * outer;
    }
    for (int i = steps; i >= 0; --i) {
        const double a = from + (to - from) * i / steps;
        piece << center + QPointF(std::sin(a), -std::cos(a)) * inner;
    }
    return piece;
}

// The mean difference of the alpha channels, and the largest, 0…255.
std::pair<double, int> alphaDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            sum += d;
            largest = std::max(largest, d);
        }
    }
    return {sum / (a.width() * a.height()), largest};
}

} // namespace

class MapRasterizerTest : public QObject {
    Q_OBJECT

private slots:
    void fillsCoverThePixelsTheyCover() {
        QImage image = canvas();
        MapDrawList list;
        list.fill(MapMark::tileFill, rectangle(QRectF(10.5, 10, 20, 10)), QColor(255, 0, 0));
        MapRasterizer::paint(list, image, QPointF(), 1);
        QCOMPARE(image.pixel(20, 15), qRgba(255, 0, 0, 255)); // inside
        QCOMPARE(qAlpha(image.pixel(5, 15)), 0);             // outside
        QVERIFY(std::abs(qAlpha(image.pixel(10, 15)) - 128) <= 1); // half a pixel
        QVERIFY(std::abs(qAlpha(image.pixel(30, 15)) - 128) <= 1);
        QCOMPARE(qAlpha(image.pixel(20, 20)), 0); // the bottom edge is exclusive
    }

    // A translucent colour over another, premultiplied.
    void fillsBlendOverWhatIsThere() {
        QImage image = canvas();
        image.fill(qRgba(0, 0, 255, 255));
        MapDrawList list;
        list.fill(MapMark::tileFill, rectangle(QRectF(0, 0, 50, 50)), QColor(255, 0, 0, 128));
        MapRasterizer::paint(list, image, QPointF(), 1);
        const QRgb pixel = image.pixel(10, 10);
        QVERIFY(std::abs(qRed(pixel) - 128) <= 2 && std::abs(qBlue(pixel) - 127) <= 2 && qAlpha(pixel) == 255);
    }

    // A ring shade's colour follows the angle of each pixel's centre, in
    // every direction around the centre, and its distance picks the table.
    void ringShadesFollowTheAngle() {
        auto shade = std::make_shared<MapRingShade>();
        shade->center = QPointF(110.5, 100.25);
        shade->firstAngle = 0.3;
        shade->step = 0.002;
        shade->radii = {40, 41, 42, 88, 89, 90};
        const size_t entries = 3001; // to 6.3, across twelve o'clock
        auto ramp = [&](int blue) {
            std::vector<QRgb> table;
            for (size_t k = 0; k < entries; ++k) {
                table.push_back(qRgba(static_cast<int>(k % 256), static_cast<int>(k / 256), blue, 255));
            }
            return table;
        };
        shade->beyond = shade->rim = ramp(0);
        const std::vector<QRgb> inner = ramp(40);
        const std::vector<QRgb> outer = ramp(200);
        for (size_t k = 0; k < entries; ++k) {
            shade->middle.push_back({inner[k], outer[k]});
        }
        const QPolygonF ring = ringPiece(shade->center, 0, 2 * M_PI, 40, 90, 64);
        QImage image = canvas(220, 200);
        MapDrawList list;
        list.fill(MapMark::segmentStrip, ring, shade);
        MapRasterizer::paint(list, image, QPointF(), 1);
        int checked = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QPointF at = QPointF(x + 0.5, y + 0.5) - shade->center;
                const double radius = std::hypot(at.x(), at.y());
                double angle = std::atan2(at.x(), -at.y());
                angle += angle < 0 ? 2 * M_PI : 0;
                if (radius < 44 || radius > 86 || angle < 0.35 || angle > 6.25) {
                    continue;
                }
                const QRgb pixel = image.pixel(x, y);
                const double expected = (angle - 0.3) / 0.002;
                if (std::fmod(expected, 256) < 2 || std::fmod(expected, 256) > 253) {
                    continue; // where red wraps, a blend of two entries is neither
                }
                const int entry = qGreen(pixel) * 256 + qRed(pixel);
                // Within a tenth of a pixel, and the rounding of the blend.
                QVERIFY2(std::abs(entry - expected) * 0.002 * radius <= 0.1 + 0.002 * radius,
                         qPrintable(QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(entry).arg(expected)));
                const double blue = 40 + 160 * (radius - 42) / 46;
                QVERIFY(std::abs(qBlue(pixel) - blue) <= 2);
                ++checked;
            }
        }
        QVERIFY(checked > 500);
    }

    // Near a ring shade's edges a pixel shows each zone's colour in
    // proportion to the part of its height that lies in the zone, all
    // around the ring: inside a wider shape, where the rows are long, and
    // along the shape's own edges, where most pixels are runs of their own.
    void ringShadesMixTheirZonesAtTheEdges_data() {
        QTest::addColumn<double>("inner");
        QTest::addColumn<double>("outer");
        QTest::newRow("inside a wider ring") << 38.0 << 90.0;
        QTest::newRow("along the ring's edges") << 40.0 << 88.0;
    }

    void ringShadesMixTheirZonesAtTheEdges() {
        QFETCH(double, inner);
        QFETCH(double, outer);
        auto shade = std::make_shared<MapRingShade>();
        shade->center = QPointF(100.5, 100.5);
        shade->firstAngle = 0.1;
        shade->step = 0.01;
        shade->radii = {40, 40.5, 41.25, 86.75, 87.5, 88};
        const QRgb beyond = qRgba(250, 10, 0, 255);
        const QRgb rim = qRgba(0, 240, 30, 255);
        const QRgb middle = qRgba(20, 60, 220, 255);
        for (int k = 0; k < 620; ++k) {
            shade->beyond.push_back(beyond);
            shade->rim.push_back(rim);
            shade->middle.push_back({middle, middle});
        }
        const QPolygonF ring = ringPiece(shade->center, 0, 2 * M_PI, inner, outer, 256);
        QImage image = canvas(202, 202);
        MapDrawList list;
        list.fill(MapMark::segmentStrip, ring, shade);
        MapRasterizer::paint(list, image, QPointF(), 1);
        const std::array<double, 6>& r = shade->radii;
        const std::array<QRgb, 5> zones = {beyond, rim, middle, rim, beyond};
        int checked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPointF at = QPointF(x + 0.5, y + 0.5) - shade->center;
                const double distance = std::hypot(at.x(), at.y());
                const bool nearAnEdge = (distance > 39.7 && distance < 42) || (distance > 86 && distance < 88.3);
                if (!nearAnEdge) {
                    continue;
                }
                std::array<double, 5> parts{};
                for (size_t zone = 0; zone < zones.size(); ++zone) {
                    parts[zone] = std::max(0.0, std::min(distance + 0.5, r[zone + 1]) - std::max(distance - 0.5, r[zone]));
                }
                const double total = parts[0] + parts[1] + parts[2] + parts[3] + parts[4];
                std::array<double, 4> sum{};
                for (size_t zone = 0; zone < zones.size(); ++zone) {
                    const double share = parts[zone] / total;
                    sum[0] += qRed(zones[zone]) * share;
                    sum[1] += qGreen(zones[zone]) * share;
                    sum[2] += qBlue(zones[zone]) * share;
                    sum[3] += qAlpha(zones[zone]) * share;
                }
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < 96) {
                    continue; // too little of it covered to tell the colours apart
                }
                // The colour as much covered as the pixel.
                const double covered = qAlpha(pixel) / 255.0;
                const std::array<double, 4> shown = {qRed(pixel) / covered, qGreen(pixel) / covered,
                                                     qBlue(pixel) / covered, 255};
                for (size_t channel = 0; channel < shown.size(); ++channel) {
                    // Within the rounding of the sums, of the centre's distance and of the coverage.
                    QVERIFY2(std::abs(shown[channel] - sum[channel]) <= (qAlpha(pixel) == 255 ? 1.5 : 4.5),
                             qPrintable(QStringLiteral("(%1, %2) at %3: channel %4 is %5, not %6")
                                            .arg(x).arg(y).arg(distance).arg(channel).arg(shown[channel]).arg(sum[channel])));
                }
                ++checked;
            }
        }
        QVERIFY(checked > 800);
    }

    // Beyond a ring shade's angles its first and last entries hold, whole,
    // however few entries it has.
    void ringShadesHoldTheirEndEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("eleven") << 11;
    }

    void ringShadesHoldTheirEndEntries() {
        QFETCH(int, entries);
        auto shade = std::make_shared<MapRingShade>();
        shade->center = QPointF(100, 100);
        shade->firstAngle = 0.6;
        shade->step = 0.03;
        shade->radii = {40, 41, 42, 88, 89, 90};
        for (int k = 0; k < entries; ++k) {
            const QRgb color = qRgba(20 * k + 10, 200 - 15 * k, 90, 255);
            shade->beyond.push_back(color);
            shade->rim.push_back(color);
            shade->middle.push_back({color, color});
        }
        const double lastAngle = shade->firstAngle + (entries - 1) * shade->step;
        // A ring from well before the first angle to well past the last.
        const QPolygonF ring = ringPiece(shade->center, 0.2, lastAngle + 0.4, 40, 90, 32);
        QImage image = canvas(200, 200);
        MapDrawList list;
        list.fill(MapMark::segmentStrip, ring, shade);
        MapRasterizer::paint(list, image, QPointF(), 1);
        int before = 0;
        int after = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPointF at = QPointF(x + 0.5, y + 0.5) - shade->center;
                const double radius = std::hypot(at.x(), at.y());
                const double angle = std::atan2(at.x(), -at.y());
                if (radius < 44 || radius > 86) {
                    continue;
                }
                if (angle > 0.25 && angle < shade->firstAngle - 0.05) {
                    QCOMPARE(image.pixel(x, y), shade->middle.front()[0]);
                    ++before;
                } else if (angle > lastAngle + 0.05 && angle < lastAngle + 0.35) {
                    QCOMPARE(image.pixel(x, y), shade->middle.back()[0]);
                    ++after;
                }
            }
        }
        QVERIFY(before > 100 && after > 100);
    }

    // Shapes of many small edges and slopes come out as QPainter draws them.
    void shapesMatchQPainter() {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 30 : 75;
            const double a = i * M_PI / 5;
            star << QPointF(60 + r * std::sin(a), 100 - r * std::cos(a));
        }
        QImage ours = canvas();
        MapDrawList list;
        list.fill(MapMark::segmentFill, star, QColor(20, 40, 200));
        MapRasterizer::paint(list, ours, QPointF(), 1);
        QImage theirs = canvas();
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 40, 200));
        painter.drawPolygon(star);
        painter.end();
        // Nearly all pixels agree; at the star's sharp tips the two estimates
        // of coverage may differ by up to a quarter of a pixel.
        const auto [mean, largest] = alphaDifference(ours, theirs);
        QVERIFY2(mean < 0.5 && largest < 64, qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
    }

    // Strokes cover the outline and leave the inside alone, corners closed;
    // dashes leave gaps of their length.
    void strokesAndDashes() {
        QImage image = canvas();
        MapDrawList list;
        list.stroke(MapMark::hairline, rectangle(QRectF(20, 20, 60, 60)), true, QPen(Qt::black, 2));
        MapRasterizer::paint(list, image, QPointF(), 1);
        QCOMPARE(qAlpha(image.pixel(50, 20)), 255);
        QCOMPARE(qAlpha(image.pixel(20, 50)), 255);
        QCOMPARE(qAlpha(image.pixel(20, 20)), 255); // the corner
        QCOMPARE(qAlpha(image.pixel(50, 50)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 23)), 0);

        QImage dashed = canvas();
        MapDrawList dashes;
        QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({4, 3}); // 4 on, 3 off
        dashes.stroke(MapMark::collectedOutline, QPolygonF({QPointF(0, 10.5), QPointF(70, 10.5)}), false, pen);
        MapRasterizer::paint(dashes, dashed, QPointF(), 1);
        for (int x = 0; x < 70; ++x) {
            const bool on = x % 7 < 4;
            QCOMPARE(qAlpha(dashed.pixel(x, 10)) > 200, on);
        }
    }

    // A stroke narrower than a pixel (a hairline; any stroke in a layer at
    // half the resolution) lays down its width times its length of ink, all
    // of it near the line: split evenly between two rows when it runs along
    // their edge, all in one column when it runs up the middle of it.
    void hairlinesLayTheirWidthTimesTheirLength() {
        QPolygonF arc;
        for (int i = 0; i <= 24; ++i) {
            arc << QPointF(60 + 45 * std::sin(i * M_PI / 24), 100 - 45 * std::cos(i * M_PI / 24));
        }
        const struct {
            const char* name;
            QPolygonF line;
            bool closed;
        } cases[] = {
            {"level, on the edge between rows 39 and 40", QPolygonF({QPointF(10, 40), QPointF(100, 40)}), false},
            {"upright, up the middle of column 30", QPolygonF({QPointF(30.5, 10), QPointF(30.5, 180)}), false},
            {"slanted", QPolygonF({QPointF(12.3, 17.1), QPointF(104.8, 161.6)}), false},
            {"a closed arc", arc, true},
        };
        for (const auto& c : cases) {
            for (const double width : {0.25, 0.5, 0.9}) {
                QImage image = canvas();
                MapDrawList list;
                list.stroke(MapMark::hairline, c.line, c.closed, QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
                MapRasterizer::paint(list, image, QPointF(), 1);
                double length = 0;
                const qsizetype pieces = c.closed ? c.line.size() : c.line.size() - 1;
                for (qsizetype i = 0; i < pieces; ++i) {
                    length += QLineF(c.line[i], c.line[(i + 1) % c.line.size()]).length();
                }
                double ink = 0;
                double farthest = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (qAlpha(image.pixel(x, y)) == 0) {
                            continue;
                        }
                        ink += qAlpha(image.pixel(x, y)) / 255.0;
                        double nearest = 1e9;
                        for (qsizetype i = 0; i < pieces; ++i) {
                            const QLineF piece(c.line[i], c.line[(i + 1) % c.line.size()]);
                            const QPointF centre(x + 0.5, y + 0.5);
                            const QPointF d = piece.p2() - piece.p1();
                            const double t = std::clamp(QPointF::dotProduct(centre - piece.p1(), d) /
                                                            QPointF::dotProduct(d, d), 0.0, 1.0);
                            nearest = std::min(nearest, QLineF(centre, piece.pointAt(t)).length());
                        }
                        farthest = std::max(farthest, nearest);
                    }
                }
                const QString what = QStringLiteral("%1 at %2: ink %3 for %4, ink %5 from it")
                                         .arg(QLatin1String(c.name)).arg(width).arg(ink).arg(width * length).arg(farthest);
                QVERIFY2(std::abs(ink - width * length) < 0.02 * width * length + 0.5, qPrintable(what));
                QVERIFY2(farthest < width / 2 + 1.25, qPrintable(what));
            }
        }
        QImage level = canvas();
        QImage upright = canvas();
        for (auto [image, line] : {std::pair{&level, cases[0].line}, std::pair{&upright, cases[1].line}}) {
            MapDrawList list;
            list.stroke(MapMark::hairline, line, false, QPen(Qt::black, 0.5, Qt::SolidLine, Qt::FlatCap));
            MapRasterizer::paint(list, *image, QPointF(), 1);
        }
        QVERIFY(std::abs(qAlpha(level.pixel(50, 39)) - 64) <= 1); // a quarter of each row
        QVERIFY(std::abs(qAlpha(level.pixel(50, 40)) - 64) <= 1);
        QCOMPARE(qAlpha(level.pixel(50, 41)), 0);
        QVERIFY(std::abs(qAlpha(upright.pixel(30, 100)) - 128) <= 1); // half the column
        QCOMPARE(qAlpha(upright.pixel(29, 100)), 0);
        QCOMPARE(qAlpha(upright.pixel(31, 100)), 0);
    }

    // Stripes rise to the right, 6 apart along x + y, inside the shape only.
    void stripesLieOnTheirLattice() {
        QImage image = canvas();
        MapDrawList list;
        QPainterPath shape;
        shape.addRect(10, 10, 60, 60);
        list.stripes(MapMark::riskyStripes, shape, QRectF(10, 10, 60, 60), 6, 1, Qt::black);
        MapRasterizer::paint(list, image, QPointF(), 1);
        QCOMPARE(qAlpha(image.pixel(5, 30)), 0);
        // Along a row the pattern repeats every 6 pixels; along the diagonal it stays the same.
        for (int x = 20; x < 50; ++x) {
            QCOMPARE(qAlpha(image.pixel(x, 30)), qAlpha(image.pixel(x + 6, 30)));
            QCOMPARE(qAlpha(image.pixel(x, 30)), qAlpha(image.pixel(x + 1, 29)));
        }
        int lit = 0;
        for (int x = 20; x < 26; ++x) {
            lit += qAlpha(image.pixel(x, 30)) > 0;
        }
        QVERIFY(lit >= 1 && lit <= 3);
    }

    // The runs blended four pixels at a time (and long ones in the code
    // built for the processor) give each pixel exactly what blending it
    // alone gives: a colour over it, or a gradient's step over it, whichever
    // way and however fast the steps go, opaque or not.
    void runsBlendAsPixelsAlone() {
        std::mt19937 random(7);
        std::uniform_int_distribution<uint32_t> byte(0, 255);
        const auto color = [&](bool opaque) {
            const uint32_t alpha = opaque ? 255 : byte(random);
            const auto channel = [&] { return byte(random) * alpha / 255; };
            return qRgba(int(channel()), int(channel()), int(channel()), int(alpha));
        };
        struct Steps {
            int64_t perStep;
            bool opaqueStart;
            bool opaqueEnd;
        };
        const int64_t step = int64_t(1) << 16;
        for (const Steps& steps : {Steps{(int64_t(256) << 16) / 41, false, false}, Steps{-step * 6 - 123, false, false},
                                   Steps{step / 3, true, false}, Steps{-step / 7, false, true}, Steps{0, true, true},
                                   Steps{step / 5, true, true}, Steps{7, false, false}}) {
            for (int count = 1; count <= 40; ++count) {
                std::vector<QRgb> shown(size_t(count) + 2);
                std::generate(shown.begin(), shown.end(), [&] { return color(false); });
                const QRgb source = color(false);
                const coverage::GradientSteps gradient(color(steps.opaqueStart), color(steps.opaqueEnd));
                for (uint32_t k = 0; k < gradient.table.size(); ++k) {
                    QCOMPARE(gradient.table[k],
                             coverage::scaled(gradient.start, 256 - k) + coverage::scaled(gradient.end, k));
                }
                // The run's steps all in the table, from anywhere they can start.
                const int64_t reach = std::abs(steps.perStep) * (count - 1);
                const int64_t room = (int64_t(257) << 16) - 1 - reach;
                const int64_t lowest = steps.perStep < 0 ? reach : 0;
                const int64_t at = lowest + int64_t(byte(random)) * room / 255;

                std::vector<QRgb> blended = shown;
                coverage::blendRun(blended.data() + 1, count, source, 256);
                std::vector<QRgb> stepped = shown;
                coverage::overSteps(stepped.data() + 1, count, gradient, at, steps.perStep);
                for (int i = 0; i < count; ++i) {
                    const QRgb behind = shown[size_t(i) + 1];
                    const QRgb alone = qAlpha(source) == 255 ? source : coverage::over(source, behind);
                    QCOMPARE(blended[size_t(i) + 1], alone);
                    QCOMPARE(stepped[size_t(i) + 1],
                             coverage::over(gradient.table[size_t((at + i * steps.perStep) >> 16)], behind));
                }
                // Nothing beside the run.
                QCOMPARE(blended.front(), shown.front());
                QCOMPARE(blended.back(), shown.back());
                QCOMPARE(stepped.front(), shown.front());
                QCOMPARE(stepped.back(), shown.back());
            }
        }
    }

    // Along a shallow edge each pixel is a run of its own, which the blend
    // of one colour takes eight at a time: each pixel comes out as when
    // blended alone, whatever the colour, its coverage and what lies under it.
    void runsOfOnePixelBlendAsPixelsAlone() {
        constexpr int width = 200;
        constexpr int height = 40;
        std::mt19937 random(11);
        std::uniform_int_distribution<uint32_t> byte(0, 255);
        std::uniform_real_distribution<double> side(0, 20);
        std::uniform_real_distribution<double> down(0, height);
        std::uniform_real_distribution<double> tilt(-3, 3);
        const auto color = [&](bool opaque) {
            const uint32_t alpha = opaque ? 255 : byte(random);
            const auto channel = [&] { return byte(random) * alpha / 255; };
            return qRgba(int(channel()), int(channel()), int(channel()), int(alpha));
        };
        int longestAlone = 0;
        for (int round = 0; round < 60; ++round) {
            std::vector<QRgb> under(size_t(width) * height);
            std::generate(under.begin(), under.end(), [&] { return color(false); });
            // Bands from side to side, their edges a few pixels off level,
            // and a thin line along one.
            std::vector<std::array<QPointF, 4>> bands;
            for (int i = 0; i < 3; ++i) {
                const double top = down(random);
                const double bottom = down(random);
                const double left = side(random);
                const double right = width - side(random);
                bands.push_back({QPointF(left, top), QPointF(right, top + tilt(random)),
                                 QPointF(right, bottom + tilt(random)), QPointF(left, bottom)});
            }
            const QRgb source = color(round % 3 == 0);
            const auto paint = [&](const auto& blend) {
                CoverageRaster raster;
                raster.begin(QRect(0, 0, width, height));
                for (const std::array<QPointF, 4>& band : bands) {
                    raster.addPolygon(band);
                }
                std::vector<QRgb> pixels = under;
                blend(raster, CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4});
                return pixels;
            };
            const std::vector<QRgb> together =
                paint([&](CoverageRaster& raster, const CoverageRaster::Pixels& pixels) { raster.blend(pixels, source); });
            int aloneInARow = 0;
            QPoint last(-2, -2);
            const std::vector<QRgb> alone = paint([&](CoverageRaster& raster, const CoverageRaster::Pixels& pixels) {
                raster.blend(pixels, [&](QRgb* run, int x, int count, int y, uint32_t amount) {
                    aloneInARow = count == 1 && last == QPoint(x - 1, y) ? aloneInARow + 1 : int(count == 1);
                    longestAlone = std::max(longestAlone, aloneInARow);
                    last = QPoint(x, y);
                    coverage::blendRun(run, count, source, amount);
                });
            });
            QCOMPARE(together, alone);
        }
        QVERIFY(longestAlone > 16);
    }

    // Rows with the same cells (a rectangle's, its hairline's) take the runs
    // of the first such row again: every row comes out as when blended on
    // its own, through a raster of that one row, whatever lies under it and
    // wherever the rows stop repeating; and the raster is left with no
    // coverage for the next shapes. The corners lie on quarters of a pixel,
    // where a row's sums are the same in either raster.
    void rowsThatRepeatBlendAsRowsAlone_data() {
        QTest::addColumn<QList<QPolygonF>>("shapes");
        QTest::addColumn<double>("thinWidth"); // 0: filled
        const QPolygonF tall = rectangle(QRectF(3.25, 1.5, 40.5, 30.25));
        const QPolygonF notched({{10.25, 2}, {60.5, 2}, {60.5, 12.75}, {30.75, 12.75}, {30.75, 26.5}, {10.25, 26.5}});
        const QPolygonF slanted({{70.5, 3}, {90.25, 3}, {96.75, 29}, {70.5, 29}});
        const QPolygonF beyondLeft = rectangle(QRectF(-6.5, 4.25, 20, 22));
        QTest::newRow("filled rectangle") << QList<QPolygonF>{tall} << 0.0;
        QTest::newRow("rows that change halfway") << QList<QPolygonF>{notched} << 0.0;
        QTest::newRow("an upright side and a slanted one") << QList<QPolygonF>{slanted} << 0.0;
        QTest::newRow("beyond the clip's left") << QList<QPolygonF>{beyondLeft} << 0.0;
        QTest::newRow("shapes side by side") << QList<QPolygonF>{tall, slanted, rectangle(QRectF(50.5, 20.75, 9, 6))}
                                             << 0.0;
        QTest::newRow("hairline rectangle") << QList<QPolygonF>{tall} << 0.5;
        QTest::newRow("hairlines of a notch and a slant") << QList<QPolygonF>{notched, slanted} << 0.75;
    }
    void rowsThatRepeatBlendAsRowsAlone() {
        QFETCH(QList<QPolygonF>, shapes);
        QFETCH(double, thinWidth);
        constexpr int width = 110;
        constexpr int height = 32;
        std::mt19937 random(5);
        std::vector<QRgb> under(size_t(width) * height);
        std::generate(under.begin(), under.end(), [&] { return qPremultiply(QRgb(random())); });
        const QRgb color = qPremultiply(qRgba(200, 40, 90, 150));
        const auto add = [&](CoverageRaster& raster) {
            for (const QPolygonF& shape : shapes) {
                if (thinWidth == 0) {
                    raster.addPolygon(std::span<const QPointF>(shape.constData(), size_t(shape.size())));
                    continue;
                }
                for (qsizetype i = 0; i < shape.size(); ++i) {
                    raster.addThinLine(shape[i], shape[(i + 1) % shape.size()], float(thinWidth));
                }
            }
        };
        std::vector<QRgb> whole = under;
        const CoverageRaster::Pixels wholePixels{reinterpret_cast<uchar*>(whole.data()), width * 4};
        CoverageRaster raster;
        raster.begin(QRect(0, 0, width, height));
        add(raster);
        raster.blend(wholePixels, color);
        std::vector<QRgb> byRow = under;
        for (int y = 0; y < height; ++y) {
            CoverageRaster row;
            row.begin(QRect(0, y, width, 1));
            add(row);
            row.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(byRow.data()), width * 4}, color);
        }
        QVERIFY(whole != under);
        QCOMPARE(whole, byRow);
        // Nothing left over: the shapes blended again in the same raster are as in a fresh one.
        const auto blendAgain = [&](CoverageRaster& into) {
            std::vector<QRgb> pixels = under;
            into.begin(QRect(0, 0, width, height));
            add(into);
            into.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4}, color);
            return pixels;
        };
        CoverageRaster fresh;
        QCOMPARE(blendAgain(raster), blendAgain(fresh));
    }

    // A shape's upright sides share their rows with other edges that come
    // before and after them: each row's runs (where each starts, how long,
    // how covered) are those of the same shapes with their upright sides
    // cut into pieces of a row each, whose shares every cell takes as they
    // come. Here an upright shape and the same turned the other way cancel
    // in their cells, and so do a slanted shape and its turn after them,
    // over a wide shape beneath: a cell that adds up the same shares in
    // another order keeps a last bit where it should hold nothing, which
    // cuts the wide shape's run in two.
    void edgesAddUpInTheOrderTheyCome() {
        constexpr int width = 40;
        constexpr int height = 24;
        using Runs = std::vector<std::array<int, 4>>; // y, x, count, amount
        std::mt19937 random(11);
        const auto near = [&](double low, double high) {
            return std::uniform_real_distribution<double>(low, high)(random);
        };
        for (int round = 0; round < 100; ++round) {
            std::vector<std::pair<QPointF, QPointF>> edges;
            const auto add = [&](std::vector<QPointF> corners, bool turned) {
                if (turned) {
                    std::reverse(corners.begin(), corners.end());
                }
                for (size_t i = 0; i < corners.size(); ++i) {
                    edges.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
                }
            };
            const double left = near(6, 8);
            const double right = near(12, 14);
            add({{1.5, 0.5}, {30.5, 0.5}, {30.5, 22}, {1.5, 22}}, round % 2 == 1);
            const std::vector<QPointF> upright = {
                {left, near(-2, 2)}, {right, near(-2, 2)}, {right, near(19, 23)}, {left, near(19, 23)}};
            add(upright, false);
            add(upright, true);
            const std::vector<QPointF> slanted = {{left - near(1, 3), near(-1, 3)},
                                                  {right + near(1, 3), near(-1, 3)},
                                                  {right - near(1, 3), near(18, 22)},
                                                  {left + near(1, 3), near(18, 22)}};
            add(slanted, false);
            add(slanted, true);
            const auto runsOf = [&](bool cut) {
                CoverageRaster raster;
                raster.begin(QRect(0, 0, width, height));
                for (const auto& [from, to] : edges) {
                    if (!cut || from.x() != to.x()) {
                        raster.addEdge(from, to);
                        continue;
                    }
                    // Pieces ending on whole rows, in the side's direction.
                    const double step = from.y() < to.y() ? 1 : -1;
                    double y = from.y();
                    for (double next = step > 0 ? std::floor(y) + 1 : std::ceil(y) - 1; (to.y() - next) * step > 0;
                         next += step) {
                        raster.addEdge(QPointF(from.x(), y), QPointF(from.x(), next));
                        y = next;
                    }
                    raster.addEdge(QPointF(from.x(), y), to);
                }
                std::vector<QRgb> pixels(size_t(width) * height);
                Runs runs;
                raster.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4},
                             [&](QRgb*, int x, int count, int y, uint32_t amount) {
                                 runs.push_back({y, x, count, int(amount)});
                             });
                return runs;
            };
            QCOMPARE(runsOf(false), runsOf(true));
        }
    }

    // The walk along a row jumps over the stretches no edge wrote into: a
    // wide row (blocks of many cells) with shapes far apart on it, sides on
    // and beside the blocks' bounds, and the last column; then a second
    // shape in the same raster, which must find nothing left of the first.
    void farApartCellsOnOneRow() {
        constexpr int width = 3000;
        constexpr int height = 6;
        CoverageRaster raster;
        std::vector<int> amounts;
        const auto walk = [&](const std::vector<std::pair<int, int>>& spans, auto&& add) {
            amounts.assign(size_t(width) * height, 0);
            std::vector<QRgb> pixels(size_t(width) * height);
            raster.begin(QRect(0, 0, width, height));
            add(spans);
            raster.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4},
                         [&](QRgb*, int x, int count, int y, uint32_t amount) {
                             for (int i = 0; i < count; ++i) {
                                 amounts[size_t(y) * width + size_t(x + i)] += int(amount);
                             }
                         });
        };
        const auto fills = [&](const std::vector<std::pair<int, int>>& spans) {
            for (const auto& [left, right] : spans) {
                const std::array<QPointF, 4> corners = {QPointF(left, 1), QPointF(right, 1), QPointF(right, 5),
                                                        QPointF(left, 5)};
                raster.addPolygon(corners);
            }
        };
        const std::vector<std::vector<std::pair<int, int>>> rows = {
            {{3, 5}, {63, 64}, {64, 65}, {127, 129}, {700, 701}, {1500, 2200}, {2999, 3000}},
            {{0, 1}, {2990, 2995}},
            {{1000, 1001}},
        };
        for (const auto& spans : rows) {
            walk(spans, fills);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const bool inside = y >= 1 && y < 5 && std::any_of(spans.begin(), spans.end(), [x](auto span) {
                        return x >= span.first && x < span.second;
                    });
                    QCOMPARE(amounts[size_t(y) * width + size_t(x)], inside ? 256 : 0);
                }
            }
        }
        // A hairline rectangle: its sides shaded, nothing between them.
        walk({{100, 2900}}, [&](const std::vector<std::pair<int, int>>& spans) {
            const QPointF a(spans[0].first + 0.5, 0.5), b(spans[0].second + 0.5, 0.5);
            const QPointF c(spans[0].second + 0.5, 4.5), d(spans[0].first + 0.5, 4.5);
            for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}}) {
                raster.addThinLine(from, to, 1);
            }
        });
        for (int y = 1; y < 4; ++y) {
            QVERIFY(amounts[size_t(y) * width + 100] > 200);
            QVERIFY(amounts[size_t(y) * width + 2900] > 200);
            for (int x = 102; x < 2899; ++x) {
                QCOMPARE(amounts[size_t(y) * width + size_t(x)], 0);
            }
        }
        // A level hairline alone: the same all along, and nothing past its end.
        walk({{10, 2000}}, [&](const std::vector<std::pair<int, int>>& spans) {
            raster.addThinLine(QPointF(spans[0].first + 0.5, 2.5), QPointF(spans[0].second + 0.5, 2.5), 1);
        });
        const int along = amounts[size_t(2) * width + 500];
        QVERIFY(along > 200);
        for (int x = 11; x <= 2000; ++x) {
            QCOMPARE(amounts[size_t(2) * width + size_t(x)], along);
        }
        for (int x = 2001; x < width; ++x) {
            QCOMPARE(amounts[size_t(2) * width + size_t(x)], 0);
        }
    }

    // An upright thin line: the rows it crosses whole all get its width
    // (whatever group of four rows they fall in), its first and last rows
    // the part of them its box covers, and no row beyond.
    void uprightThinLinesShareTheirRows_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("x");
        QTest::newRow("rows 0 to 20, on a pixel's middle") << 0.25 << 20.75 << 5.5;
        QTest::newRow("a quarter into a column") << 1.5 << 30.5 << 7.25;
        QTest::newRow("fewer than four rows whole") << 2.5 << 5.5 << 3.5;
        QTest::newRow("the last row in part, after four whole") << 0.5 << 10.6 << 4.5;
        QTest::newRow("the first row in part, four whole after it") << 4.1 << 13.0 << 4.5;
        QTest::newRow("from above the clip to below it") << -3.0 << 70.0 << 9.75;
    }
    void uprightThinLinesShareTheirRows() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, x);
        constexpr int width = 16;
        constexpr int height = 64;
        constexpr float lineWidth = 0.5f;
        CoverageRaster raster;
        std::vector<QRgb> pixels(size_t(width) * height);
        std::vector<int> rowSums(height, 0);
        raster.begin(QRect(0, 0, width, height));
        raster.addThinLine(QPointF(x, top), QPointF(x, bottom), lineWidth);
        raster.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4},
                     [&](QRgb*, int, int count, int y, uint32_t amount) { rowSums[size_t(y)] += count * int(amount); });
        // The box [top - half, bottom + half] spreads the line's area evenly over its height.
        const double half = lineWidth / 2.0;
        const double perRow = lineWidth * (bottom - top) / (bottom - top + 2 * half);
        for (int y = 0; y < height; ++y) {
            const double covered = std::clamp(std::min(y + 1.0, bottom + half) - std::max(double(y), top - half), 0.0, 1.0);
            QVERIFY2(std::abs(rowSums[size_t(y)] - perRow * covered * 256) <= 2, qPrintable(QString::number(y)));
        }
    }

    // An upright edge's rows crossed whole are worked out once: a tile
    // with upright sides blends exactly as the same tile with its sides
    // cut into pieces of a row each (which share nothing from row to row).
    void uprightEdgesShareTheirRows_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::newRow("rows whole from the first, sides on pixels' middles") << 2.5 << 9.5 << 0.0 << 20.0;
        QTest::newRow("a quarter into their columns") << 1.25 << 12.75 << 1.5 << 30.5;
        QTest::newRow("fewer than four rows whole") << 3.5 << 8.0 << 2.5 << 5.5;
        QTest::newRow("the last row in part, after four whole") << 4.0 << 11.3 << 0.5 << 10.6;
        QTest::newRow("the last row in part, the fourth of its four") << 2.6 << 10.4 << 0.0 << 11.5;
        QTest::newRow("the first row in part, four whole after it") << 0.7 << 6.1 << 4.1 << 13.0;
        QTest::newRow("from above the clip to below it") << 5.75 << 14.2 << -3.0 << 70.0;
        QTest::newRow("beyond the clip's sides") << -2.5 << 17.5 << 1.0 << 40.0;
        QTest::newRow("on the clip's sides") << 0.0 << 16.0 << 3.0 << 33.0;
    }
    void uprightEdgesShareTheirRows() {
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, top);
        QFETCH(double, bottom);
        constexpr int width = 16;
        constexpr int height = 64;
        std::mt19937 random(3);
        std::vector<QRgb> under(size_t(width) * height);
        std::generate(under.begin(), under.end(), [&] { return qPremultiply(QRgb(random())); });
        // Clockwise and anticlockwise: the sides go down and up either way.
        for (const bool clockwise : {true, false}) {
            const auto blended = [&](bool cut) {
                std::vector<QPointF> outline{{left, top}, {right, top}};
                const auto side = [&](double x, double from, double to) {
                    const double step = from < to ? 1 : -1;
                    for (double y = cut ? std::floor(from) + (step > 0 ? 1 : 0) : to; cut && (to - y) * step > 0;
                         y += step) {
                        outline.emplace_back(x, y);
                    }
                    outline.emplace_back(x, to);
                };
                side(right, top, bottom);
                outline.emplace_back(left, bottom);
                side(left, bottom, top);
                if (!clockwise) {
                    std::reverse(outline.begin(), outline.end());
                }
                CoverageRaster raster;
                std::vector<QRgb> pixels = under;
                raster.begin(QRect(0, 0, width, height));
                raster.addPolygon(outline);
                raster.blend(CoverageRaster::Pixels{reinterpret_cast<uchar*>(pixels.data()), width * 4},
                             qRgba(40, 60, 20, 120));
                return pixels;
            };
            QVERIFY(blended(true) == blended(false));
            QVERIFY(blended(false) != under);
        }
    }

    void gradientsRunAlongTheirAxis() {
        QImage image = canvas();
        MapDrawList list;
        QLinearGradient gradient(QPointF(0, 0), QPointF(100, 0));
        gradient.setColorAt(0, QColor(0, 0, 0, 255));
        gradient.setColorAt(1, QColor(0, 0, 0, 55));
        QPainterPath path;
        path.addRect(0, 0, 100, 10);
        list.fill(MapMark::tileFill, path, gradient);
        MapRasterizer::paint(list, image, QPointF(), 1);
        QVERIFY(qAlpha(image.pixel(0, 5)) > 250);
        QVERIFY(std::abs(qAlpha(image.pixel(50, 5)) - 155) <= 3);
        QVERIFY(std::abs(qAlpha(image.pixel(99, 5)) - 56) <= 3);
    }

    // The image is painted in bands of rows: a shape across their seams is
    // whole, and the origin and pixel ratio place it.
    void bandsJoinWithoutSeams() {
        QImage image = canvas(100, 300);
        MapDrawList list;
        list.fill(MapMark::tileFill, rectangle(QRectF(5, 5, 40, 140)), Qt::black);
        MapRasterizer::paint(list, image, QPointF(5, 5), 2);
        for (int y = 0; y < 280; ++y) {
            QCOMPARE(qAlpha(image.pixel(40, y)), 255);
        }
        QCOMPARE(qAlpha(image.pixel(40, 281)), 0);
        QCOMPARE(qAlpha(image.pixel(81, 100)), 0);
    }

    // A repaint over earlier paints looks as a paint from scratch, whatever
    // changed: it paints again only the bands of rows drawn from other calls,
    // and leaves the others as they are (or copies them from the layer shown).
    void aRepaintLooksAsAFreshPaint() {
        constexpr int width = 160;
        constexpr int height = 330; // six bands of rows, the last one short
        enum class Change { none, colour, added, split, text, moved };
        const auto draw = [](Change change) {
            MapDrawList list;
            const double shift = change == Change::moved ? 0.25 : 0;
            for (int i = 0; i < 12; ++i) {
                const QColor colour = change == Change::colour && i == 5 ? QColor(200, 30, 30) : QColor(30, 90, 200, 220);
                list.fill(MapMark::segmentFill, rectangle(QRectF(10 + shift + i % 3 * 45, 5 + i * 26.5, 40, 20)), colour);
            }
            // Hairlines joined into one call, cut in two by another call when split.
            const QPen hairline(QColor(255, 255, 255, 120), 0.5);
            for (int i = 0; i < 12; ++i) {
                if (change == Change::split && i == 6) {
                    list.stroke(MapMark::emphasis, rectangle(QRectF(55, 164, 40, 20)), true, QPen(Qt::black, 2));
                }
                list.stroke(MapMark::hairline, rectangle(QRectF(10 + shift + i % 3 * 45, 5 + i * 26.5, 40, 20)), true,
                            hairline);
            }
            if (change == Change::added) {
                list.stroke(MapMark::hairline, rectangle(QRectF(12, 290, 30, 10)), true, hairline);
            }
            QFont font(QStringLiteral("Inter"));
            font.setPixelSize(12);
            const QString name = change == Change::text ? QStringLiteral("Movies") : QStringLiteral("Music");
            list.text(MapMark::label, {name, QRectF(12, 120, 2000, 14), QRectF(12, 120, 120, 14), font, Qt::black});
            return list;
        };
        const QSize pixels(width, height);
        const MapRasterizer::Painted before = [&] {
            MapRasterizer::Workspace workspace;
            return MapRasterizer::repaint(draw(Change::none), {}, {}, pixels, QPointF(), 1, workspace);
        }();
        for (const Change change : {Change::none, Change::colour, Change::added, Change::split, Change::text, Change::moved}) {
            QImage fresh = canvas(width, height);
            MapRasterizer::paint(draw(change), fresh, QPointF(), 1);
            MapRasterizer::Workspace workspace;
            // Over the earlier paint itself, and into new memory beside it.
            const MapRasterizer::Painted over = MapRasterizer::repaint(
                draw(change), {before.image.copy(), before.prints}, {}, pixels, QPointF(), 1, workspace);
            const MapRasterizer::Painted beside =
                MapRasterizer::repaint(draw(change), {}, before, pixels, QPointF(), 1, workspace);
            QVERIFY2(over.image == fresh, qPrintable(QStringLiteral("over, change %1").arg(int(change))));
            QVERIFY2(beside.image == fresh, qPrintable(QStringLiteral("beside, change %1").arg(int(change))));
            QCOMPARE(over.prints.size(), size_t(6));
        }
        // A band drawn from the same calls is left as it is: a mark made in
        // the last band survives a change in the sixth shape's colour.
        QImage marked = before.image.copy();
        marked.setPixel(150, 325, qRgba(1, 2, 3, 4));
        MapRasterizer::Workspace workspace;
        const MapRasterizer::Painted kept =
            MapRasterizer::repaint(draw(Change::colour), {std::move(marked), before.prints}, {}, pixels, QPointF(), 1,
                                   workspace);
        QCOMPARE(kept.image.pixel(150, 325), qRgba(1, 2, 3, 4));
        QVERIFY(kept.prints[5] == before.prints[5] && kept.prints[2] != before.prints[2]);
    }

    // A repaint clears only the columns its bands drew in before: what a
    // band drew anywhere (a shape, a stroke or a picture QPainter draws, a
    // line of text beyond its box, within its clip) is gone from a repaint
    // of other calls over it, after paints that kept the band as it was or
    // copied it from the layer shown.
    void aRepaintClearsWhatItsBandsDrewBefore() {
        constexpr int width = 400;
        constexpr int height = 140; // three bands of rows
        QImage picture = canvas(30, 30);
        picture.fill(qRgba(0, 120, 0, 255));
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(12);
        const QString longLine = QStringLiteral("A line much longer than its box");
        const std::vector<std::function<void(MapDrawList&)>> drawn = {
            [](MapDrawList& list) { list.fill(MapMark::tileFill, rectangle(QRectF(330, 20, 60, 100)), Qt::red); },
            [](MapDrawList& list) {
                list.stroke(MapMark::emphasis, QPolygonF({QPointF(300, 10), QPointF(390, 130)}), false,
                            QPen(Qt::blue, 4, Qt::SolidLine, Qt::RoundCap));
            },
            [&](MapDrawList& list) { list.image(MapMark::morphShape, picture, QRectF(340.5, 50.5, 45, 45), 1); },
            [&](MapDrawList& list) {
                list.text(MapMark::label, {longLine, QRectF(200, 60, 20, 14), QRectF(200, 60, 200, 14), font, Qt::black});
            },
        };
        const auto other = [] {
            MapDrawList list;
            list.fill(MapMark::tileFill, rectangle(QRectF(10, 10, 50, 120)), QColor(30, 90, 200, 220));
            return list;
        };
        const QSize pixels(width, height);
        for (size_t i = 0; i < drawn.size(); ++i) {
            MapDrawList first;
            drawn[i](first);
            QImage fresh = canvas(width, height);
            MapRasterizer::paint(other(), fresh, QPointF(), 1);
            MapRasterizer::Workspace workspace;
            const MapRasterizer::Painted before = MapRasterizer::repaint(first, {}, {}, pixels, QPointF(), 1, workspace);
            // Over it at once; over it kept as it was; over a copy of it.
            MapDrawList again;
            drawn[i](again);
            const MapRasterizer::Painted kept =
                MapRasterizer::repaint(again, {before.image.copy(), before.prints}, {}, pixels, QPointF(), 1, workspace);
            MapDrawList copied;
            drawn[i](copied);
            const MapRasterizer::Painted copy = MapRasterizer::repaint(copied, {}, before, pixels, QPointF(), 1, workspace);
            for (const MapRasterizer::Painted* earlier : {&before, &kept, &copy}) {
                const MapRasterizer::Painted over = MapRasterizer::repaint(
                    other(), {earlier->image.copy(), earlier->prints}, {}, pixels, QPointF(), 1, workspace);
                QVERIFY2(over.image == fresh, qPrintable(QStringLiteral("drawn %1").arg(i)));
            }
        }
    }

    // A repaint clears its bands first, and stores a translucent colour
    // laid on nothing painted yet rather than blending it: the colours are
    // those a blend over transparent pixels gives, and a shape over (or
    // partly over) one painted before is blended over it, whether shapes
    // lie apart, side by side, one inside another, or a shape reaches two
    // painted before and the gap between them.
    void translucentShapesOnAClearedBandBlendAsOverTransparency() {
        constexpr int width = 400;
        constexpr int height = 200;
        MapDrawList list;
        const QColor translucent(30, 90, 200, 110);
        const QColor other(200, 60, 20, 170);
        // In the first band: two apart, one that reaches both and the gap,
        // one in the gap under it, and one inside the first.
        list.fill(MapMark::tileFill, rectangle(QRectF(10.5, 4, 50, 30)), translucent);
        list.fill(MapMark::tileFill, rectangle(QRectF(100, 4.5, 50, 30)), other);
        list.fill(MapMark::tileFill, rectangle(QRectF(40, 40.25, 80, 20)), other);
        list.fill(MapMark::tileFill, rectangle(QRectF(66, 20, 28, 30)), translucent);
        list.fill(MapMark::tileFill, rectangle(QRectF(20, 10, 20, 10)), QColor(255, 255, 255, 60));
        // In the second band, more shapes side by side than are followed,
        // then one over all of them; a gradient over the first of them.
        for (int i = 0; i < 90; ++i) {
            list.fill(MapMark::tileFill, rectangle(QRectF(2 + i * 4.3, 70, 3.1, 40)),
                      QColor::fromHsv(i * 4 % 360, 200, 220, 40 + i * 2));
        }
        list.fill(MapMark::tileFill, rectangle(QRectF(5, 90.5, 390, 10)), QColor(0, 0, 0, 90));
        QLinearGradient gradient(QPointF(0, 64), QPointF(40, 120));
        gradient.setColorAt(0, QColor(250, 200, 0, 200));
        gradient.setColorAt(1, QColor(0, 200, 250, 90));
        QPainterPath gradientTile;
        gradientTile.addRect(QRectF(1, 66, 30, 50));
        list.fill(MapMark::tileFill, gradientTile, QBrush(gradient));
        // Across the third and fourth bands, with a label and a stroke before it.
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(12);
        list.text(MapMark::label, {QStringLiteral("Music"), QRectF(200, 130, 2000, 14), QRectF(200, 130, 100, 14), font,
                                   Qt::black});
        list.stroke(MapMark::hairline, rectangle(QRectF(300, 140, 50, 30)), true, QPen(QColor(0, 0, 0, 120), 0.5));
        list.fill(MapMark::tileFill, rectangle(QRectF(190, 120, 180, 70)), translucent);
        list.fill(MapMark::tileFill, rectangle(QRectF(20, 150, 100, 40)), translucent);

        QImage fresh = canvas(width, height);
        MapRasterizer::paint(list, fresh, QPointF(), 1);
        MapRasterizer::Workspace workspace;
        QImage dirty(width, height, QImage::Format_ARGB32_Premultiplied);
        dirty.fill(qRgba(10, 20, 30, 255));
        const MapRasterizer::Painted over =
            MapRasterizer::repaint(list, {std::move(dirty), {}}, {}, QSize(width, height), QPointF(), 1, workspace);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (over.image.pixel(x, y) != fresh.pixel(x, y)) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
                }
            }
        }
    }

    // The bands share the preparing of the calls: thousands of small ones
    // taken a run at a time, a joined call of many points alone, calls
    // with painters and labels between them. A paint on every thread looks
    // as one on the painting thread alone, and tells the same prints.
    void aPaintOnEveryThreadLooksAsOneOnOne() {
        constexpr int width = 300;
        constexpr int height = 1500; // two dozen bands of rows
        MapDrawList list;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(0, width - 20);
        std::uniform_real_distribution<double> y(0, height - 20);
        for (int i = 0; i < 4000; ++i) {
            // Each in its own colour, so that none joins the one before.
            const QColor colour = QColor::fromHsv(i % 360, 200, 200, 60 + i % 190);
            list.fill(MapMark::tileFill, rectangle(QRectF(x(random), y(random), 4 + i % 15, 3 + i % 11)), colour);
            if (i % 500 == 0) {
                QPolygonF wave; // one call of many points
                for (int k = 0; k < 20000; ++k) {
                    wave << QPointF(5 + k * (width - 10) / 20000.0, 20 + (height - 40) * (0.5 + 0.5 * std::sin(k * 0.01 + i)));
                }
                list.stroke(MapMark::hairline, wave, false, QPen(QColor(0, 0, 0, 150), 0.5));
                list.stroke(MapMark::emphasis, rectangle(QRectF(x(random), y(random), 30, 30)), true,
                            QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
                QFont font(QStringLiteral("Inter"));
                font.setPixelSize(12);
                const QRectF box(x(random), y(random), 80, 14);
                list.text(MapMark::label, {QStringLiteral("Folder %1").arg(i), box, box, font, Qt::black});
            }
        }
        const QSize pixels(width, height);
        const auto paintWith = [&](MapRasterizer::Workspace::Share share) {
            MapRasterizer::Workspace workspace;
            MapRasterizer::Painted painted;
            workspace.run(share, [&] { painted = MapRasterizer::repaint(list, {}, {}, pixels, QPointF(), 1, workspace); });
            return painted;
        };
        const MapRasterizer::Painted alone = paintWith(MapRasterizer::Workspace::Share::alone);
        for (int round = 0; round < 3; ++round) {
            const MapRasterizer::Painted all = paintWith(MapRasterizer::Workspace::Share::all);
            QVERIFY(all.image == alone.image);
            QVERIFY(all.prints == alone.prints);
        }
        QCOMPARE(alone.prints.size(), size_t((height + 63) / 64));
    }

    // A workspace keeps the memory its paints prepare their calls in, and
    // the next paint prepares its own calls in it: each paint looks as one
    // in a fresh workspace, whatever call of which kind each place held
    // before (fills, thin and wide strokes, dashes, round caps, text), with
    // more calls than before or fewer.
    void aPaintLooksTheSameAfterOtherPaints() {
        constexpr int width = 300;
        constexpr int height = 700;
        constexpr int kinds = 6;
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(12);
        const auto draw = [&](int turn, int count) {
            MapDrawList list;
            for (int i = 0; i < count; ++i) {
                const QRectF r(5 + (i * 37 + turn * 11) % (width - 60), 5 + (i * 53 + turn * 7) % (height - 50),
                               20 + i % 30, 12 + i % 25);
                const QColor colour = QColor::fromHsv((i * 29 + turn * 50) % 360, 180, 200, 120 + i % 130);
                QPen dashed(colour, 1.5, Qt::CustomDashLine, Qt::FlatCap);
                dashed.setDashPattern({3, 2});
                switch ((i + turn) % kinds) {
                case 0: list.fill(MapMark::tileFill, rectangle(r), colour); break;
                case 1: list.stroke(MapMark::hairline, rectangle(r), true, QPen(colour, 0.5)); break;
                case 2: list.stroke(MapMark::emphasis, rectangle(r), true, QPen(colour, 3)); break;
                case 3: list.stroke(MapMark::collectedOutline, rectangle(r), false, dashed); break;
                case 4:
                    list.stroke(MapMark::emphasis, QPolygonF({r.topLeft(), r.bottomRight()}), false,
                                QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
                    break;
                default: list.text(MapMark::label, {QStringLiteral("Item %1").arg(i), r, r, font, colour}); break;
                }
            }
            return list;
        };
        MapRasterizer::Workspace kept;
        for (const auto& [turn, count] : std::vector<std::pair<int, int>>{{0, 300}, {1, 300}, {2, 500}, {3, 120}, {4, 400}}) {
            const MapDrawList list = draw(turn, count);
            QImage fresh = canvas(width, height);
            MapRasterizer::paint(list, fresh, QPointF(), 1);
            QImage after = canvas(width, height);
            kept.run(MapRasterizer::Workspace::Share::all, [&] { MapRasterizer::paint(list, after, QPointF(), 1, kept); });
            QVERIFY2(after == fresh, qPrintable(QStringLiteral("turn %1").arg(turn)));
        }
    }

    // A round-capped stroke is outlined once and every band it crosses
    // fills that outline, the bands side by side from the start of the
    // paint: each looks as the band painted alone.
    void aRoundCappedStrokeAcrossEveryBandLooksAsOneOnOne() {
        constexpr int width = 300;
        constexpr int height = 1500;
        MapDrawList list;
        for (int i = 0; i < 12; ++i) {
            QPolygonF zigzag;
            for (int k = 0; k <= 150; ++k) {
                zigzag << QPointF(10 + i * 23 + (k % 2) * 15, 5 + k * (height - 10) / 150.0);
            }
            list.stroke(MapMark::emphasis, zigzag, false,
                        QPen(QColor::fromHsv(i * 30, 200, 220), 3, Qt::SolidLine, Qt::RoundCap));
        }
        const auto paintWith = [&](MapRasterizer::Workspace::Share share) {
            MapRasterizer::Workspace workspace;
            QImage image = canvas(width, height);
            workspace.run(share, [&] { MapRasterizer::paint(list, image, QPointF(), 1, workspace); });
            return image;
        };
        const QImage alone = paintWith(MapRasterizer::Workspace::Share::alone);
        for (int round = 0; round < 4; ++round) {
            QVERIFY(paintWith(MapRasterizer::Workspace::Share::all) == alone);
        }
    }

    // The paint threads call every index once, whatever else calls them:
    // loops one after another, from several threads at once, a loop within
    // a loop's body; an exception a body throws comes out once the others
    // are done, and the loop after it runs whole.
    void paintThreadsCallEveryIndexOnce() {
        const auto loop = [](int count, const std::function<void(int, std::vector<std::atomic<int>>&)>& extra = {}) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            forEachOnPaintThreads(count, [&](int index) {
                calls[static_cast<size_t>(index)].fetch_add(1);
                if (extra) {
                    extra(index, calls);
                }
            });
            return std::all_of(calls.begin(), calls.end(), [](const std::atomic<int>& n) { return n.load() == 1; });
        };
        for (const int count : {0, 1, 2, 5, 17, 64, 1000}) {
            for (int round = 0; round < 20; ++round) {
                QVERIFY2(loop(count), qPrintable(QString::number(count)));
            }
        }
        std::atomic<int> wrong{0};
        {
            std::vector<std::jthread> callers;
            for (int caller = 0; caller < 4; ++caller) {
                callers.emplace_back([&] {
                    for (int round = 0; round < 200; ++round) {
                        wrong += loop(1 + round % 40) ? 0 : 1;
                    }
                });
            }
        }
        QCOMPARE(wrong.load(), 0);
        QVERIFY(loop(30, [&](int, std::vector<std::atomic<int>>&) { wrong += loop(7) ? 0 : 1; }));
        QCOMPARE(wrong.load(), 0);
        std::atomic<int> after{0};
        bool thrown = false;
        try {
            forEachOnPaintThreads(40, [&](int index) {
                if (index == 3) {
                    throw std::runtime_error("band");
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                after.fetch_add(1);
            });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(after.load(), 39);
        QVERIFY(loop(100));
    }

    // A loop's indices that do not run on its calling thread run on threads
    // of Qt's global pool, where QPainter fills large shapes itself rather
    // than handing them to that pool and waiting; and the pool still runs
    // other work meanwhile.
    void paintThreadsAreThreadsOfQtsPool() {
        QThreadPool* const pool = QThreadPool::globalInstance();
        const QThread* const caller = QThread::currentThread();
        std::atomic<int> elsewhere{0};
        std::atomic<int> outsidePool{0};
        forEachOnPaintThreads(64, [&](int) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (QThread::currentThread() != caller) {
                ++elsewhere;
                outsidePool += pool->contains(QThread::currentThread()) ? 0 : 1;
            }
        });
        if (std::thread::hardware_concurrency() > 1) {
            QVERIFY(elsewhere.load() > 0);
        }
        QCOMPARE(outsidePool.load(), 0);
        QSemaphore ran;
        pool->start([&] { ran.release(); });
        QVERIFY(ran.tryAcquire(1, 10000));
    }

    // A loop's first indices, those that fill with QPainter, run on threads
    // of Qt's pool also when the loop is called from a thread outside it
    // (the main thread, another thread), which takes only the others: its
    // fills would be handed to the pool in pieces while it waited. Every
    // index runs once, however many fill.
    void painterIndicesRunOnThreadsOfQtsPoolAlone() {
        if (QThread::idealThreadCount() < 2) {
            QSKIP("one processor: a loop runs on its calling thread");
        }
        QThreadPool* const pool = QThreadPool::globalInstance();
        // The painter indices run outside the pool, or −1 when an index does not run once.
        const auto outsidePool = [pool](int count, int painters) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            std::atomic<int> outside{0};
            forEachOnPaintThreadsPaintersFirst(count, painters, [&](int index) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                calls[static_cast<size_t>(index)].fetch_add(1);
                outside += index < painters && !pool->contains(QThread::currentThread()) ? 1 : 0;
            });
            const bool once =
                std::all_of(calls.begin(), calls.end(), [](const std::atomic<int>& n) { return n.load() == 1; });
            return once ? outside.load() : -1;
        };
        for (const int count : {2, 5, 17, 64}) {
            for (const int painters : {0, 1, count / 2, count - 1, count}) {
                const QString which = QStringLiteral("%1 of %2").arg(painters).arg(count);
                QVERIFY2(outsidePool(count, painters) == 0, qPrintable(which));
                int onOther = -1;
                std::jthread([&] { onOther = outsidePool(count, painters); }).join();
                QVERIFY2(onOther == 0, qPrintable(which));
            }
        }
    }

    // Text is drawn into its box and cut at its clip.
    // Work handed to a paint thread runs once, on a thread of Qt's pool
    // (where QPainter fills in place), and has ended when the call returns;
    // from several threads at once; from within a loop's body, where the
    // threads are taken, on the thread that calls; an exception it throws
    // comes out, and the threads serve the next call.
    void workHandedToAPaintThreadRunsOnceOnAThreadOfQtsPool() {
        QThreadPool* const pool = QThreadPool::globalInstance();
        for (int round = 0; round < 50; ++round) {
            int calls = 0;
            bool inPool = false;
            onPaintThread([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                inPool = pool->contains(QThread::currentThread());
                ++calls;
            });
            QCOMPARE(calls, 1);
            QVERIFY(inPool);
        }
        std::atomic<int> wrong{0};
        {
            std::vector<std::jthread> callers;
            for (int caller = 0; caller < 4; ++caller) {
                callers.emplace_back([&] {
                    for (int round = 0; round < 100; ++round) {
                        int calls = 0;
                        onPaintThread([&] { ++calls; });
                        wrong += calls == 1 ? 0 : 1;
                    }
                });
            }
        }
        QCOMPARE(wrong.load(), 0);
        forEachOnPaintThreads(8, [&](int) {
            const QThread* const here = QThread::currentThread();
            onPaintThread([&] { wrong += QThread::currentThread() == here ? 0 : 1; });
        });
        QCOMPARE(wrong.load(), 0);
        bool thrown = false;
        try {
            onPaintThread([] { throw std::runtime_error("paint"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        bool inPool = false;
        onPaintThread([&] { inPool = pool->contains(QThread::currentThread()); });
        QVERIFY(inPool);
    }

    void textIsClipped() {
        QImage image = canvas(200, 40);
        MapDrawList list;
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(14);
        list.text(MapMark::label, {QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), QRectF(0, 10, 2000, 16), QRectF(0, 10, 50, 16),
                                   font, Qt::black});
        MapRasterizer::paint(list, image, QPointF(), 1);
        int inside = 0;
        for (int y = 10; y < 26; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    QVERIFY(x < 51);
                    ++inside;
                }
            }
        }
        QVERIFY(inside > 50);
    }

    // A band's painter keeps its clip and transform from call to call: a
    // label clipped to the same rectangle at another zoom is cut where that
    // zoom puts it, and a label's clip cuts no other call after it.
    void aLabelsClipCutsNothingAfterIt() {
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(14);
        const auto label = [&](const QColor& color) {
            return MapText{QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), QRectF(0, 4, 2000, 16), QRectF(0, 4, 50, 16),
                           font, color};
        };
        const auto painted = [&](bool withFirstLabel, bool withSecondLabel = true) {
            MapDrawList list;
            if (withFirstLabel) {
                list.text(MapMark::label, label(Qt::black));
            }
            if (withSecondLabel) {
                list.setFrame(QTransform::fromScale(2, 2), 1);
                list.text(MapMark::label, label(QColor(0, 0, 200)));
                list.setFrame(QTransform(), 1);
            }
            list.stroke(MapMark::emphasis, QPolygonF({QPointF(5, 50), QPointF(190, 54)}), false,
                        QPen(QColor(200, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
            QImage image = canvas(200, 64); // one band
            MapRasterizer::paint(list, image, QPointF(), 1);
            return image;
        };
        const QImage with = painted(true);
        const QImage without = painted(false);
        int inked = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 52; x < 200; ++x) { // beyond the first label's clip
                QCOMPARE(with.pixel(x, y), without.pixel(x, y));
                inked += qAlpha(with.pixel(x, y)) > 0;
            }
        }
        QVERIFY(inked > 300);
        const QImage strokeAlone = painted(false, false);
        for (int y = 44; y < 64; ++y) { // below the labels
            for (int x = 0; x < 200; ++x) {
                QCOMPARE(with.pixel(x, y), strokeAlone.pixel(x, y));
            }
        }
    }

    // A label is shaped once and drawn from its shaped line in every band
    // and paint after: exactly as QPainter::drawText draws it, at any place,
    // colour and scale, and in another font or box as drawn fresh.
    void labelsShapedOnceDrawAsDrawTextDoes() {
        struct Case {
            const char* name;
            QString text;
            int pixelSize;
            bool bold;
            bool centred;
            QRectF box;
            double ratio;
            double zoom;
            bool kept; // false: drawn by drawText every time
        };
        const QString name = QStringLiteral("season-0");
        const QString size = QStringLiteral("42.7 GB");
        const Case cases[] = {
            {"left", name, 12, true, false, QRectF(10.3, 7.7, 2000, 14), 1, 1, true},
            {"size after a name", size, 11, false, false, QRectF(83.6171875, 20.25, 2000, 14), 1, 1, true},
            {"odd fraction", size, 11, false, false, QRectF(40.0123, 33.4567, 2000, 20), 1, 1, true},
            {"left of the layer", size, 11, false, false, QRectF(-5.37, 40.61, 2000, 14), 1, 1, true},
            {"another font", size, 11, true, false, QRectF(40.0123, 33.4567, 2000, 20), 1, 1, true},
            {"centred", name, 12, false, true, QRectF(20.4, 30.3, 90.7, 16), 1, 1, true},
            {"centred, shortened", QStringLiteral("a-very-long-folder-name"), 12, false, true, QRectF(20.4, 30.3, 60.2, 16), 1, 1, true},
            {"two pixels a point", size, 11, false, false, QRectF(12.3, 9.9, 2000, 14), 2, 1, true},
            {"half a pixel a point", name, 12, true, false, QRectF(12.3, 9.9, 2000, 14), 0.5, 1, true},
            {"zoomed", name, 12, true, false, QRectF(12.3, 9.9, 2000, 14), 1, 1.37, true},
            {"across two bands", size, 24, false, false, QRectF(5.5, 50.3, 2000, 30), 1, 1, true},
            {"not in the font", QStringLiteral("日本語 folder"), 12, false, false, QRectF(10.3, 7.7, 2000, 14), 1, 1, false},
            {"right to left", QStringLiteral("שלום"), 12, false, false, QRectF(10.3, 7.7, 2000, 14), 1, 1, false},
            {"a control character", QStringLiteral("tab\there"), 12, false, false, QRectF(10.3, 7.7, 2000, 14), 1, 1, false},
        };
        MapRasterizer::Workspace workspace; // one for all: each case is drawn after the others' labels
        for (const Case& c : cases) {
            QFont font(QStringLiteral("Inter"));
            font.setPixelSize(c.pixelSize);
            font.setBold(c.bold);
            const QRectF clip = c.box.adjusted(0, 0, -c.box.width() + 160, 0);
            const QTransform zoom = QTransform::fromScale(c.zoom, c.zoom);
            const QSize pixels = (QSizeF(200, 120) * c.ratio).toSize();
            // As the rasterizer drew every label before it kept them.
            const auto drawnByDrawText = [&](const QColor& color) {
                QImage expected = canvas(pixels.width(), pixels.height());
                // Below one pixel a point the bands scale their painters instead.
                expected.setDevicePixelRatio(std::max(c.ratio, 1.0));
                expected.setDotsPerMeterX(3780);
                expected.setDotsPerMeterY(3780);
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                painter.setTransform(c.ratio < 1 ? zoom * QTransform::fromScale(c.ratio, c.ratio) : zoom);
                painter.setClipRect(clip);
                painter.setFont(font);
                painter.setPen(color);
                const QString shown =
                    c.centred ? QFontMetricsF(font).elidedText(c.text, Qt::ElideRight, c.box.width()) : c.text;
                const int alignment = c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
                painter.drawText(c.box, alignment | Qt::TextSingleLine, shown);
                painter.end();
                return expected;
            };
            // Shaped, then from the cache, then in another colour.
            for (const QColor color : {QColor(20, 40, 60, 230), QColor(20, 40, 60, 230), QColor(250, 250, 250)}) {
                const MapText text{c.text, c.box, clip, font, color, c.centred};
                MapDrawList list;
                list.setFrame(zoom, 1);
                list.text(MapMark::label, text);
                QImage image = canvas(pixels.width(), pixels.height());
                MapRasterizer::paint(list, image, QPointF(), c.ratio, workspace);
                const QImage expected = drawnByDrawText(color);
                int differ = 0;
                int inked = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        differ += image.pixel(x, y) != expected.pixel(x, y);
                        inked += qAlpha(image.pixel(x, y)) > 0;
                    }
                }
                QVERIFY2(differ == 0 && inked > 20,
                         qPrintable(QStringLiteral("%1: %2 pixels differ, %3 inked").arg(c.name).arg(differ).arg(inked)));
                QCOMPARE(workspace.labels().shaped(text) != nullptr, c.kept);
            }
        }
    }

    // The labels kept are bounded: those not drawn for a while go (paints
    // that draw no label do not count), and beyond the bound all those the
    // last paint did not draw.
    void labelsKeptAreBounded() {
        MapLabelCache labels;
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(12);
        const auto label = [&](int i) {
            return MapText{QString::number(i), QRectF(0, 0, 2000, 14), QRectF(0, 0, 100, 14), font, Qt::black};
        };
        for (int i = 0; i < 10; ++i) {
            QVERIFY(labels.shaped(label(i)));
        }
        labels.endPaint();
        for (uint64_t paint = 0; paint < 2 * MapLabelCache::idlePaints; ++paint) {
            labels.endPaint(); // paints that draw no label (an overlay) age none
        }
        QCOMPARE(labels.size(), size_t(10));
        for (uint64_t paint = 0; paint < MapLabelCache::idlePaints; ++paint) {
            labels.shaped(label(0)); // drawn in every paint
            labels.endPaint();
        }
        QCOMPARE(labels.size(), size_t(1));
        for (int i = 0; i < int(MapLabelCache::bound) + 10; ++i) {
            labels.shaped(label(i));
        }
        labels.endPaint();
        for (int i = 0; i < 5; ++i) {
            labels.shaped(label(i));
        }
        labels.endPaint();
        QCOMPARE(labels.size(), size_t(5));
    }

    // A label in a font alike but for its family, or its style, is another
    // entry: what it was shaped in is not what the other draws with.
    void labelsInFontsAlikeButForTheirFamilyAreKeptApart() {
        MapLabelCache labels;
        QFont inter(QStringLiteral("Inter"));
        inter.setPixelSize(12);
        QFont serif(QStringLiteral("Serif"));
        serif.setPixelSize(12);
        QFont condensed = inter;
        condensed.setStretch(QFont::Condensed);
        const auto label = [](const QFont& font) {
            return MapText{QStringLiteral("Documents"), QRectF(0, 0, 2000, 14), QRectF(0, 0, 100, 14), font,
                           Qt::black};
        };
        const ShapedLabel* first = labels.shaped(label(inter));
        const ShapedLabel* second = labels.shaped(label(serif));
        const ShapedLabel* third = labels.shaped(label(condensed));
        QVERIFY(first && second && third);
        QCOMPARE(labels.shaped(label(inter)), first);
        QCOMPARE(labels.shaped(label(serif)), second);
        QCOMPARE(labels.shaped(label(condensed)), third);
        labels.endPaint();
        QCOMPARE(labels.size(), size_t(3));
    }

    // A picture is blended at its opacity: pixel for pixel where it was
    // painted at the layer's resolution, scaled by QPainter where not, to the
    // same colours inside.
    void picturesBlendAtTheirOpacity() {
        QImage picture = canvas(40, 20);
        picture.fill(qRgba(0, 0, 0, 0));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                picture.setPixel(x, y, qRgba(200, 0, 0, 255)); // its left half red, its right half clear
            }
        }
        for (const double ratio : {1.0, 0.5}) {
            QImage image = canvas(100, 100);
            image.fill(qRgba(0, 0, 255, 255));
            MapDrawList list;
            // At ratio 1 the picture covers 40 × 20 pixels, as painted; at 0.5 it is scaled down.
            list.image(MapMark::morphShape, picture, QRectF(10, 30, 40, 20), 0.5);
            MapRasterizer::paint(list, image, QPointF(), ratio);
            const auto at = [ratio](double x, double y) { return QPoint(int(x * ratio), int(y * ratio)); };
            const QRgb red = image.pixel(at(18, 40));
            QVERIFY2(std::abs(qRed(red) - 100) <= 2 && std::abs(qBlue(red) - 127) <= 2 && qAlpha(red) == 255,
                     qPrintable(QString::number(red, 16)));
            QCOMPARE(image.pixel(at(40, 40)), qRgba(0, 0, 255, 255)); // clear: what was there shows
            QCOMPARE(image.pixel(at(60, 40)), qRgba(0, 0, 255, 255)); // beside it
        }
    }

    // At less than one pixel a point (a layer painted at half resolution),
    // text and painted strokes land where the fills do.
    void aHalfResolutionLayerKeepsItsTextInPlace() {
        const auto inkCentre = [](const QImage& image) {
            double x = 0, y = 0, weight = 0;
            for (int row = 0; row < image.height(); ++row) {
                for (int column = 0; column < image.width(); ++column) {
                    const double alpha = qAlpha(image.pixel(column, row));
                    x += column * alpha;
                    y += row * alpha;
                    weight += alpha;
                }
            }
            return weight > 0 ? QPointF(x / weight, y / weight) : QPointF(-1, -1);
        };
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(20);
        MapDrawList list;
        list.text(MapMark::label, {QStringLiteral("MMMM"), QRectF(100, 120, 80, 24), QRectF(100, 120, 80, 24), font,
                                   Qt::black});
        QImage full = canvas(240, 200);
        MapRasterizer::paint(list, full, QPointF(), 1);
        QImage half = canvas(120, 100);
        half.setDevicePixelRatio(0.5);
        MapRasterizer::paint(list, half, QPointF(), 0.5);
        const QPointF fullCentre = inkCentre(full);
        const QPointF halfCentre = inkCentre(half) * 2;
        QVERIFY2(QLineF(fullCentre, halfCentre).length() < 3,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(fullCentre.x()).arg(fullCentre.y())
                                .arg(halfCentre.x()).arg(halfCentre.y())));
    }
    // A half-resolution layer doubled looks as QPainter's smooth scaling of
    // it would (which it replaces on screen): the same colours within a few
    // levels, every pixel still a valid premultiplied colour, an odd
    // size cut from the doubled one, and a plain area left exactly as it was.
    void aDoubledLayerMatchesASmoothlyScaledOne() {
        QImage half = canvas(61, 47);
        half.fill(qRgba(0, 0, 0, 0));
        MapDrawList list;
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 22 : 9;
            star << QPointF(30 + radius * std::sin(i * M_PI / 5), 23 - radius * std::cos(i * M_PI / 5));
        }
        list.fill(MapMark::tileFill, star, QColor(40, 160, 220, 200));
        list.fill(MapMark::tileFill, rectangle(QRectF(0, 30, 61, 17)), QColor(250, 120, 10));
        MapRasterizer::paint(list, half, QPointF(), 1);

        for (const QSize size : {QSize(122, 94), QSize(121, 93)}) {
            const QImage doubled = doubledLayer(half, size, {});
            QCOMPARE(doubled.size(), size);
            QImage scaled(half.size() * 2, QImage::Format_ARGB32_Premultiplied);
            scaled.fill(Qt::transparent);
            {
                QPainter painter(&scaled);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(QRectF(QPointF(), scaled.size()), half);
            }
            int largest = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb mine = doubled.pixel(x, y);
                    const QRgb theirs = scaled.pixel(x, y);
                    QVERIFY(qRed(mine) <= qAlpha(mine) && qGreen(mine) <= qAlpha(mine) && qBlue(mine) <= qAlpha(mine));
                    for (const int shift : {0, 8, 16, 24}) {
                        largest = std::max(largest, std::abs(int((mine >> shift) & 0xff) - int((theirs >> shift) & 0xff)));
                    }
                }
            }
            QVERIFY2(largest <= 4, qPrintable(QString::number(largest)));
            QCOMPARE(doubled.pixel(60, 85), half.pixel(30, 42)); // inside the plain band
            QCOMPARE(doubled.pixel(1, 1), 0u);                    // a clear corner stays clear
        }
        // A picture that may not be shown as it is owned elsewhere is not painted over.
        QImage held = doubledLayer(half, QSize(122, 94), {});
        const QImage holder = held;
        const QImage again = doubledLayer(half, QSize(122, 94), std::move(held));
        QVERIFY(again.constBits() != holder.constBits());
    }
    // Each doubled pixel blends the half-resolution pixel it lies on three
    // to one with its neighbour down, then across (the edges with
    // themselves), each blend rounded up: over random pixels, at widths that
    // end in every place of a group of four, and sizes cut short by a pixel.
    void aDoubledLayerBlendsEachPixelThreeToOneOnEitherAxis_data() {
        QTest::addColumn<QSize>("half");
        QTest::addColumn<QSize>("full");
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(2, 2);
        QTest::newRow("narrower than a group") << QSize(3, 2) << QSize(6, 4);
        QTest::newRow("odd, cut short") << QSize(3, 2) << QSize(5, 3);
        QTest::newRow("two groups") << QSize(8, 5) << QSize(16, 10);
        QTest::newRow("a group and one") << QSize(9, 4) << QSize(18, 8);
        QTest::newRow("a group and two, cut short") << QSize(10, 3) << QSize(19, 5);
        QTest::newRow("wide") << QSize(67, 9) << QSize(134, 18);
    }
    void aDoubledLayerBlendsEachPixelThreeToOneOnEitherAxis() {
        QFETCH(QSize, half);
        QFETCH(QSize, full);
        std::mt19937 random(static_cast<unsigned>(half.width() * 131 + full.width()));
        QImage source = canvas(half.width(), half.height());
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const int alpha = static_cast<int>(random() % 256);
                const auto channel = [&] { return static_cast<int>(random() % (alpha + 1)); };
                source.setPixel(x, y, qRgba(channel(), channel(), channel(), alpha));
            }
        }
        const auto average = [](int a, int b) { return (a + b + 1) / 2; };
        const auto lean = [&](int near, int far) { return average(near, average(near, far)); };
        const auto towards = [](int at, int odd, int count) {
            return std::clamp(odd ? at + 1 : at - 1, 0, count - 1);
        };
        const QImage doubled = doubledLayer(source, full, {});
        QCOMPARE(doubled.size(), full);
        for (int y = 0; y < full.height(); ++y) {
            const int row = std::min(y / 2, half.height() - 1);
            const int rowLeant = towards(row, y % 2, half.height());
            for (int x = 0; x < full.width(); ++x) {
                const int column = std::min(x / 2, half.width() - 1);
                const int columnLeant = towards(column, x % 2, half.width());
                QRgb expected = 0;
                for (const int shift : {0, 8, 16, 24}) {
                    const auto at = [&](int c, int r) { return static_cast<int>((source.pixel(c, r) >> shift) & 0xff); };
                    const int down = lean(at(column, row), at(column, rowLeant));
                    const int across = lean(at(columnLeant, row), at(columnLeant, rowLeant));
                    expected |= static_cast<QRgb>(lean(down, across)) << shift;
                }
                QCOMPARE(doubled.pixel(x, y), expected);
            }
        }
    }
};

QTEST_MAIN(MapRasterizerTest)
#include "tst_MapRasterizer.moc"
