// The shared colours, colour helpers, safety labels, shape paths and the two
// small views every screen uses: DMTag and CapacityBar.
#include "core/AppColors.h"
#include "core/CapacityGauge.h"
#include "core/PopoverShape.h"
#include "core/SafetyBadge.h"
#include "core/ShapePaths.h"

#include "base/ByteSize.h"

#include "KorvelThemeColor.h"

#include "TestHome.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Checks the shared look by calling the colour, label, path and gauge code directly with
// worked-out values, and by building DMTag and CapacityBar from QML text. The direct tests need no
// engine; the view tests create their own, load a snippet and read its named child items. The
// plugin imports link in the QML modules those snippets import. One setup step fixes the number
// format before the tests run, and otherwise they share no state.
Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

using namespace dustmere;
using namespace dustmere::app;

namespace {

QColor rgba(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Components equal to within a 16-bit channel's rounding.
bool near(const QColor& actual, const QColor& expected) {
    // Both sides go to RGB first, so a colour held as HSV can be compared with one built from RGB
    // components.
    const QColor a = actual.toRgb();
    const QColor e = expected.toRgb();
    // 0.0005 is many 16-bit steps but far less than one 8-bit step (about 0.0039), so a colour
    // that is off by a single 8-bit level still fails.
    const double tolerance = 1.0 / 2000;
    return std::abs(a.redF() - e.redF()) < tolerance && std::abs(a.greenF() - e.greenF()) < tolerance &&
           std::abs(a.blueF() - e.blueF()) < tolerance && std::abs(a.alphaF() - e.alphaF()) < tolerance;
}

QColor towardsWhite(const QColor& color, double t) {
    return rgba(color.redF() + (1 - color.redF()) * t, color.greenF() + (1 - color.greenF()) * t,
                color.blueF() + (1 - color.blueF()) * t);
}

// The caller owns the item, and the engine must outlive it: declare the engine first, so that it
// is destroyed last. The result is null when the snippet does not compile or its root is not a
// QQuickItem, so callers check it before use.
std::unique_ptr<QQuickItem> load(QQmlEngine& engine, const QByteArray& body) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The body is one root object; the imports are put in front of it here. create() follows
    // without waiting for the component to load, so everything the snippet imports has to be
    // available locally.
    component.setData("import QtQuick\nimport KorvelUI\nimport Dustmere\n" + body, QUrl(QStringLiteral("qrc:/test/View.qml")));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (!item) {
        qWarning().noquote() << component.errorString();
    }
    return item;
}

// Searches the whole tree below root by objectName and gives null when nothing matches. The tests
// use the result unchecked, so renaming an objectName inside a view crashes them rather than
// failing a comparison.
template <typename T = QQuickItem> T* child(QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class SharedLookTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes are worded by locale, decimal separator included; without this the "12.3 GB" expected
    // further down would depend on the machine.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    void sharedColoursHaveTheirValues() {
        QCOMPARE(AppColors::green(), QColor(0x2F, 0xCB, 0x6E));
        QCOMPARE(AppColors::amber(), QColor(0xF2, 0xB5, 0x44));
        QCOMPARE(AppColors::red(), QColor(0xE5, 0x67, 0x5B));
        QCOMPARE(AppColors::darkGreen(), QColor(0x0E, 0x7A, 0x3C));
        QCOMPARE(AppColors::accent().light, QColor(0x8A, 0xE3, 0x6E));
        QCOMPARE(AppColors::accent().dark, QColor(0x17, 0xA6, 0x53));
        QCOMPARE(AppColors::mapSafeColor(), AppColors::green());
        QCOMPARE(AppColors::mapHeatColor(), QColor(0xFF, 0x5A, 0x36));
        QCOMPARE(AppColors::mapNeutralColor(), QColor(0x8E, 0x8E, 0x93));
    }

    void mixGoesFromTheFirstColourToTheSecond() {
        const QColor from = rgba(0.2, 0.4, 0.6, 1);
        const QColor to = rgba(1, 1, 1, 0);
        // Amounts outside 0 to 1 are held at the nearer end: -1 gives the first colour and 2 the
        // second.
        QVERIFY(near(mix(from, to, -1), from));
        QVERIFY(near(mix(from, to, 0), from));
        QVERIFY(near(mix(from, to, 2), to));
        // A quarter of the way: red 0.2 + 0.8 * 0.25 = 0.4, green 0.4 + 0.6 * 0.25 = 0.55, blue
        // 0.6 + 0.4 * 0.25 = 0.7, alpha 1 - 0.25 = 0.75.
        QVERIFY(near(mix(from, to, 0.25), rgba(0.4, 0.55, 0.7, 0.75))); // alpha mixes too
        // NaN fails every comparison, so an ordinary clamp can let it through; it has to count as
        // 0.
        QVERIFY(near(mix(from, to, std::numeric_limits<double>::quiet_NaN()), from));
        QVERIFY(near(mix(QColor(), rgba(1, 1, 1), 0), rgba(0.5, 0.5, 0.5))); // not a colour: grey
        // Hue 120 at full saturation and value is pure green, so an HSV input must be converted
        // before its channels are mixed.
        QVERIFY(near(mix(QColor::fromHsv(120, 255, 255), rgba(0, 0, 0), 0), rgba(0, 1, 0)));
    }

    void categoryColoursLightenWithDepth() {
        const QColor purple(0x7B, 0x6C, 0xF6);
        QCOMPARE(categoryColor(0, SpaceCategory::developer), purple);
        // A depth below zero counts as the top level.
        QCOMPARE(categoryColor(-3, SpaceCategory::developer), purple);
        // Tinted, not almost white: the palette colour moved 11 % towards white.
        QVERIFY(near(categoryColor(1, SpaceCategory::developer), towardsWhite(purple, 0.11)));
        QVERIFY(near(categoryColor(2, SpaceCategory::media), towardsWhite(QColor(0xF2, 0x8A, 0x4B), 0.22)));
        // Each level adds 0.11, which would make 0.44 at depth 4; the tint stops at 0.42, and
        // depth 40 gets the same. Deep levels therefore keep a visible hue.
        QVERIFY(near(categoryColor(4, SpaceCategory::apps), towardsWhite(QColor(0x3D, 0x9B, 0xEB), 0.42)));
        QVERIFY(near(categoryColor(40, SpaceCategory::system), towardsWhite(QColor(0x8A, 0x93, 0xA6), 0.42)));
        QCOMPARE(categoryColor(0, SpaceCategory::other), QColor(0xC8, 0xB0, 0x7E));
        AppColors colors;
        QCOMPARE(colors.categoryColorNamed(0, QStringLiteral("apps")), QColor(0x3D, 0x9B, 0xEB));
        // An unknown category name falls back to the colour of "other".
        QCOMPARE(colors.categoryColorNamed(0, QStringLiteral("nonsense")), QColor(0xC8, 0xB0, 0x7E));
    }

    void contrastingTextColourFollowsLuminance() {
        const QColor darkText = rgba(0, 0, 0, 0.8);
        QVERIFY(near(contrastingTextColor(Qt::white), darkText));
        QVERIFY(near(contrastingTextColor(AppColors::amber()), darkText));
        QCOMPARE(contrastingTextColor(AppColors::deepGreen()), QColor(Qt::white));
        QCOMPARE(contrastingTextColor(AppColors::palette(SpaceCategory::developer)), QColor(Qt::white));
        // An invalid colour still gets a usable text colour, white.
        QCOMPARE(contrastingTextColor(QColor()), QColor(Qt::white));
    }

    void tagWordsStayLegibleOnLightAndDarkPages() {
        // The extremes of the contrast formula: (1 + 0.05) / (0 + 0.05) = 21.
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(legibleOn(Qt::black, Qt::white), QColor(Qt::black)); // already legible: unchanged
        using korvel::KorvelThemeColor;
        for (bool dark : {false, true}) {
            const QColor page = KorvelThemeColor::systemColor(KorvelThemeColor::Token::background, dark, false);
            // None of these hues lies near red, where the hue wraps from 1 to 0, so the plain
            // difference taken below is enough to compare them.
            for (const QColor& color : {AppColors::amber(), AppColors::paleGreen(), AppColors::green(),
                                        AppColors::palette(SpaceCategory::other), AppColors::accent().dark}) {
                // The words stand on the capsule, not on the bare page, so contrast is measured
                // against the page with 16 % of the colour mixed in. This is the same share that
                // tagWash gives as alpha.
                const QColor capsule = mix(page, color, 0.16);
                const QColor words = AppColors::tagForeground(color, page);
                // 4.5 is the usual WCAG minimum for normal-sized text. The message names the
                // colour and page, since one line serves all ten combinations.
                QVERIFY2(contrastRatio(words, capsule) >= 4.5, qPrintable(color.name() + (dark ? " dark" : " light")));
                // Still the same colour, only deeper or lighter.
                QVERIFY(std::abs(words.hsvHueF() - color.hsvHueF()) < 0.02);
            }
        }
        // Where the colour reads as it is, it stays.
        const QColor darkPage = KorvelThemeColor::systemColor(KorvelThemeColor::Token::background, true, false);
        QCOMPARE(AppColors::tagForeground(AppColors::amber(), darkPage), AppColors::amber());
        QVERIFY(near(AppColors::tagWash(AppColors::red()), rgba(AppColors::red().redF(), AppColors::red().greenF(),
                                                              AppColors::red().blueF(), 0.16)));
        QVERIFY(near(AppColors::capacityTrack(Qt::black), rgba(0, 0, 0, 0.18)));
    }

    void safetyLabels() {
        struct Row {
            SafetyLevel level;
            const char* title;
            const char* symbol;
            QColor color;
            const char* help;
        };
        const Row rows[] = {
            {SafetyLevel::safe, "Safe", "checkmark.seal.fill", AppColors::green(), "Safe to sweep: apps recreate it."},
            {SafetyLevel::regenerates, "Regenerates", "arrow.triangle.2.circlepath", AppColors::paleGreen(),
             "Rebuilds itself, at the cost of time or bandwidth."},
            {SafetyLevel::review, "Review", "eye.fill", AppColors::amber(), "Have a look before you trash it."},
            {SafetyLevel::risky, "Keep", "hand.raised.fill", AppColors::red(), "App or personal data: reveal only."},
        };
        SafetyLabels labels;
        // Each level is looked up twice, by enum value and by its toString name, so the two routes
        // cannot drift apart. fromLatin1 gets only a pointer here and reads up to the terminating
        // zero.
        for (const Row& row : rows) {
            const SafetyBadge expected{row.title, row.symbol, row.color};
            QCOMPARE(SafetyBadge::of(row.level), expected);
            QCOMPARE(SafetyBadge::helpText(row.level), QString::fromUtf8(row.help));
            QCOMPARE(labels.badge(QString::fromLatin1(toString(row.level).data())), expected);
        }
        // A name that is not recognised gets the most cautious label, so that unknown data is
        // never shown as fit to sweep.
        QCOMPARE(labels.badge(QStringLiteral("unknown")).title, QStringLiteral("Keep"));
    }

    void polygonPaths() {
        QVERIFY(polygonPath({}).isEmpty());
        const std::vector<QPointF> one{{3, 4}};
        const QPainterPath dot = polygonPath(one);
        // A single point gives just the opening move, with no line and no closing element.
        QCOMPARE(dot.elementCount(), 1);
        QCOMPARE(dot.currentPosition(), QPointF(3, 4));
        const std::vector<QPointF> triangle{{0, 0}, {10, 0}, {0, 10}};
        const QPainterPath path = polygonPath(triangle);
        QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
        QCOMPARE(QPointF(path.elementAt(2)), QPointF(0, 10));
        // Closing the path draws a line back to the start, which leaves the current position at
        // the first corner.
        QCOMPARE(path.currentPosition(), QPointF(0, 0)); // closed
        QVERIFY(path.contains(QPointF(2, 2)));
    }

    // One outline for panel and arrow: the arrow's fill, hairline and shadow
    // are the panel's. Its tip keeps clear of the rounded corners.
    void popoverOutlineTakesInItsArrow() {
        const QSizeF size(200, 108); // a panel of 100 and an arrow of 8
        struct Case {
            Qt::Edge edge;
            double arrowX;
            double tipX; // where the tip lands
        } cases[] = {{Qt::TopEdge, 100, 100}, {Qt::BottomEdge, 100, 100},
                     {Qt::TopEdge, 0, 18}, {Qt::BottomEdge, 500, 182}};
        // The tip follows arrowX but stays 18, the sum of the last two arguments 8 and 10, from
        // either side: 0 becomes 18, and 500 becomes 200 - 18 = 182. A width of 30 cannot hold 18
        // on both sides, so the last check expects no arrow.
        for (const Case& c : cases) {
            const QPainterPath path = PopoverShape::outline(size, c.edge, c.arrowX, 8, 10);
            const bool top = c.edge == Qt::TopEdge;
            // 1.5 in from the tip the arrow is narrower than 6 to each side; at 4, halfway down
            // its height, it must already reach 3 to each side.
            const double nearTip = top ? 1.5 : size.height() - 1.5;
            const double inBand = top ? 4 : size.height() - 4;
            QVERIFY(path.contains(QPointF(c.tipX, nearTip)));
            QVERIFY(!path.contains(QPointF(c.tipX - 6, nearTip)) && !path.contains(QPointF(c.tipX + 6, nearTip)));
            QVERIFY(path.contains(QPointF(c.tipX - 3, inBand)) && path.contains(QPointF(c.tipX + 3, inBand)));
            QVERIFY(!path.contains(QPointF(c.tipX + 30, inBand))); // beside the arrow, above or below the panel
            // 9 lies just past the arrow's height of 8, so this point is inside the panel: arrow
            // and panel meet without a gap.
            QVERIFY(path.contains(QPointF(c.tipX, top ? 9 : size.height() - 9)));
            QCOMPARE(path.boundingRect(), QRectF(QPointF(0, 0), size));
        }
        // Too narrow for an arrow between the corners: the panel alone.
        QCOMPARE(PopoverShape::outline(QSizeF(30, 108), Qt::TopEdge, 15, 8, 10).boundingRect(), QRectF(0, 8, 30, 100));
    }

    void diagonalStripes() {
        // Lines from x = minX − height, 6 apart, while x < maxX.
        const QPainterPath stripes = diagonalStripesPath(QRectF(0, 0, 10, 20), 6);
        // Starts at -20, -14, -8, -2 and 4; the next, 10, is not below maxX. Each of the five
        // lines is a move and a line, so two elements.
        QCOMPARE(stripes.elementCount(), 2 * 5);
        QCOMPARE(QPointF(stripes.elementAt(0)), QPointF(-20, 20));
        QCOMPARE(QPointF(stripes.elementAt(1)), QPointF(0, 0)); // the first ends at the top-left corner
        QCOMPARE(QPointF(stripes.elementAt(8)), QPointF(4, 20));
        // Each stripe rises at 45 degrees, so it runs as far sideways as the area is high: from x
        // = 4 to 4 + 20 = 24, beyond the right edge.
        QCOMPARE(QPointF(stripes.elementAt(9)), QPointF(24, 0));
        QVERIFY(diagonalStripesPath(QRectF(5, 5, 1, 50), 6).elementCount() >= 2); // narrower than high
        // Spacings that would never end give nothing.
        for (double spacing : {0.0, -6.0, std::numeric_limits<double>::quiet_NaN()}) {
            // A step of 0 stays in place, a negative one moves away from maxX, and NaN makes every
            // comparison false.
            QVERIFY(diagonalStripesPath(QRectF(0, 0, 10, 20), spacing).isEmpty());
        }
        QVERIFY(diagonalStripesPath(QRectF(0, 0, std::numeric_limits<double>::infinity(), 20), 6).isEmpty());
        // Far from the origin a step of 6 is below the coordinates' precision.
        const int far = diagonalStripesPath(QRectF(1e17, 0, 100, 20), 6).elementCount();
        // Doubles near 1e17 are 16 apart, so adding 6 to a running x would leave it unchanged and
        // never reach the end. The number of lines has to come from the extent, (100 + 20) / 6 =
        // 20, with two either way for rounding.
        QVERIFY(far >= 2 * 18 && far <= 2 * 22);
    }

    void capacityGaugeLevels_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("color");
        // With no total the fraction is 0, not the NaN that 0 / 0 would give.
        QTest::newRow("no total") << 0.0 << 0.0 << 0.0 << AppColors::accent().dark;
        QTest::newRow("normal") << 1000e9 << 400e9 << 0.6 << AppColors::accent().dark;
        QTest::newRow("low") << 1000e9 << 100e9 << 0.9 << AppColors::amber();
        QTest::newRow("critical") << 1000e9 << 4e9 << 0.996 << AppColors::red();
        // A negative total and a NaN available both count as nothing, so neither reaches the
        // colour or the fraction.
        QTest::newRow("negative and not numbers")
            << -5.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << AppColors::accent().dark;
        // (100 - 500) / 100 would be -4; the used fraction is held at 0.
        QTest::newRow("more available than total") << 100e9 << 500e9 << 0.0 << AppColors::accent().dark;
    }
    void capacityGaugeLevels() {
        QFETCH(double, total);
        QFETCH(double, available);
        QFETCH(double, fraction);
        QFETCH(QColor, color);
        CapacityGauge gauge;
        gauge.setTotal(total);
        gauge.setAvailable(available);
        QCOMPARE(gauge.levelColor(), color);
        // The division may be off in the last binary digits, so the fraction gets a tolerance
        // while the colour must match exactly.
        QVERIFY(std::abs(gauge.usedFraction() - fraction) < 1e-9);
    }

    void capacityGaugeSpeaksAndNotifies() {
        CapacityGauge gauge;
        QSignalSpy changes(&gauge, &CapacityGauge::usageChanged);
        gauge.setTotal(500e9);
        gauge.setAvailable(12.3e9);
        gauge.setAvailable(12.3e9); // unchanged: no signal
        // One signal for each of the two real changes; setting an equal value again must stay
        // silent.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(gauge.accessibleText(), QStringLiteral("12.3 GB free of 500 GB"));
    }

    // The views

    void tagWithAndWithoutSymbol() {
        QQmlEngine engine;
        auto plain = load(engine, "DMTag { text: \"Review\"; color: AppColors.amber }");
        auto symbol = load(engine, "DMTag { text: \"Review\"; symbol: \"eye.fill\"; color: AppColors.amber }");
        QVERIFY(plain && symbol);
        // The symbol item exists even in a tag without one and is merely hidden, which is why it
        // can be looked up here.
        QVERIFY(!child(plain.get(), "symbol")->isVisible());
        QVERIFY(child(symbol.get(), "symbol")->isVisible());
        auto* label = child(plain.get(), "label");
        QCOMPARE(label->property("text").toString(), QStringLiteral("Review"));
        const QColor page = korvel::KorvelThemeColor::systemColor(korvel::KorvelThemeColor::Token::background, false, false);
        // Compared as #AARRGGBB text, so at 8 bits a channel; finer differences between the two
        // colours do not count. The expected colour is the one for the light page.
        QCOMPARE(label->property("color").value<QColor>().name(QColor::HexArgb),
                 AppColors::tagForeground(AppColors::amber(), page).name(QColor::HexArgb));
        QCOMPARE(child(symbol.get(), "symbol")->property("color"), child(symbol.get(), "label")->property("color"));
        // 12 across and 4 down are the capsule's whole padding around the words, both sides
        // together.
        QCOMPARE(plain->implicitWidth(), label->implicitWidth() + 12);
        QCOMPARE(plain->implicitHeight(), label->implicitHeight() + 4);
        QVERIFY(symbol->implicitWidth() > plain->implicitWidth());
        const QColor wash = child(plain.get(), "capsule")->property("color").value<QColor>();
        // The capsule carries the translucent wash itself, not a colour already mixed with the
        // page, so it tints whatever lies behind it.
        QVERIFY(near(wash, rgba(AppColors::amber().redF(), AppColors::amber().greenF(), AppColors::amber().blueF(), 0.16)));
        // A radius of half the height makes the ends half circles.
        QCOMPARE(child(plain.get(), "capsule")->property("radius").toDouble(), plain->height() / 2);
    }

    void capacityBarFill() {
        QQmlEngine engine;
        auto bar = load(engine, "CapacityBar { width: 200; height: 4 }");
        QVERIFY(bar);
        auto* fill = child(bar.get(), "fill");
        // Nothing is used, yet the fill keeps a width equal to the bar's height of 4.
        QCOMPARE(fill->width(), 4.0); // no total: a round dot
        QCOMPARE(fill->property("color").value<QColor>(), AppColors::accent().dark);
        QCOMPARE(child(bar.get(), "track")->width(), 200.0);

        bar->setProperty("total", 1000e9);
        bar->setProperty("available", 500e9);
        // Half used: 200 * 0.5 = 100. The width is read straight after the properties are set,
        // without running the event loop, so the fill has to follow its bindings at once; an
        // animated width would fail here.
        QCOMPARE(fill->width(), 100.0);
        QCOMPARE(fill->property("color").value<QColor>(), AppColors::accent().dark);
        bar->setProperty("available", 100e9);
        QCOMPARE(fill->property("color").value<QColor>(), AppColors::amber());
        bar->setProperty("available", 4e9);
        QCOMPARE(fill->property("color").value<QColor>(), AppColors::red());
        // Used is 0.1 of 1000, so the plain width would be 200 * 0.0001 = 0.02; the minimum of 4
        // applies again.
        bar->setProperty("available", 999.9e9); // almost empty: still a dot
        QCOMPARE(fill->width(), 4.0);
    }
};

int main(int argc, char* argv[]) {
    // Made before the application object and, being declared first, destroyed after it.
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    SharedLookTest test;
    // The exit code is the number of failed tests, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SharedLook.moc"
