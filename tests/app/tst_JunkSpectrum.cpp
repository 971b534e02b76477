// The Developer Junk header's spectrum and the rows' size gauge: which groups
// get a band and how wide, which of the largest groups the legend names at a
// width, the gauge's fill, and the two views drawing what they are given.
#include "QuickItemSearch.h"
#include "TestHome.h"

#include "devjunk/DeveloperJunkStyle.h"
#include "devjunk/JunkSpectrum.h"
#include "devjunk/JunkSpectrumModel.h"

#include "base/ByteSize.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

using namespace dustmere;
using namespace dustmere::app;
using dustmere::test::findItem;

namespace {

using Group = DeveloperJunkLocation::Group;
using Slice = JunkSpectrum::Slice;

// Makes a section with one item per size; an empty list gives a section without items. The counter
// is shared by all calls, so ids and paths never repeat, and two calls with the same arguments
// give sections that differ only in those.
DeveloperJunkSection section(Group group, std::vector<int64_t> sizes, bool reportOnly = false) {
    static int counter = 0;
    std::vector<DeveloperJunkItem> items;
    for (int64_t size : sizes) {
        items.emplace_back("/home/u/junk/item-" + std::to_string(++counter), size, SafetyLevel::review, "",
                           std::nullopt, reportOnly);
    }
    return DeveloperJunkSection("s" + std::to_string(++counter), "Section", "folder", group, SafetyLevel::review, "",
                                std::nullopt, true, std::move(items), false);
}

// The bands and the gaps between them.
double occupied(const std::vector<double>& widths) {
    // n bands have n - 1 gaps. The empty case is handled apart because size() is unsigned, and 0 -
    // 1 would wrap to a huge number.
    return std::accumulate(widths.begin(), widths.end(), 0.0) +
           JunkSpectrum::bandSpacing * double(widths.empty() ? 0 : widths.size() - 1);
}

} // namespace

// Most tests check the arithmetic of JunkSpectrum and SizeGauge with plain numbers and need no
// view. The last two put the same rules together, first in JunkSpectrumModel and then in QML. A
// slot ending in _data fills the table for the test of the same name, which then runs once for
// each row.
class JunkSpectrumTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts, such as "1.5 GB" and "900 MB", depend on the decimal sign and units of
    // this locale.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void slicesSumEachGroupInGroupOrderAndLeaveEmptyGroupsOut() {
        const std::vector<DeveloperJunkSection> sections{
            section(Group::ai, {500}),
            section(Group::xcode, {100, 50}),
            section(Group::containers, {}),         // no items
            section(Group::simulators, {0}),         // only an empty item
            section(Group::ai, {20}, true),          // report-only items count
            section(Group::projects, {std::numeric_limits<int64_t>::max()}),
            section(Group::projects, {1}),
        };
        // Xcode gives 100 + 50 = 150 and AI 500 + 20 = 520. Projects adds 1 to the largest 64-bit
        // number and must stay there, since wrapping round would make the sum negative. AI comes
        // first in the input but last here, because the result follows the order of the groups.
        QCOMPARE(JunkSpectrum::slices(sections),
                 (std::vector<Slice>{{Group::xcode, 150},
                                     {Group::projects, std::numeric_limits<int64_t>::max()},
                                     {Group::ai, 520}}));
        QVERIFY(JunkSpectrum::slices({}).empty());
        QVERIFY(JunkSpectrum::slices({section(Group::worktrees, {0, 0})}).empty());
    }

    // Each band gets its share of the full width less 2 for the gap, but at least 3. When the
    // minimums push the total over the bar, the widest band gives way.
    void bandsTakeTheirShareLessTheGapAndNeverOverflowTheBar_data() {
        QTest::addColumn<std::vector<int64_t>>("sizes");
        QTest::addColumn<double>("width");
        QTest::addColumn<std::vector<double>>("expected");
        // The whole bar is this group's share, and the 2 comes off even though there is no
        // neighbour: 400 - 2 = 398.
        QTest::newRow("one group: the bar less 2") << std::vector<int64_t>{7'000} << 400.0
                                                   << std::vector<double>{398};
        QTest::newRow("two even groups") << std::vector<int64_t>{500, 500} << 400.0
                                         << std::vector<double>{198, 198};
        // 1 of 1,000: 0.4 − 2 is held at 3; the widest gives up the excess.
        QTest::newRow("a tiny share is 3 wide") << std::vector<int64_t>{999, 1} << 400.0
                                                << std::vector<double>{395, 3};
        // Eight bands at the minimum and seven gaps need 38.
        QTest::newRow("every minimum just fits") << std::vector<int64_t>{1'000'000, 1, 1, 1, 1, 1, 1, 1} << 38.0
                                                 << std::vector<double>{3, 3, 3, 3, 3, 3, 3, 3};
        // Four bands of 3 and three gaps of 2 need 18, more than 15. The gaps are kept and the
        // rest is split evenly whatever the sizes: (15 - 6) / 4 = 2.25.
        QTest::newRow("too narrow for the minimums: shared equally")
            << std::vector<int64_t>{1'000, 1, 1, 1} << 15.0 << std::vector<double>{2.25, 2.25, 2.25, 2.25};
        // The two gaps alone take 4 of the 3 available, so the bands come out as 0 and not as a
        // negative width.
        QTest::newRow("narrower than the gaps") << std::vector<int64_t>{5, 5, 5} << 3.0
                                                << std::vector<double>{0, 0, 0};
        QTest::newRow("no width") << std::vector<int64_t>{5, 5} << 0.0 << std::vector<double>{0, 0};
        // Not a number is treated like no width at all, so it does not spread into the bands.
        QTest::newRow("a width that is not a number")
            << std::vector<int64_t>{5} << std::numeric_limits<double>::quiet_NaN() << std::vector<double>{0};
        QTest::newRow("no groups") << std::vector<int64_t>{} << 400.0 << std::vector<double>{};
    }

    void bandsTakeTheirShareLessTheGapAndNeverOverflowTheBar() {
        QFETCH(std::vector<int64_t>, sizes);
        QFETCH(double, width);
        QFETCH(std::vector<double>, expected);
        std::vector<Slice> slices;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // The groups are taken in order only to make the slices distinct. The expected widths
            // depend on the sizes.
            slices.push_back({DeveloperJunkLocation::allGroups[i], sizes[i]});
        }
        const std::vector<double> widths = JunkSpectrum::bandWidths(slices, width);
        QCOMPARE(widths.size(), expected.size());
        for (size_t i = 0; i < widths.size(); ++i) {
            // The difference is absolute, which also works where the expected width is 0. The
            // tolerance covers rounding in the division and the trimming of the widest band.
            QVERIFY2(std::abs(widths[i] - expected[i]) < 1e-9,
                     qPrintable(QStringLiteral("band %1 is %2, not %3").arg(i).arg(widths[i]).arg(expected[i])));
        }
    }

    void bandsFitEveryWidthAndKeepTheMinimumWhereThereIsRoom() {
        // Seven groups of a few bytes beside one of a terabyte: the widths
        // as given would be 7 × 3 over what the bar has.
        std::vector<Slice> slices{{Group::xcode, int64_t(1) << 40}};
        for (size_t i = 1; i < 8; ++i) {
            // Starts at 1 because the terabyte slice already takes the first place, which makes
            // eight slices in all.
            slices.push_back({DeveloperJunkLocation::allGroups[i], int64_t(i)});
        }
        // Eight bands of 3 and seven gaps of 2 need 38, so 37, 38 and 39 test both sides of that
        // limit, and the others lie well below or above it.
        for (double width : {20.0, 37.0, 38.0, 39.0, 60.0, 123.5, 400.0, 1'600.0}) {
            const std::vector<double> widths = JunkSpectrum::bandWidths(slices, width);
            QVERIFY2(occupied(widths) <= width + 1e-9, qPrintable(QString::number(width)));
            // Below 38 the minimum cannot hold. At 20, for example, the gaps take 14 and leave 6
            // for eight bands, or 0.75 each.
            if (width >= 38) {
                for (double band : widths) {
                    QVERIFY2(band >= JunkSpectrum::minimumBandWidth - 1e-9, qPrintable(QString::number(width)));
                }
            }
        }
    }

    void theLegendNamesTheLargestFourAtMostAndKeepsGroupOrderOnTies() {
        // Three groups tie at 10 with two places left after 90 and 40. Xcode and Simulators come
        // earlier in the order and get them, so AI drops out along with Projects at 5.
        const std::vector<Slice> slices{{Group::xcode, 10},    {Group::simulators, 10}, {Group::packageCaches, 40},
                                        {Group::projects, 5},  {Group::worktrees, 90},  {Group::ai, 10}};
        QCOMPARE(JunkSpectrum::legendSlices(slices),
                 (std::vector<Slice>{{Group::worktrees, 90},
                                     {Group::packageCaches, 40},
                                     {Group::xcode, 10},
                                     {Group::simulators, 10}}));
        QVERIFY(JunkSpectrum::legendSlices({}).empty());
    }

    void theLegendShowsTheMostEntriesThatFit_data() {
        QTest::addColumn<std::vector<double>>("entries");
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("count");
        const std::vector<double> four{100, 80, 60, 40};
        // Four need 280 + 3 × 10 = 310; three 240 + 20 = 260; two 180 + 10 = 190.
        QTest::newRow("all four") << four << 310.0 << 4;
        // One less than the 310 that four entries need, so the last entry goes. The rows at 259
        // and 189 test the next two limits in the same way.
        QTest::newRow("three") << four << 309.0 << 3;
        QTest::newRow("two") << four << 259.0 << 2;
        QTest::newRow("one") << four << 189.0 << 1;
        QTest::newRow("one even when it does not fit") << four << 20.0 << 1;
        // Five entries would need only 5 × 10 + 4 × 10 = 90 of the 1,000, so it is the cap and not
        // the space that stops at four.
        QTest::newRow("never more than four") << std::vector<double>{10, 10, 10, 10, 10} << 1'000.0 << 4;
        QTest::newRow("none without entries") << std::vector<double>{} << 1'000.0 << 0;
    }

    void theLegendShowsTheMostEntriesThatFit() {
        QFETCH(std::vector<double>, entries);
        QFETCH(double, available);
        QFETCH(int, count);
        // The entry widths are passed in as numbers, so the result does not depend on a font.
        QCOMPARE(JunkSpectrum::legendCount(available, entries), count);
    }

    void groupsHaveTheirTitlesAndColours() {
        QCOMPARE(JunkSpectrum::groupTitle(Group::projects), QStringLiteral("Project Builds & Dependencies"));
        QCOMPARE(JunkSpectrum::groupColor(Group::xcode), QColor(QStringLiteral("#7B6CF6")));
        QCOMPARE(JunkSpectrum::groupColor(Group::containers), QColor(QStringLiteral("#8A93A6")));
        QCOMPARE(DeveloperJunkStyle::groupColor(QStringLiteral("ai")), QColor(QStringLiteral("#E46FA8")));
        // A name that matches no group gives grey instead of an invalid colour.
        QCOMPARE(DeveloperJunkStyle::groupColor(QStringLiteral("elsewhere")), QColor(Qt::gray));
        QCOMPARE(DeveloperJunkStyle::groupTitle(QStringLiteral("toolchains")), QStringLiteral("Toolchains & SDKs"));
        // 1,500,000,000 bytes read as 1.5 GB, so the units are powers of 1,000. The tooltip uses
        // the group's full title with a colon, while the legend text below has none.
        QCOMPARE(JunkSpectrum::bandTooltip({Group::ai, 1'500'000'000}), QStringLiteral("AI Models & Caches: 1.5 GB"));
        QCOMPARE(JunkSpectrum::legendText({Group::xcode, 2'000'000}), QStringLiteral("Xcode 2 MB"));
    }

    // On a track of 90, a quarter is 22.5. One hundredth would be 0.9 and is raised to 2, and 1.3
    // would be 117 and is held at 90. A fraction that is not a number falls to the minimum, while
    // an infinite one fills the track.
    void theGaugeFillsItsShareAndNeverLessThanTwo_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("fill");
        QTest::newRow("none") << 0.0 << 2.0;
        QTest::newRow("a sliver") << 0.01 << 2.0;
        QTest::newRow("a quarter") << 0.25 << 22.5;
        QTest::newRow("all") << 1.0 << 90.0;
        QTest::newRow("more than all") << 1.3 << 90.0;
        QTest::newRow("negative") << -0.5 << 2.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 90.0;
    }

    void theGaugeFillsItsShareAndNeverLessThanTwo() {
        QFETCH(double, fraction);
        QFETCH(double, fill);
        QCOMPARE(SizeGauge::fillWidth(fraction, 90), fill);
    }

    void theGaugeTrackIsStrongerUnderIncreasedContrast() {
        // The contrast setting is an argument, so both cases can be checked whatever the desktop
        // is set to.
        QCOMPARE(SizeGauge::trackOpacity(false), 0.15);
        QCOMPARE(SizeGauge::trackOpacity(true), 0.35);
    }

    void theModelNamesWhatFitsItsWidth() {
        JunkSpectrumModel model;
        QSignalSpy changes(&model, &JunkSpectrumModel::layoutChanged);
        model.setSections({section(Group::xcode, {4'000'000'000}), section(Group::projects, {2'000'000'000}),
                           section(Group::ai, {900'000'000}), section(Group::packageCaches, {600'000'000}),
                           section(Group::containers, {300'000'000})});
        QCOMPARE(changes.count(), 1);
        // These sections have new ids but the same sums per group. The model compares what it
        // would draw, not the sections themselves.
        model.setSections({section(Group::xcode, {4'000'000'000}), section(Group::projects, {2'000'000'000}),
                           section(Group::ai, {900'000'000}), section(Group::packageCaches, {600'000'000}),
                           section(Group::containers, {300'000'000})});
        QCOMPARE(changes.count(), 1); // the same slices: nothing to redraw

        const std::vector<Slice> largest = JunkSpectrum::legendSlices(model.slices());
        // Four entries have three gaps between them. The text widths come from the model, so the
        // limit is worked out here and holds for whatever font is in use.
        double four = 3 * JunkSpectrum::legendSpacing;
        for (const Slice& slice : largest) {
            four += model.legendEntryWidth(slice);
        }
        model.setWidth(four);
        QCOMPARE(model.legend().size(), 4);
        // Only the legend is capped at four; the bar still draws a band for each of the five
        // groups.
        QCOMPARE(model.bands().size(), 5);
        // One unit short of an exact fit is enough to lose the fourth entry.
        model.setWidth(four - 1);
        QCOMPARE(model.legend().size(), 3);
        QCOMPARE(model.legend().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Xcode 4 GB"));
        // The label lists the three entries the legend shows at this width and leaves out the two
        // groups it does not name.
        QCOMPARE(model.accessibleLabel(),
                 QStringLiteral("Xcode 4 GB, Project Builds & Dependencies 2 GB, AI Models & Caches 900 MB"));
        // Too narrow for even one entry, but the largest group is still named.
        model.setWidth(10);
        QCOMPARE(model.legend().size(), 1);

        // Empty input has to clear what was shown before, including the label, at a width that has
        // not changed.
        model.setSections({});
        QVERIFY(model.bands().isEmpty());
        QVERIFY(model.legend().isEmpty());
        QCOMPARE(model.accessibleLabel(), QString());
    }

    void theViewsDrawWhatTheyAreGiven() {
        JunkSpectrumModel model;
        // At a width of 400 the share of 1 byte in 9,001 is far below the minimum, so its band is
        // 3 wide. The other gets what is left after the gap: 400 - 2 - 3 = 395.
        model.setSections({section(Group::xcode, {9'000}), section(Group::ai, {1})});
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dustmere
Item {
    id: root
    required property JunkSpectrumModel spectrum
    width: 500; height: 100
    JunkSpectrum { objectName: "spectrum"; width: 400; model: root.spectrum }
    SizeGauge { objectName: "gauge"; y: 50; width: 90; height: 6; fraction: 1.3; color: "red" }
    SizeGauge { objectName: "empty"; y: 60; width: 90; height: 6; fraction: NaN }
})",
                          QUrl(QStringLiteral("qrc:/test/JunkSpectrum.qml")));
        // The items are created without a window, as only their sizes and names are checked. The
        // root is declared after the model and the engine, so it is destroyed before both.
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{QStringLiteral("spectrum"), QVariant::fromValue(&model)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        // The test never sets the model's width. The 400 comes from the view, which passes on its
        // own width and not the 500 of the item around it.
        QCOMPARE(model.width(), 400.0);
        QCOMPARE(findItem(root.get(), QStringLiteral("band-xcode"))->width(), 395.0);
        QCOMPARE(findItem(root.get(), QStringLiteral("band-ai"))->width(), 3.0);
        QVERIFY(findItem(root.get(), QStringLiteral("legend-ai")));
        // Both gauges have a child named "fill", so each search starts inside its own gauge. The
        // fraction of 1.3 is held at the full 90.
        QCOMPARE(findItem(findItem(root.get(), QStringLiteral("gauge")), QStringLiteral("fill"))->width(), 90.0);
        QCOMPARE(findItem(findItem(root.get(), QStringLiteral("empty")), QStringLiteral("fill"))->width(), 2.0);
    }
};

// The test home is created first and destroyed last, so the application and the test live entirely
// within it.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home; // before Qt reads any setting or path
    QGuiApplication application(argc, argv);
    JunkSpectrumTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_JunkSpectrum.moc"
