// Sunburst segments too narrow to show one by one are drawn together, as
// strips: the picture agrees with the segments drawn one by one when both
// are seen block by block, and a segment wide enough to show is drawn
// exactly as it was.
#include "MapTestScenes.h"

#include "map/MapDrawList.h"
#include "map/MapRasterizer.h"
#include "map/MapRenderer.h"
#include "map/SegmentStrip.h"

#include <QGuiApplication>
#include <QtTest>

#include <numbers>
#include <random>

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

constexpr double turn = 2 * std::numbers::pi;
constexpr int side = 420;
constexpr double ringInner = 140;
constexpr double ringOuter = 196;

// Every 37th segment of the outer ring is this wide (points at its outer edge).
constexpr double wideArc = 9;
bool isWide(int outerIndex) { return outerIndex % 37 == 36; }

// A ring of twelve wide segments around the hub, and outside it a ring of
// segments 0.3 to 2 points wide at their outer edge, in the five category
// colours in runs and as aggregates, with a wide one now and then.
MapScene narrowRings() {
    MapScene scene = sceneOfSize(side, side);
    for (int i = 0; i < 12; ++i) {
        scene.segments.push_back(
            segment(i, file("inner-" + std::to_string(i)), 0, i * turn / 12, (i + 1) * turn / 12, 80, 136));
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> narrow(0.3, 2.0);
    double angle = 0;
    for (int i = 0; angle < turn; ++i) {
        const double end = std::min(angle + (isWide(i) ? wideArc : narrow(random)) / ringOuter, turn);
        const int id = static_cast<int>(scene.segments.size());
        SunburstSegment s = segment(id, i % 3 == 2 ? nullptr : file("f" + std::to_string(i)), 1, angle, end,
                                    ringInner, ringOuter);
        s.category = allSpaceCategories[static_cast<size_t>(i / 5) % allSpaceCategories.size()];
        scene.segments.push_back(s);
        angle = end;
    }
    return scene;
}

// The base layer over the window's colour, drawn for `assumedRatio` pixels
// a point and painted at one: at 64 nothing is narrower than a pixel, and
// each segment is drawn on its own.
QImage picture(const MapScene& scene, bool dark, double assumedRatio, MapDrawList* drawn = nullptr,
               std::shared_ptr<StripShades> shades = nullptr) {
    MapRenderer renderer;
    renderer.scene = &scene;
    renderer.dark = dark;
    renderer.now = 100;
    MapFrame frame;
    frame.mode = MapMode::sunburst;
    frame.pixelRatio = assumedRatio;
    frame.stripShades = std::move(shades);
    MapDrawList list;
    renderer.drawLayer(list, frame, MapRenderer::Layer::base);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(dark ? QColor(30, 30, 30) : QColor(Qt::white));
    MapRasterizer::paint(list, image, QPointF(), 1);
    if (drawn) {
        *drawn = std::move(list);
    }
    return image;
}

std::vector<const MapRingShade*> stripShades(const MapDrawList& list) {
    std::vector<const MapRingShade*> found;
    for (const MapDrawOp& op : list.ops()) {
        if (op.mark == MapMark::segmentStrip) {
            found.push_back(op.ringShade.get());
        }
    }
    return found;
}

bool sameTables(const MapRingShade& a, const MapRingShade& b) {
    return a.firstAngle == b.firstAngle && a.step == b.step && a.radii == b.radii && a.beyond == b.beyond &&
           a.rim == b.rim && a.middle == b.middle;
}

size_t shapes(const MapDrawList& list, MapMark mark) {
    size_t total = 0;
    for (const MapDrawOp& op : list.ops()) {
        total += op.mark == mark ? op.polygons.size() : 0;
    }
    return total;
}

int channel(QRgb pixel, int c) {
    switch (c) {
    case 0: return qRed(pixel);
    case 1: return qGreen(pixel);
    default: return qBlue(pixel);
    }
}

struct BlockDifference {
    double largest = 0; // of a block's mean in one channel
    double mean = 0;    // of all blocks and channels
    double bias = 0;    // the mean signed difference
};

BlockDifference blockDifference(const QImage& a, const QImage& b, int block) {
    BlockDifference result;
    int blocks = 0;
    for (int y = 0; y + block <= a.height(); y += block) {
        for (int x = 0; x + block <= a.width(); x += block) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int dy = 0; dy < block; ++dy) {
                    for (int dx = 0; dx < block; ++dx) {
                        sum += channel(b.pixel(x + dx, y + dy), c) - channel(a.pixel(x + dx, y + dy), c);
                    }
                }
                const double difference = sum / (block * block);
                result.largest = std::max(result.largest, std::abs(difference));
                result.mean += std::abs(difference);
                result.bias += difference;
                ++blocks;
            }
        }
    }
    result.mean /= blocks;
    result.bias /= blocks;
    return result;
}


// A strip's tables worked out the plain way: each entry on its own, every
// fill and every line looked at again, in the order of the steps the
// tables' colours are defined by (the same sums, in the same order).
MapRingShade plainStripShade(const std::vector<StripSegment>& run, const StripRing& ring, double pixelScale) {
    using Color = std::array<double, 4>;
    auto over = [](const Color& top, Color& below) {
        const double behind = 1 - top[3] / 255;
        for (size_t c = 0; c < 4; ++c) {
            below[c] = top[c] + below[c] * behind;
        }
    };
    auto paintOf = [](QRgb color, double amount) {
        return Color{qRed(color) * amount, qGreen(color) * amount, qBlue(color) * amount, qAlpha(color) * amount};
    };
    const double halfLine = ring.hairlineWidth / 2;
    const bool thin = ring.hairlineWidth * pixelScale < 1;
    const double from = run.front().start;
    const double to = run.back().end;
    const double middle = (ring.fillInner + ring.fillOuter) / 2;
    MapRingShade shade;
    shade.center = ring.center;
    shade.firstAngle = from;
    shade.step = 1 / (pixelScale * middle) / 4;
    shade.radii = {std::max(ring.fillInner - halfLine, 0.0), ring.fillInner, ring.fillInner + halfLine,
                   ring.fillOuter - halfLine, ring.fillOuter, ring.fillOuter + halfLine};
    const auto entries = static_cast<size_t>(std::ceil((to - from) / shade.step)) + 1;

    enum class Zone { beyond, rim, middle };
    struct Table {
        Zone zone = Zone::beyond;
        double radius = 0;
        std::vector<double> at, counts, integrals; // the lines' count along the angle, and its integral
        std::vector<Color> means;
    };
    std::array<Table, 4> tables;
    const std::array<Zone, 4> zones{Zone::beyond, Zone::rim, Zone::middle, Zone::middle};
    const std::array<double, 4> radii{middle, middle, shade.radii[2], shade.radii[3]};
    for (size_t t = 0; t < 4; ++t) {
        tables[t].zone = zones[t];
        tables[t].radius = radii[t];
    }
    for (Table& table : tables) {
        const double lineAngle = halfLine / table.radius;
        std::vector<std::pair<double, double>> lines;
        for (const StripSegment& s : run) {
            const std::pair<double, double> before{s.fillStart - lineAngle, s.fillStart + lineAngle};
            const std::pair<double, double> after{s.fillEnd - lineAngle, s.fillEnd + lineAngle};
            if (!thin && table.zone != Zone::middle) {
                lines.push_back({before.first, after.second});
            } else if (table.zone != Zone::beyond) {
                lines.insert(lines.end(), {before, after});
            }
            if (thin && table.zone != Zone::middle) {
                lines.push_back({s.fillStart, s.fillEnd});
            }
        }
        if (!thin) { // a wide line is covered as the outline of them all
            std::stable_sort(lines.begin(), lines.end(), [](auto& x, auto& y) { return x.first < y.first; });
            std::vector<std::pair<double, double>> merged;
            for (const auto& line : lines) {
                if (!merged.empty() && line.first <= merged.back().second) {
                    merged.back().second = std::max(merged.back().second, line.second);
                } else {
                    merged.push_back(line);
                }
            }
            lines = merged;
        }
        std::vector<std::pair<double, int>> changes;
        for (const auto& line : lines) {
            changes.push_back({std::clamp(line.first, from, to), 1});
            changes.push_back({std::clamp(line.second, from, to), -1});
        }
        std::sort(changes.begin(), changes.end());
        table.at = {from};
        double count = 0;
        for (const auto& [at, change] : changes) {
            if (at > table.at.back()) {
                table.counts.push_back(count);
                table.at.push_back(at);
            }
            count += change;
        }
        table.counts.push_back(count);
        table.at.push_back(to);
        table.integrals = {0};
        for (size_t i = 0; i + 1 < table.counts.size(); ++i) {
            table.integrals.push_back(table.integrals.back() + table.counts[i] * (table.at[i + 1] - table.at[i]));
        }
        auto piece = [&table](double angle) {
            const auto last = table.at.end() - 1; // the run's end starts no piece
            return static_cast<size_t>(std::upper_bound(table.at.begin(), last, angle) - table.at.begin() - 1);
        };
        auto integralTo = [&](double angle) {
            const size_t i = piece(angle);
            return table.integrals[i] + table.counts[i] * (angle - table.at[i]);
        };
        const double window = 1 / (pixelScale * std::max(table.radius, 1.0));
        for (size_t k = 0; k < entries; ++k) {
            const double angle = from + static_cast<double>(k) * shade.step;
            const double a = std::clamp(angle - window / 2, from, to);
            const double b = std::clamp(angle + window / 2, from, to);
            const double width = b - a;
            Color shown{};
            if (table.zone != Zone::beyond && width > 1e-12) {
                // Neighbours of one colour are one call, covered together.
                double covered = 0;
                QRgb call = 0;
                for (const StripSegment& s : run) {
                    const double overlap = std::min(s.fillEnd, b) - std::max(s.fillStart, a);
                    if (covered > 0 && s.fill != call) {
                        over(paintOf(call, std::min(covered, 1.0)), shown);
                        covered = 0;
                    }
                    call = s.fill;
                    covered += std::max(overlap, 0.0) / width;
                }
                if (covered > 0) {
                    over(paintOf(call, std::min(covered, 1.0)), shown);
                }
            }
            const double lines = width > 1e-12 ? (integralTo(b) - integralTo(a)) / width : table.counts[piece(a)];
            over(paintOf(ring.hairline, std::clamp(lines, 0.0, 1.0)), shown);
            table.means.push_back(shown);
        }
    }
    auto smoothed = [&](const Table& table, size_t k) {
        const Color& before = table.means[k > 0 ? k - 1 : k];
        const Color& after = table.means[std::min(k + 1, entries - 1)];
        std::array<int, 4> rounded;
        for (size_t c = 0; c < 4; ++c) {
            rounded[c] = static_cast<int>((before[c] + table.means[k][c] + after[c]) / 3 + 0.5);
        }
        const int alpha = std::clamp(rounded[3], 0, 255);
        auto held = [&](int value) { return std::min(std::max(value, 0), alpha); };
        return qRgba(held(rounded[0]), held(rounded[1]), held(rounded[2]), alpha);
    };
    for (size_t k = 0; k < entries; ++k) {
        shade.beyond.push_back(smoothed(tables[0], k));
        shade.rim.push_back(smoothed(tables[1], k));
        shade.middle.push_back({smoothed(tables[2], k), smoothed(tables[3], k)});
    }
    return shade;
}

// `count` segments side by side from `from`, each `narrowest` to `widest`
// pixels wide at the ring's outer edge and a fill a gap in from either
// side, in runs of a few colours (some translucent).
std::vector<StripSegment> stripRun(int count, double from, double narrowest, double widest, const StripRing& ring,
                                   double pixelScale, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pixels(narrowest, widest);
    std::uniform_real_distribution<double> gap(0, 0.45);
    const std::array<QRgb, 4> colors{qRgba(200, 40, 40, 255), qRgba(40, 40, 200, 255), qRgba(60, 100, 20, 140),
                                     qRgba(0, 0, 0, 0)};
    std::vector<StripSegment> run;
    double angle = from;
    for (int i = 0; i < count; ++i) {
        const double sweep = pixels(random) / (ring.fillOuter * pixelScale);
        const double inset = sweep * gap(random);
        run.push_back({angle, angle + sweep, angle + inset, angle + sweep - inset, colors[random() / 3 % (i % 7 ? 2 : 4)]});
        angle += sweep;
    }
    return run;
}
} // namespace

class SegmentStripsTest : public QObject {
    Q_OBJECT

private slots:
    void stripsLookLikeTheSegments_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void stripsLookLikeTheSegments() {
        QFETCH(bool, dark);
        const MapScene scene = narrowRings();
        MapDrawList stripped;
        MapDrawList oneByOne;
        const QImage together = picture(scene, dark, 1, &stripped);
        const QImage alone = picture(scene, dark, 64, &oneByOne);
        // Drawn together: a handful of strips where there were hundreds of shapes.
        QVERIFY(shapes(stripped, MapMark::segmentStrip) > 0);
        QVERIFY(shapes(stripped, MapMark::segmentStrip) < 40);
        QVERIFY(shapes(stripped, MapMark::segmentFill) < 80);
        QVERIFY(shapes(oneByOne, MapMark::segmentFill) > 600);
        QCOMPARE(shapes(oneByOne, MapMark::segmentStrip), 0u);
        const BlockDifference difference = blockDifference(alone, together, 4);
        // Not pixel for pixel: a pixel's square, turned, averages a little
        // more widely than the strip's mean over a pixel along the ring.
        QVERIFY2(difference.largest <= 9 && difference.mean <= 0.5 && std::abs(difference.bias) <= 0.5,
                 qPrintable(QStringLiteral("4×4 blocks differ by up to %1, %2 on average, %3 overall")
                                .arg(difference.largest)
                                .arg(difference.mean)
                                .arg(difference.bias)));
    }

    // Every entry of a strip's four tables is the colour its plain sums
    // give, bit for bit: the tables are worked out side by side, their
    // fills met once for all.
    void tablesAreTheirPlainSums() {
        const StripRing thin{QPointF(200, 200), 150, 190, 0.5, qRgba(0, 0, 0, 60)};
        const StripRing wide{QPointF(200, 200), 150, 190, 1.5, qRgba(10, 10, 10, 255)};
        const StripRing hub{QPointF(30, 30), 0.5, 3, 0.5, qRgba(0, 0, 0, 60)}; // windows wider than a radius
        std::vector<StripSegment> toTheTurn = stripRun(200, turn - 0.02, 0.3, 1.2, thin, 1, 7);
        while (toTheTurn.back().start >= turn) {
            toTheTurn.pop_back();
        }
        toTheTurn.back().end = turn;
        toTheTurn.back().fillStart = std::min(toTheTurn.back().fillStart, turn);
        toTheTurn.back().fillEnd = std::min(toTheTurn.back().fillEnd, turn);
        std::vector<StripSegment> crowdedThenWider = stripRun(300, 2, 0.002, 0.015, thin, 1, 12);
        for (const StripSegment& segment : stripRun(60, crowdedThenWider.back().end, 0.3, 1.5, thin, 1, 13)) {
            crowdedThenWider.push_back(segment);
        }
        const struct {
            const char* name;
            std::vector<StripSegment> run;
            StripRing ring;
            double pixelScale;
        } cases[] = {
            {"thin hairline", stripRun(160, 0.3, 0.3, 2, thin, 1, 1), thin, 1},
            {"thin hairline, at twice the pixels", stripRun(160, 0.3, 0.3, 2, thin, 2, 2), thin, 2},
            {"wide hairline", stripRun(160, 0.3, 0.3, 2, wide, 1, 3), wide, 1},
            {"a hairline wide at more pixels", stripRun(160, 0.3, 0.3, 2, thin, 2.5, 4), thin, 2.5},
            {"one segment", stripRun(1, 1, 0.8, 0.8, thin, 1, 5), thin, 1},
            {"one segment, wide hairline", stripRun(1, 1, 0.8, 0.8, wide, 1, 6), wide, 1},
            {"up to a full turn", toTheTurn, thin, 1},
            {"narrower than a quarter pixel", stripRun(300, 2, 0.02, 0.24, thin, 1, 8), thin, 1},
            {"narrower than a quarter pixel, wide hairline", stripRun(300, 2, 0.02, 0.24, wide, 1, 9), wide, 1},
            {"a hundred in a pixel, then wider", crowdedThenWider, thin, 1},
            {"a ring around the centre", stripRun(20, 0, 0.3, 1, hub, 1, 10), hub, 1},
            {"a run of almost no angle", stripRun(2, 1, 1e-11, 1e-11, thin, 1, 11), thin, 1},
        };
        for (const auto& c : cases) {
            const auto shade = segmentStripShade(c.run, c.ring, c.pixelScale);
            const MapRingShade plain = plainStripShade(c.run, c.ring, c.pixelScale);
            QVERIFY2(!plain.rim.empty(), c.name);
            QVERIFY2(shade->rim.size() == plain.rim.size(), c.name);
            for (size_t k = 0; k < plain.rim.size(); ++k) {
                const QByteArray at = QByteArray(c.name) + ", entry " + QByteArray::number(qulonglong(k));
                QVERIFY2(shade->beyond[k] == plain.beyond[k], at);
                QVERIFY2(shade->rim[k] == plain.rim[k], at);
                QVERIFY2(shade->middle[k] == plain.middle[k], at);
            }
            QVERIFY2(sameTables(*shade, plain), c.name);
        }
    }

    // A wide segment among narrow ones: the same fill in the same place, and
    // every pixel inside it the same.
    void wideSegmentsStayAsTheyWere() {
        const MapScene scene = narrowRings();
        MapDrawList stripped;
        MapDrawList oneByOne;
        const QImage together = picture(scene, false, 1, &stripped);
        const QImage alone = picture(scene, false, 64, &oneByOne);
        auto fills = [](const MapDrawList& list) {
            std::vector<QPolygonF> found;
            for (const MapDrawOp& op : list.ops()) {
                if (op.mark == MapMark::segmentFill) {
                    found.insert(found.end(), op.polygons.begin(), op.polygons.end());
                }
            }
            return found;
        };
        const std::vector<QPolygonF> strippedFills = fills(stripped);
        const QPointF center(side / 2.0, side / 2.0);
        int wide = 0;
        int compared = 0;
        for (size_t i = 12; i < scene.segments.size(); ++i) {
            const SunburstSegment& segment = scene.segments[i];
            if (!isWide(static_cast<int>(i - 12)) || segment.endAngle - segment.startAngle < wideArc / ringOuter / 2) {
                continue;
            }
            ++wide;
            const std::vector<QPolygonF> aloneFills = fills(oneByOne);
            const auto drawn = std::find_if(aloneFills.begin(), aloneFills.end(), [&](const QPolygonF& fill) {
                return fill.containsPoint(pointAt(center, (ringInner + ringOuter) / 2, segment.midAngle()), Qt::OddEvenFill);
            });
            QVERIFY(drawn != aloneFills.end());
            QVERIFY(std::find(strippedFills.begin(), strippedFills.end(), *drawn) != strippedFills.end());
            // Its pixels, but for those within two of its sides, where its
            // neighbours' edges reach.
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const QPointF at(x + 0.5 - center.x(), y + 0.5 - center.y());
                    const double radius = std::hypot(at.x(), at.y());
                    double angle = std::atan2(at.x(), -at.y());
                    angle += angle < 0 ? turn : 0;
                    const double margin = 2 / radius;
                    if (radius > ringInner + 2 && radius < ringOuter - 2 && angle > segment.startAngle + margin &&
                        angle < segment.endAngle - margin) {
                        QCOMPARE(together.pixel(x, y), alone.pixel(x, y));
                        ++compared;
                    }
                }
            }
        }
        QVERIFY(wide > 10);
        QVERIFY(compared > 1000);
    }

    // A scene that looks as the one before draws its strips with the
    // tables kept from it, and the same pixels; a strip that changed is
    // worked out anew.
    void alikeScenesKeepTheirStrips() {
        const MapScene scene = narrowRings();
        auto shades = std::make_shared<StripShades>();
        MapDrawList first;
        MapDrawList again;
        MapDrawList fresh;
        const QImage kept = picture(scene, false, 1, &first, shades);
        QCOMPARE(picture(scene, false, 1, &again, shades), kept);
        QCOMPARE(picture(scene, false, 1, &fresh), kept);
        QVERIFY(!stripShades(first).empty());
        QCOMPARE(stripShades(again), stripShades(first));
        QCOMPARE(shades->size(), stripShades(first).size());

        // One narrow segment of another kind: its strip alone is new.
        MapScene changed = scene;
        const auto narrow = std::find_if(changed.segments.begin() + 12, changed.segments.end(), [](const auto& s) {
            return s.endAngle - s.startAngle < 0.5 / ringOuter;
        });
        QVERIFY(narrow != changed.segments.end());
        narrow->category = narrow->category == allSpaceCategories[0] ? allSpaceCategories[1] : allSpaceCategories[0];
        MapDrawList afterChange;
        MapDrawList changedFresh;
        QCOMPARE(picture(changed, false, 1, &afterChange, shades), picture(changed, false, 1, &changedFresh));
        const std::vector<const MapRingShade*> before = stripShades(first);
        const std::vector<const MapRingShade*> after = stripShades(afterChange);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(std::count(after.begin(), after.end(), nullptr), 0);
        size_t anew = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            anew += after[i] != before[i];
            QVERIFY(sameTables(*after[i], *stripShades(changedFresh)[i]));
        }
        QCOMPARE(anew, 1u);
    }

    // A strip is kept while the paint after the one that drew it lasts, and
    // found only for exactly what its tables were worked out from.
    void stripsAreKeptForThePaintAfter() {
        std::vector<StripSegment> run;
        for (int i = 0; i < 40; ++i) {
            const double start = 0.2 + i * 0.004;
            run.push_back({start, start + 0.004, start + 0.0005, start + 0.0035,
                           i % 2 ? qRgba(200, 40, 40, 255) : qRgba(40, 40, 200, 255)});
        }
        const StripRing ring{QPointF(200, 200), 150, 190, 0.5, qRgba(0, 0, 0, 60)};
        StripShades shades;
        shades.beginPaint();
        const auto kept = shades.shade(run, ring, 1);
        QVERIFY(sameTables(*kept, *segmentStripShade(run, ring, 1)));
        QCOMPARE(shades.shade(run, ring, 1), kept);

        std::vector<StripSegment> recoloured = run;
        recoloured[7].fill = qRgba(40, 200, 40, 255);
        StripRing moved = ring;
        moved.center.rx() += 1e-9; // QPointF's comparison takes it as the same point
        StripRing fainter = ring;
        fainter.hairline = qRgba(0, 0, 0, 59);
        for (const auto& other : {shades.shade(recoloured, ring, 1), shades.shade(run, moved, 1),
                                  shades.shade(run, fainter, 1), shades.shade(run, ring, 1.000001)}) {
            QVERIFY(other != kept);
        }
        QVERIFY(sameTables(*shades.shade(recoloured, ring, 1), *segmentStripShade(recoloured, ring, 1)));

        shades.beginPaint();
        QCOMPARE(shades.shade(run, ring, 1), kept);
        shades.beginPaint();
        QCOMPARE(shades.size(), 1u); // what the paint before drew
        shades.beginPaint();
        QCOMPARE(shades.size(), 0u);
        QVERIFY(shades.shade(run, ring, 1) != kept);
    }

private:
    static QPointF pointAt(QPointF center, double radius, double angle) {
        return {center.x() + radius * std::sin(angle), center.y() - radius * std::cos(angle)};
    }
};

QTEST_MAIN(SegmentStripsTest)
#include "tst_SegmentStrips.moc"
