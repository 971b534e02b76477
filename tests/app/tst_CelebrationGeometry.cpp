// The celebration's and the fly-in's drawings as numbers: the dust's random
// numbers, the broom's way, the odometer's wheels and the fly-in's dots.
#include "core/CelebrationGeometry.h"
#include "core/FlyInGeometry.h"
#include "core/OdometerColumns.h"
#include "core/SplitMix64.h"

#include "base/ByteSize.h"
#include "map/MapMotion.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace dustmere;
using namespace dustmere::app;

namespace {

// The process-wide ByteSize locale for one test, put back afterwards.
class ScopedByteSizeLocale {
public:
    // The old locale is saved in the initialiser list, before the body replaces it, so that order
    // matters. The object must be a named local: a temporary would put the old locale back before
    // the test reads any amount.
    explicit ScopedByteSizeLocale(const char* name) : saved_(ByteSize::locale()) {
        ByteSize::setLocale(FormatLocale::named(name));
    }
    // This also runs when a failing QCOMPARE or QVERIFY returns early from the test, so one
    // failure doesn't leave its locale to the tests after it.
    ~ScopedByteSizeLocale() { ByteSize::setLocale(saved_); }

private:
    FormatLocale saved_;
};

// Sets only the start and the count; everything else in the fly-in keeps its default.
FlyIn flyInFrom(QPointF start, int count) {
    FlyIn flyIn;
    flyIn.start = start;
    flyIn.count = count;
    return flyIn;
}

} // namespace

class CelebrationGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the known first two outputs for seed 0. Each call advances the state, so their order
    // counts, and the draw below needs a fresh generator to see the first output again.
    void splitMixIsTheStandardGenerator() {
        SplitMix64 random(0);
        QCOMPARE(random.next(), 0xE220A8397B1DCDAFULL);
        QCOMPARE(random.next(), 0x6E789E6AA1B965F4ULL);
        // A draw is the next output's top 53 bits over 2^53.
        SplitMix64 fresh(0);
        // The shift by 11 leaves 53 bits, which a double holds exactly. The largest draw is
        // therefore (2^53 - 1) / 2^53, and no rounding can make it 1.
        QCOMPARE(fresh.unit(), static_cast<double>(0xE220A8397B1DCDAFULL >> 11) / 9007199254740992.0);
        SplitMix64 largest(~0ULL);
        for (int i = 0; i < 1000; ++i) {
            const double u = largest.unit();
            QVERIFY(u >= 0 && u < 1);
        }
    }

    void theSeedIsTheIdsFirstEightBytesLittleEndian() {
        // Sixteen different bytes show which ones count and in what order: byte 1 lands lowest and
        // byte 8 highest, while 9 to 16 leave no trace in the seed.
        const Uuid id(std::array<uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        QCOMPARE(celebration::dustSeed(id), 0x0807060504030201ULL);
    }

    void dustLivesUntilOnePointSixSeconds() {
        const QPointF origin(400, 300);
        for (const uint64_t seed : {0ULL, 42ULL, 0x0807060504030201ULL}) {
            // At 1 s only particles that left after 0.2 s are still alive.
            const auto atOne = celebration::dustParticles(seed, 1.0, origin);
            QVERIFY(!atOne.empty());
            QVERIFY(atOne.size() <= 36);
            for (const auto& particle : atOne) {
                // A particle lives 0.8 s from its own delay, so one seen at 1 s must have left
                // after 1 - 0.8 = 0.2 s.
                QVERIFY2(particle.delay > 0.2 && particle.delay < 0.9, qPrintable(QString::number(particle.delay)));
                // Life runs from 1 at departure down to 0. A delay of 0.6 gives 1 - 0.4 / 0.8 =
                // 0.5, hence an opacity of 0.375 and a radius between 0.75 and 2.
                const double life = 1 - (1.0 - particle.delay) / 0.8;
                QCOMPARE(particle.opacity, 0.75 * life);
                QVERIFY(particle.radius >= 1.5 * life - 1e-9 && particle.radius <= 4 * life + 1e-9);
            }
            // The same seed and moment draw the same dust.
            const auto again = celebration::dustParticles(seed, 1.0, origin);
            // Equal sizes, with the check above that the first list holds something, make both
            // front() calls below valid.
            QCOMPARE(again.size(), atOne.size());
            QCOMPARE(again.front().centre, atOne.front().centre);
            // The end is exclusive: at 1.6 itself nothing is left. NaN compares false with every
            // number, so a plain "too late" test would let it through.
            for (const double t : {1.6, 1.7, 3.0, std::numeric_limits<double>::quiet_NaN()}) {
                QVERIFY(celebration::dustParticles(seed, t, origin).empty());
            }
            QVERIFY(celebration::dustParticles(seed, 0.0, origin).empty());
        }
        QVERIFY(celebration::dustParticles(1, 0.7, {}).front().centre !=
                celebration::dustParticles(2, 0.7, {}).front().centre);
    }

    void theBroomRocksAcrossTheWindow() {
        const QSizeF area(1000, 600);
        struct Case {
            double p, degrees, x;
        };
        // The angles fit -18 + 30 sin(3πp): one and a half swings, up to 12 at p = 1/6, down to
        // -48 in the middle, up to 12 again and back to -18. Meanwhile x moves evenly, 150 + 700p.
        for (const Case c : {Case{0, -18, 150}, Case{1.0 / 6, 12, 150 + 700.0 / 6}, Case{0.5, -48, 500},
                             Case{5.0 / 6, 12, 150 + 3500.0 / 6}, Case{1, -18, 850}}) {
            const auto pose = celebration::broomPose(c.p, area);
            QVERIFY2(std::abs(pose.degrees - c.degrees) < 1e-9, qPrintable(QString::number(pose.degrees)));
            QVERIFY(std::abs(pose.centre.x() - c.x) < 1e-9);
            // The height is an arc over 310: no lift at either end and 24 in the middle, where y
            // is 286.
            QVERIFY(std::abs(pose.centre.y() - (310 - 24 * std::sin(M_PI * c.p))) < 1e-9);
        }
        QCOMPARE(celebration::broomPose(0.5, area).centre.y(), 286.0); // the arc's top
        // In mid-sweep the dust rises 48 below the broom's centre: 286 + 48 = 334.
        QCOMPARE(celebration::dustOrigin(0.5, area), QPointF(500, 334));
    }

    void framesFollowTheTimeline() {
        const int64_t freed = 3'200'000'000;
        // The last argument says whether the frame belongs to a moving celebration; the frozen
        // frame further down passes false.
        const auto start = celebration::frameAt(0, freed, true);
        QCOMPARE(start.amount, 0);
        QCOMPARE(start.cardScale, 0.92);
        QCOMPARE(start.broomOpacity, 1.0);
        QCOMPARE(celebration::frameAt(1.6, freed, true).amount, freed);
        // A sixth of a second after 1.1 s the broom is half faded, and by 1.5 s it is gone.
        QCOMPARE(celebration::frameAt(1.1 + 1.0 / 6, freed, true).broomOpacity, 0.5);
        QCOMPARE(celebration::frameAt(1.5, freed, true).broomOpacity, 0.0);
        QCOMPARE(celebration::frameAt(3.1, freed, true).fade, 1.0);
        // The fade starts at 3.1 s and is half done 0.25 s later, which agrees with movesAt
        // turning false at 3.6 s.
        QVERIFY(std::abs(celebration::frameAt(3.35, freed, true).fade - 0.5) < 1e-9);
        QCOMPARE(celebration::frameAt(3.7, freed, true).fade, 0.0);
        // A frozen frame: no broom, no spring, the counter where the time puts it.
        const auto frozen = celebration::frameAt(0.5, freed, false);
        QCOMPARE(frozen.cardScale, 1.0);
        QCOMPARE(frozen.broomOpacity, 0.0);
        // The counter starts at 0.2 s and runs for 1.4 s, so at 0.5 s it is 0.3 / 1.4 of the way.
        // The same span ends at 1.6 s, where the full amount is expected above.
        QCOMPARE(frozen.amount, MapMotion::countUp(freed, 0.3 / 1.4));
        // Reduce motion: the settled card at once.
        const auto settled = celebration::settledFrame(freed);
        QCOMPARE(settled.amount, freed);
        QCOMPARE(settled.fade, 1.0);
        QCOMPARE(settled.cardScale, 1.0);
        QVERIFY(!settled.motion);
        // Frames are asked for only while something moves.
        for (const double t : {0.0, 1.0, 1.59, 3.1, 3.5}) {
            QVERIFY(celebration::movesAt(t));
        }
        for (const double t : {1.6, 2.0, 3.09, 3.6, 10.0}) {
            QVERIFY(!celebration::movesAt(t));
        }
    }

    void theOdometerRollsToTheWrittenAmount() {
        ScopedByteSizeLocale english("en_US");
        const int64_t freed = 3'200'000'000; // "3.2 GB"
        const OdometerColumns end = odometerColumns(freed, freed);
        QCOMPARE(end.positions, (std::vector<double>{3, 2}));
        QCOMPARE(end.decimals, 1);
        // The separator's place is the index of the wheel it stands before: in "3.2" that is wheel
        // 1, the 2.
        QCOMPARE(end.separatorBefore(), 1);
        QCOMPARE(end.separator, std::string("."));
        QCOMPARE(end.unit, std::string("GB"));
        // The wheels come from the final amount, not the current one, so a count starting at 0
        // already has both.
        QCOMPARE(odometerColumns(0, freed).positions, (std::vector<double>{0, 0}));
        const OdometerColumns half = odometerColumns(freed / 2, freed); // 1.6
        // At 1.6 the ones rest on exactly 1 rather than 1.6: only the last wheel rolls all the
        // time, and the others wait for their right neighbour to pass 9.
        QVERIFY(std::abs(half.positions[0] - 1) < 1e-9 && std::abs(half.positions[1] - 6) < 1e-9);
    }

    void aCommaLocaleShowsItsSeparator() {
        ScopedByteSizeLocale german("de_DE");
        const OdometerColumns end = odometerColumns(3'200'000'000, 3'200'000'000);
        QCOMPARE(end.positions, (std::vector<double>{3, 2}));
        QCOMPARE(end.separator, std::string(","));
        QCOMPARE(end.separatorBefore(), 1);
    }

    void theNextWheelRollsInTheLastTenthOfTheOnes() {
        // "20 GB": the tens rest on 1 until the ones pass 9, are half way to 2
        // when the ones show half a 9 over half a 0, and land with the 0.
        const auto at = [](double value) {
            // The text and separator are handed in, so this test needs no locale. Rounding, not
            // truncating, keeps a product such as 19.5 * 1e9 from losing a byte.
            return odometerColumns(static_cast<int64_t>(std::llround(value * 1e9)), 20'000'000'000, "20 GB", ".")
                .positions;
        };
        QCOMPARE(at(18.5)[0], 1.0);
        QVERIFY(std::abs(at(19.0)[0] - 1) < 1e-6);
        QVERIFY(std::abs(at(19.5)[0] - 1.5) < 1e-6);
        QVERIFY(std::abs(at(19.5)[1] - 9.5) < 1e-6);
        // On landing the ones read 0, not 10: the wheel has come round.
        QCOMPARE(at(20), (std::vector<double>{2, 0}));
    }

    void oddAmountsNeverReadPastTheText() {
        ScopedByteSizeLocale english("en_US");
        for (const int64_t freed : {int64_t(0), int64_t(1), int64_t(999), int64_t(1'000'000'000'000'000),
                                    std::numeric_limits<int64_t>::max(), int64_t(-5'000'000)}) {
            const std::string written = ByteSize::string(freed);
            const OdometerColumns columns = odometerColumns(freed, freed);
            // Each wheel stands for a digit of the written amount, so there can't be more wheels
            // than characters.
            QVERIFY2(!columns.positions.empty() && columns.positions.size() <= written.size(), written.c_str());
            for (const double position : columns.positions) {
                // Even the negative amount must give positions from 0 up. Values between 9 and 10
                // are normal: a 9 rolling over to 0.
                QVERIFY(std::isfinite(position) && position >= 0 && position < 11);
            }
        }
        QCOMPARE(odometerColumns(0, 0).unit, std::string("bytes"));
        QCOMPARE(odometerColumns(0, 0).positions, std::vector<double>{0});
        // What does not read as a number, one space and a unit: one 0 and the whole text as the unit.
        for (const char* written : {"abc", "3.2", "1e5 GB", "-3 GB", "3..2 GB", "inf GB", "nan GB", ".5 GB",
                                    "3. GB", "0x10 GB", "99999999999999999999999999 GB", ""}) {
            const OdometerColumns columns = odometerColumns(5, 10, written, ".");
            QVERIFY2(columns.positions == std::vector<double>{0}, written);
            QCOMPARE(columns.unit, std::string(written));
            // -1 means that no separator is drawn.
            QCOMPARE(columns.separatorBefore(), -1);
        }
        // Leading zeros are no wheels of their own.
        QCOMPARE(odometerColumns(1, 1, "007.5 MB", ".").positions.size(), size_t(2));
    }

    void flyInDotsLeaveOneAfterAnother() {
        // The end point is the tray's middle across and 18 below its top: 400 + 100 and 482 + 18.
        // An empty tray therefore gives (0, 18).
        const QRectF tray(400, 482, 200, 100); // the end point: (500, 500)
        const std::vector<FlyIn> twelve{flyInFrom({0, 500}, 12)};
        QCOMPARE(flyin::endPoint(tray), QPointF(500, 500));
        QCOMPARE(flyin::endPoint(QRectF()), QPointF(0, 18));
        // Dots leave 0.05 s apart and fly for 0.75 s: twelve take 11 * 0.05 + 0.75 = 1.3 s, six
        // take 1.0 s.
        QCOMPARE(flyin::lastArrival(twelve), 1.3);
        QCOMPARE(flyin::lastArrival({flyInFrom({0, 0}, 6)}), 1.0);
        // Dot 0 flies from 0 to 0.75 s, dot 11 from 0.55 s to 1.3 s.
        QCOMPARE(flyin::dotsAt(twelve, tray, 0.01).size(), size_t(1));
        QCOMPARE(flyin::dotsAt(twelve, tray, 0.56).size(), size_t(12));
        QCOMPARE(flyin::dotsAt(twelve, tray, 0.76).size(), size_t(11));
        // Dot 10 landed at 1.25 s, so only dot 11 is left.
        QCOMPARE(flyin::dotsAt(twelve, tray, 1.29).size(), size_t(1));
        QVERIFY(flyin::dotsAt(twelve, tray, 1.3).empty());
        QVERIFY(flyin::dotsAt({flyInFrom({0, 0}, 6)}, tray, 1.0).empty());
        // Half way each dot is at the top of its arc: half its lift above the ends.
        for (int i = 0; i < 6; ++i) {
            const double t = 0.05 * i + 0.375;
            const auto dots = flyin::dotsAt(twelve, tray, t);
            const auto& dot = dots[static_cast<size_t>(i)]; // dots 0 … i are all in flight
            // Lifts repeat every three dots. Dot 1 has 115, so half way it is at 500 - 57.5 =
            // 442.5.
            const double lift = std::array{90.0, 115.0, 140.0}[static_cast<size_t>(i % 3)];
            QVERIFY2(std::abs(dot.centre.y() - (500 - lift / 2)) < 1e-6, qPrintable(QString::number(dot.centre.y())));
            QVERIFY(std::abs(dot.centre.x() - 250) < 1e-6);
            QCOMPARE(dot.radius, 3.75);
            // QColor stores its alpha in whole steps, so 0.9 comes back only nearly.
            QVERIFY(std::abs(dot.color.alphaF() - 0.9) < 0.01);
        }
    }

    void badFlyInsDrawNothing() {
        const QRectF tray(0, 0, 100, 100);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // No dots, a negative count, a start that isn't finite and one absurdly far away all draw
        // nothing, and an arrival of 0 leaves nothing to wait for.
        for (const FlyIn& flyIn : {flyInFrom({10, 10}, 0), flyInFrom({10, 10}, -4), flyInFrom({nan, 10}, 6),
                                   flyInFrom({10, inf}, 6), flyInFrom({1e12, 10}, 6)}) {
            QVERIFY(flyin::dotsAt({flyIn}, tray, 0.4).empty());
            QCOMPARE(flyin::lastArrival({flyIn}), 0.0);
        }
        QCOMPARE(flyin::dotCount(flyInFrom({10, 10}, 10'000)), 12);
        // At 0.6 s the last of the twelve has left (0.55 s) and the first has not landed (0.75 s),
        // so the whole capped number shows at once.
        QCOMPARE(flyin::dotsAt({flyInFrom({10, 10}, 10'000)}, tray, 0.6).size(), size_t(12));
        QVERIFY(flyin::dotsAt({flyInFrom({10, 10}, 6)}, QRectF(nan, 0, 10, 10), 0.4).empty());
        QVERIFY(flyin::dotsAt({flyInFrom({10, 10}, 6)}, tray, nan).empty());
    }
};

// Points, rectangles and colours are plain values, so the tests need no QGuiApplication and no
// display.
QTEST_GUILESS_MAIN(CelebrationGeometryTest)
#include "tst_CelebrationGeometry.moc"
