// The design module's value tables: type scale, themes, colour tokens,
// accents, SoftGlass tokens, hairlines, springs and symbols.
#include "KorvelAccent.h"
#include "KorvelCheckPopState.h"
#include "KorvelDigitCellModel.h"
#include "KorvelFlat.h"
#include "KorvelSymbol.h"
#include "KorvelTheme.h"
#include "KorvelThemeCatalog.h"
#include "KorvelThemeColor.h"
#include "KorvelType.h"
#include "SoftButtonStyle.h"
#include "SoftGlass.h"
#include "SoftSegmentedStyle.h"

#include "TestHome.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace korvel;
using Style = KorvelType::Style;
using Token = KorvelThemeColor::Token;

namespace {

// NaN makes every ordered comparison false and is unequal even to itself, so the tests feed it to
// the calculations to check that bad input ends in a defined result.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// QColor keeps its RGB channels as 16-bit integers, one step being about 0.000015, so a tolerance
// of 1e-6 asks for the same stored channel value. Opacity gets the looser 1e-3. That still tells
// 0.11 from 0.12, and it rejects an opacity rounded to 8 bits whose error exceeds 0.001.
bool sameColor(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) < 1e-6 && std::abs(a.greenF() - b.greenF()) < 1e-6
        && std::abs(a.blueF() - b.blueF()) < 1e-6 && std::abs(a.alphaF() - b.alphaF()) < 1e-3;
}

// Lets the tables give colours as hex literals. The opacity is a separate argument, so 0x1D1D1F at
// 0.1 is written rgb(0x1D1D1F, 0.1).
QColor rgb(KorvelRGB value, double opacity = 1) { return colorFromRGB(value, opacity); }

} // namespace

// Qt Test runs the private slots in declaration order on one instance. A slot named X_data fills a
// table and X then runs once per row, reading columns by name with QFETCH or comparing against
// them with QTEST. A failed QVERIFY or QCOMPARE returns from the slot at once, so early checks
// guard the later lines that depend on them. Because the class has Q_OBJECT and lives in a .cpp,
// the moc output is included at the bottom.
class KorvelValuesTest : public QObject {
    Q_OBJECT

private slots:
    // Type scale

    void typeStyles_data() {
        // Values are streamed in the order the columns are declared, and their types must match
        // too. That is why the sizes read 32.0: a plain 32 is an int and would trip Qt's type
        // check for a double column.
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("design");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<double>("tracking");
        QTest::addColumn<bool>("tabular");
        // Tracking tightens with size: the five negative values belong to display, largeTitle,
        // title, title2 and numeral, all 17 or larger.
        QTest::newRow("display") << "display" << 32.0 << 700 << "standard" << 38.0 << -0.6 << false;
        QTest::newRow("largeTitle") << "largeTitle" << 26.0 << 600 << "standard" << 32.0 << -0.4 << false;
        QTest::newRow("title") << "title" << 20.0 << 600 << "standard" << 25.0 << -0.25 << false;
        QTest::newRow("title2") << "title2" << 17.0 << 600 << "standard" << 22.0 << -0.1 << false;
        QTest::newRow("title3") << "title3" << 15.0 << 600 << "standard" << 20.0 << 0.0 << false;
        QTest::newRow("headline") << "headline" << 13.0 << 600 << "standard" << 18.0 << 0.0 << false;
        QTest::newRow("body") << "body" << 13.0 << 400 << "standard" << 18.0 << 0.0 << false;
        QTest::newRow("reading") << "reading" << 14.0 << 400 << "standard" << 21.0 << 0.0 << false;
        QTest::newRow("callout") << "callout" << 12.0 << 400 << "standard" << 16.0 << 0.0 << false;
        QTest::newRow("subheadline") << "subheadline" << 11.0 << 400 << "standard" << 14.0 << 0.0 << false;
        QTest::newRow("sectionLabel") << "sectionLabel" << 11.0 << 600 << "standard" << 14.0 << 0.0 << false;
        QTest::newRow("footnote") << "footnote" << 10.0 << 400 << "standard" << 13.0 << 0.0 << false;
        // Same size and line height as footnote; only the weight, 500 against 400, tells them
        // apart. The nearest-style lookup uses that pair for 10 with and without emphasis.
        QTest::newRow("caption") << "caption" << 10.0 << 500 << "standard" << 13.0 << 0.0 << false;
        QTest::newRow("mono") << "mono" << 12.0 << 400 << "monospaced" << 17.0 << 0.0 << false;
        QTest::newRow("monoSmall") << "monoSmall" << 11.0 << 400 << "monospaced" << 15.0 << 0.0 << false;
        // The one style with tabular digits switched on in its spec. The digit cell tests rely on
        // this, since they expect "numeral" to use cells without being asked to.
        QTest::newRow("numeral") << "numeral" << 22.0 << 600 << "standard" << 26.0 << -0.2 << true;
    }

    void typeStyles() {
        QFETCH(QString, name);
        const auto style = KorvelType::styleFromString(name);
        // The lookup can come back empty. This check leaves the slot before the dereferences
        // below.
        QVERIFY(style);
        // Converting back proves that both directions agree on the raw name.
        QCOMPARE(KorvelType::toString(*style), name);
        const KorvelTypeSpec& spec = KorvelType::spec(*style);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(QString, design);
        QFETCH(double, lineHeight);
        QFETCH(double, tracking);
        QFETCH(bool, tabular);
        QCOMPARE(spec.size, size);
        QCOMPARE(static_cast<int>(spec.weight), weight);
        QCOMPARE(toString(spec.design), design);
        QCOMPARE(spec.lineHeight, lineHeight);
        QCOMPARE(spec.tracking, tracking);
        QCOMPARE(spec.tabularDigits, tabular);
    }

    void typeScaleOrderAndRawValues() {
        // Matches the sixteen rows of typeStyles_data. A style added to the list fails here, which
        // is the cue to give it a row in that table as well.
        QCOMPARE(KorvelType::allStyles.size(), std::size_t(16));
        QCOMPARE(KorvelType::toString(KorvelType::allStyles.front()), QStringLiteral("display"));
        // The ends of the list pin its order without repeating all of it. Code that walks
        // allStyles sees display first and numeral last.
        QCOMPARE(KorvelType::toString(KorvelType::allStyles.back()), QStringLiteral("numeral"));
        QVERIFY(!KorvelType::styleFromString("Title")); // raw values are case-sensitive
        QVERIFY(*KorvelType::styleFromString("sectionLabel") == Style::sectionLabel);
        // 450 lies between the weights 400 and 500 that the type scale uses. It is refused, not
        // rounded to a neighbour.
        QVERIFY(!fontWeightFromRaw(450));
        QVERIFY(*fontWeightFromRaw(600) == KorvelFontWeight::semibold);
        QCOMPARE(static_cast<int>(KorvelFontWeight::bold), 700);
        QVERIFY(KorvelFontWeight::regular < KorvelFontWeight::medium);
        QVERIFY(!fontDesignFromString("Rounded"));
        QVERIFY(*fontDesignFromString("monospaced") == KorvelFontDesign::monospaced);
        // Equals the size of footnote and caption, the smallest entries in the scale. A smaller
        // style would need this constant lowered too.
        QCOMPARE(KorvelType::smallestSize, 10.0);
    }

    // Spacing is the scaled line height minus the natural height of the font, with zero as its
    // floor. The first argument is the scale, the optional second one the natural height. Without
    // it the expected results correspond to 1.2 times the size: body gives 18 − 13 × 1.2 = 2.4 and
    // footnote 13 − 10 × 1.2 = 1.
    void lineSpacing() {
        QCOMPARE(KorvelType::spec(Style::body).lineSpacing(1), 18 - 15.6);
        QCOMPARE(KorvelType::spec(Style::display).lineSpacing(1), 0.0); // 38 − 38.4 is negative
        QCOMPARE(KorvelType::spec(Style::footnote).lineSpacing(1), 1.0);
        // A font taller than its line gives 18 − 20 = −2, which is raised to zero so that lines
        // are not pulled together.
        QCOMPARE(KorvelType::spec(Style::body).lineSpacing(1, 20.0), 0.0);
        // Subtracting NaN gives NaN, and a clamp can let that through depending on the order of
        // its operands. The result has to be a plain zero.
        QCOMPARE(KorvelType::spec(Style::body).lineSpacing(1, notANumber), 0.0);
        // The scale applies to the line height but not to the natural height passed in, which is
        // already in scaled units: 18 × 2 − 30 = 6.
        QCOMPARE(KorvelType::spec(Style::body).lineSpacing(2, 30.0), 6.0);
    }

    void scaling_data() {
        QTest::addColumn<Style>("style");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<double>("tracking");
        // Size, line height and tracking all take the factor: 20 × 1.5 = 30, 25 × 1.5 = 37.5 and
        // −0.25 × 1.5 = −0.375.
        QTest::newRow("title ×1.5") << Style::title << 1.5 << 30.0 << 37.5 << -0.375;
        // The line height settles on a half step while the size does not: 18 × 1.1 = 19.8 becomes
        // 20.0, but 13 × 1.1 stays 14.3. QCOMPARE on doubles allows for the last bits of rounding
        // in such products.
        QTest::newRow("body ×1.1 lands on 20") << Style::body << 1.1 << 13 * 1.1 << 20.0 << 0.0;
        // The half-step case: 13 × 1.1 = 14.3 becomes 14.5, where rounding to whole numbers would
        // have given 14.
        QTest::newRow("footnote ×1.1 lands on 14.5") << Style::footnote << 1.1 << 11.0 << 14.5 << 0.0;
        QTest::newRow("display ×2") << Style::display << 2.0 << 64.0 << 76.0 << -1.2;
    }

    void scaling() {
        QFETCH(Style, style);
        QFETCH(double, factor);
        const KorvelTypeSpec scaled = KorvelType::spec(style).scaled(factor);
        QTEST(scaled.size, "size");
        QTEST(scaled.lineHeight, "lineHeight");
        QTEST(scaled.tracking, "tracking");
        // Scaling changes measurements, not the character of the style, so the weight has to
        // survive.
        QVERIFY(scaled.weight == KorvelType::spec(style).weight);
    }

    void scalingByNothingKeepsTheSpec() {
        const KorvelTypeSpec& title = KorvelType::spec(Style::title);
        // Zero, a negative factor and NaN are no usable scale and are treated like 1. The whole
        // spec is compared, so a font of size zero or NaN cannot come out of a bad factor.
        for (double factor : {0.0, -1.0, 1.0, notANumber}) {
            QCOMPARE(title.scaled(factor), title);
        }
    }

    void derivedValues() {
        // The multiple is line height over font size, 18 / 13 or about 1.385.
        QCOMPARE(KorvelType::spec(Style::body).lineHeightMultiple(), 18.0 / 13.0);
        // Tracking relative to the size: −0.6 / 32 = −0.01875.
        QCOMPARE(KorvelType::spec(Style::display).trackingEm(), -0.01875);
        // The with… methods return a changed copy. The table entry behind spec() must stay as it
        // was, which the comparison with the fresh entry two lines down would reveal.
        const KorvelTypeSpec mono = KorvelType::spec(Style::mono).withTabularDigits(true);
        QVERIFY(mono.tabularDigits);
        QCOMPARE(mono.withTabularDigits(false), KorvelType::spec(Style::mono));
        // Body and headline share size, line height, tracking and design, so weight is the single
        // difference. Changing one of the two styles in any other field breaks this equality.
        QCOMPARE(KorvelType::spec(Style::body).withWeight(KorvelFontWeight::semibold),
                 KorvelType::spec(Style::headline));
    }

    // The mapping goes by bands of sizes and not by plain distance. 23.4 is closer to largeTitle
    // (26, off by 2.6) than to title (20, off by 3.4), and closer still to numeral (22), yet title
    // is expected.
    void nearestStyle_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("emphasized");
        QTest::addColumn<Style>("expected");
        QTest::newRow("13") << 13.0 << false << Style::body;
        QTest::newRow("13 emphasized") << 13.0 << true << Style::headline;
        // Emphasis outweighs an exact size here: reading has size 14 but weight 400, so the
        // semibold headline at 13 is chosen.
        QTest::newRow("14 emphasized") << 14.0 << true << Style::headline;
        QTest::newRow("14") << 14.0 << false << Style::reading;
        QTest::newRow("16.5") << 16.5 << false << Style::title2;
        // Together with the 28.9 row this puts the step from largeTitle to display at or just
        // below 29.
        QTest::newRow("29") << 29.0 << false << Style::display;
        QTest::newRow("10 emphasized") << 10.0 << true << Style::caption;
        QTest::newRow("10") << 10.0 << false << Style::footnote;
        QTest::newRow("11") << 11.0 << false << Style::subheadline;
        QTest::newRow("11 emphasized") << 11.0 << true << Style::sectionLabel;
        // Emphasis has no effect in this band: callout has weight 400 and is still the answer.
        QTest::newRow("12.5 emphasized") << 12.5 << true << Style::callout;
        QTest::newRow("23.4") << 23.4 << false << Style::title;
        QTest::newRow("28.9") << 28.9 << true << Style::largeTitle;
        // NaN fails every comparison, so it must fall through to a definite style and not to an
        // undefined one. That style is display, the first in allStyles.
        QTest::newRow("NaN") << notANumber << false << Style::display;
    }

    void nearestStyle() {
        QFETCH(double, size);
        QFETCH(bool, emphasized);
        QFETCH(Style, expected);
        // Comparing the names makes a failure print which style came back.
        QCOMPARE(KorvelType::toString(KorvelType::nearest(size, emphasized)), KorvelType::toString(expected));
    }

    void fontsResolveToTheInstalledFamilies() {
        // QFont only records the request; QFontInfo tells which font the system actually picked.
        // The checks go through QFontInfo so that a silent substitute is noticed.
        const QFont body = KorvelType::spec(Style::body).font(1);
        // Comes first because the pixel sizes and family checks below mean little when a
        // substitute font is in use.
        QVERIFY2(QFontInfo(body).family() == QLatin1String("Inter"),
                 "the Inter font is not installed: run scripts/setup (fonts-inter)");
        QCOMPARE(QFontInfo(body).pixelSize(), 13);
        // The argument of font() is a scale on the size: 32 × 2 = 64.
        QCOMPARE(QFontInfo(KorvelType::spec(Style::display).font(2)).pixelSize(), 64);
        QCOMPARE(body.letterSpacing(), 0.0);
        // QFont keeps letter spacing in 1/64 pixel steps.
        QVERIFY(std::abs(KorvelType::spec(Style::display).font(2).letterSpacing() + 1.2) <= 1.0 / 64);
        QCOMPARE(KorvelType::spec(Style::display).font(1).weight(), QFont::Bold);
        const QFont mono = KorvelType::spec(Style::mono).font(1);
        // Tests the property and not a family name, so any installed fixed-pitch font satisfies
        // it.
        QVERIFY2(QFontInfo(mono).fixedPitch(), "no monospaced font is installed (fonts-dejavu-core)");
        // Rounded letterforms are not installed: the standard family stands in.
        QCOMPARE(QFontInfo(KorvelType::spec(Style::title).withDesign(KorvelFontDesign::rounded).font(1)).family(),
                 QStringLiteral("Inter"));
    }

    // Runs over every style with the real font metrics, where lineSpacing() above mostly used
    // assumed heights. A natural height that equals its own ceiling has no fraction, and passing
    // it back in must not yield a negative gap even when the font is taller than its line.
    void naturalLineHeightIsAWholePixelAndSpacingNeverNegative() {
        for (Style style : KorvelType::allStyles) {
            const KorvelTypeSpec& spec = KorvelType::spec(style);
            const double natural = spec.naturalLineHeight(1);
            QCOMPARE(natural, std::ceil(natural));
            QVERIFY(spec.lineSpacing(1, natural) >= 0);
        }
    }

    void proportionalDigitsGetEqualCells() {
        // Inter's default figures are proportional ("1" is narrower than "0"),
        // which is why tabular text centres digits in cells of the widest one.
        KorvelType type;
        const QFont numeral = KorvelType::spec(Style::numeral).font(1);
        const QFontMetricsF metrics(numeral);
        // The premise of this test: if the font's "1" were as wide as its "0", the loop below
        // would prove nothing about cells.
        QVERIFY(metrics.horizontalAdvance(QLatin1Char('1')) < metrics.horizontalAdvance(QLatin1Char('0')));
        const double cell = type.digitCellWidth(numeral);
        // C++ guarantees that the characters '0' to '9' are consecutive, so the loop covers all
        // ten digits. Each has to fit in the cell, or it would spill into its neighbour.
        for (char digit = '0'; digit <= '9'; ++digit) {
            QVERIFY(metrics.horizontalAdvance(QString(QLatin1Char(digit))) <= cell);
        }
    }

    // Themes and palettes

    void themeCatalog() {
        const auto& all = KorvelTheme::all();
        // Also keeps the loop below in range, because ids holds exactly eight entries and is
        // indexed with the same counter.
        QCOMPARE(all.size(), std::size_t(8));
        // The order is part of the check: entry i of the catalog must carry id i.
        const QStringList ids{"system", "graphite", "rose-pine", "paper", "solarized-light",
                              "midnight", "nord", "solarized-dark"};
        // These themes have a single palette. The other three, system, graphite and rose-pine,
        // have one for light and one for dark.
        const QStringList single{"paper", "solarized-light", "midnight", "nord", "solarized-dark"};
        for (std::size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i].id(), ids[int(i)]);
            QCOMPARE(all[i].isSingleScheme(), single.contains(all[i].id()));
        }
        QCOMPARE(KorvelTheme::theme("rose-pine").name(), QStringLiteral("Ros\u00E9 Pine"));
        const KorvelTheme& system = KorvelTheme::theme("system");
        QCOMPARE(system.name(), QStringLiteral("Default"));
        // The Default palettes set no colours at all, just the scheme flag and a separator opacity
        // of 0.1. An unset colour is what makes resolve() fall back to the platform's colour
        // further down.
        QCOMPARE(*system.light(), (KorvelPalette{false, {}, {}, {}, {}, {}, {}, {}, {}, 0.1}));
        QCOMPARE(*system.dark(), (KorvelPalette{true, {}, {}, {}, {}, {}, {}, {}, {}, 0.1}));
        QCOMPARE(*KorvelTheme::theme("solarized-dark").dark()->textTertiary, KorvelRGB(0x7A8D90));
        // A palette may bring its own separator opacity; this one uses 0.12 in place of Default's
        // 0.1.
        QCOMPARE(KorvelTheme::theme("solarized-light").light()->separatorOpacity, 0.12);
    }

    // Ids are matched exactly. Anything that does not match, including the right word in the wrong
    // case, gives the Default theme and no error, so callers always get a usable theme.
    void themeLookup_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("nord") << "nord" << "Nord";
        QTest::newRow("wrong case") << "Nord" << "Default";
        QTest::newRow("empty") << "" << "Default";
        QTest::newRow("unknown") << "oceanic" << "Default";
        QTest::newRow("rose-pine") << "rose-pine" << "Ros\u00E9 Pine";
    }

    void themeLookup() {
        QFETCH(QString, id);
        QTEST(KorvelTheme::theme(id).name(), "name");
    }

    void paletteChoice() {
        // The argument asks for the dark palette, but a single-scheme theme returns the one it
        // has: nord gives its dark background for a light request and paper its light one for a
        // dark request. Graphite has both and follows the flag.
        QCOMPARE(*KorvelTheme::theme("nord").palette(false).background, KorvelRGB(0x2E3440));
        QCOMPARE(*KorvelTheme::theme("paper").palette(true).background, KorvelRGB(0xFBF8F1));
        QCOMPARE(*KorvelTheme::theme("graphite").palette(true).background, KorvelRGB(0x1A1A1C));
        QCOMPARE(*KorvelTheme::theme("graphite").palette(false).background, KorvelRGB(0xF5F5F6));
        // As with styles and themes, raw names are case-sensitive.
        QVERIFY(!appearanceModeFromString("Dark"));
        QVERIFY(*appearanceModeFromString("dark") == KorvelAppearanceMode::dark);
        QCOMPARE(title(KorvelAppearanceMode::system), QStringLiteral("System"));
    }

    // Colour tokens

    void defaultThemeResolvesToPlatformColours() {
        // With no palette colours set, Default must pass every token straight to the platform
        // colour in all four combinations of scheme and contrast. The comparison is exact, since
        // both sides should come from the same source.
        for (bool dark : {false, true}) {
            for (bool increased : {false, true}) {
                for (Token token : KorvelThemeColor::allTokens) {
                    QCOMPARE(KorvelThemeColor::resolve(token, "system", dark, increased),
                             KorvelThemeColor::systemColor(token, dark, increased));
                }
            }
        }
        // The platform colours themselves differ by scheme and contrast.
        QVERIFY(KorvelThemeColor::systemColor(Token::text, false, false)
                != KorvelThemeColor::systemColor(Token::text, true, false));
        // Increased contrast makes secondary text more opaque. Without a difference like this, the
        // loop above could pass even if the contrast flag were ignored.
        QVERIFY(KorvelThemeColor::systemColor(Token::textSecondary, false, true).alphaF()
                > KorvelThemeColor::systemColor(Token::textSecondary, false, false).alphaF());
    }

    void tokenResolution_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("increased");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QColor>("expected");
        // Separators are expected translucent, using the palette's own opacity: 0.1 for graphite
        // and 0.11 for rose-pine. The background, text and accent rows are opaque.
        QTest::newRow("graphite separator light") << "graphite" << false << false << "separator" << rgb(0x1D1D1F, 0.1);
        QTest::newRow("graphite separator dark") << "graphite" << true << false << "separator" << rgb(0xECECEE, 0.1);
        // Nord has a single palette, so the light scheme still draws its dark background. The
        // accent row below and paper in dark follow the same rule.
        QTest::newRow("nord background in light") << "nord" << false << false << "background" << rgb(0x2E3440);
        QTest::newRow("nord accent in light") << "nord" << false << false << "accent" << rgb(0x88C0D0);
        QTest::newRow("paper text dark") << "paper" << true << false << "text" << rgb(0x2B2722);
        QTest::newRow("rose-pine separator light") << "rose-pine" << false << false << "separator" << rgb(0x464261, 0.11);
        // A colour set by the palette is used as it stands. The contrast flag matters for tokens
        // the palette leaves to the platform, as in the last row.
        QTest::newRow("palette wins under increased contrast") << "graphite" << false << true << "textSecondary" << rgb(0x5F5F66);
        // The unknown id goes through the same lookup as themeLookup and ends at Default, which
        // leaves the sidebar to the platform.
        QTest::newRow("unknown theme draws as Default") << "nope" << true << false << "sidebar"
                                                        << KorvelThemeColor::systemColor(Token::sidebar, true, false);
        QTest::newRow("Default follows increased contrast") << "system" << true << true << "textTertiary"
                                                            << KorvelThemeColor::systemColor(Token::textTertiary, true, true);
    }

    void tokenResolution() {
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        QFETCH(bool, increased);
        QFETCH(QString, token);
        QFETCH(QColor, expected);
        // The table holds token names, so each row also checks that the name parses.
        const auto parsed = KorvelThemeColor::tokenFromString(token);
        QVERIFY(parsed);
        // Uses the tolerant comparison because opacities such as 0.11 have no exact
        // representation.
        QVERIFY(sameColor(KorvelThemeColor::resolve(*parsed, theme, dark, increased), expected));
    }

    void tokenNamesAndFallbacks() {
        // The dynamic name is the token's raw name behind a fixed prefix.
        QCOMPARE(KorvelThemeColor::dynamicColorName(Token::textTertiary), QStringLiteral("Korvel.textTertiary"));
        QVERIFY(!KorvelThemeColor::tokenFromString("Background"));
        // The fallback is used when the theme has no colour of its own for the token. Default has
        // no accent, so red comes back; paper defines one, so red is ignored on the next line.
        QCOMPARE(KorvelThemeColor::resolveWithFallback(Token::accent, Qt::red, "system", false), QColor(Qt::red));
        QVERIFY(sameColor(KorvelThemeColor::resolveWithFallback(Token::accent, Qt::red, "paper", false), rgb(0xB4572E)));
        // Pins the channel order of the hex form: 0x07 is red 7, 0x36 green 54 and 0x42 blue 66.
        // Swapped channels would otherwise shift both sides of many comparisons here alike.
        QVERIFY(sameColor(rgb(0x073642), QColor::fromRgbF(7 / 255.f, 54 / 255.f, 66 / 255.f, 1)));
    }

    // The dynamic functions take no theme argument; they read the one set through
    // setCurrentTheme(). That setting outlives the call, so the order of the two halves matters,
    // and ending on "system" leaves Default in place for the tests after it.
    void dynamicColoursReadTheCurrentTheme() {
        setCurrentTheme(KorvelTheme::theme("graphite"));
        // The appearance carries both scheme and contrast. This one counts as light with increased
        // contrast, and graphite's own background is unaffected by the contrast.
        QVERIFY(sameColor(KorvelThemeColor::dynamicColor(Token::background, KorvelPlatformAppearance::highContrastAqua), rgb(0xF5F5F6)));
        // A vibrant appearance picks the scheme just like the plain one.
        QVERIFY(sameColor(KorvelThemeColor::dynamicColor(Token::background, KorvelPlatformAppearance::vibrantDark), rgb(0x1A1A1C)));
        QVERIFY(sameColor(KorvelThemeColor::dynamicColorWithFallback(Token::surface, Qt::gray, KorvelPlatformAppearance::darkAqua), rgb(0x26262A)));
        setCurrentTheme(KorvelTheme::theme("system"));
        // With Default current there is no surface colour in the palette, so the fallback passed
        // in comes back unchanged.
        QCOMPARE(KorvelThemeColor::dynamicColorWithFallback(Token::surface, Qt::gray, KorvelPlatformAppearance::aqua), QColor(Qt::gray));
        QCOMPARE(KorvelThemeColor::dynamicColor(Token::separator, KorvelPlatformAppearance::darkAqua),
                 KorvelThemeColor::systemColor(Token::separator, true, false));
        // This appearance stands for dark and increased contrast together, so both flags must
        // reach the platform colour.
        QCOMPARE(KorvelThemeColor::dynamicColor(Token::text, KorvelPlatformAppearance::highContrastDarkAqua),
                 KorvelThemeColor::systemColor(Token::text, true, true));
    }

    // Accents

    void accentPresets_data() {
        QTest::addColumn<KorvelAccent>("accent");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        // The u suffix matches the uint columns; a plain hex literal of this size would be an int
        // and fail Qt's type check.
        QTest::newRow("pink") << KorvelAccent::pink() << 0xFF86B8u << 0xE62E72u;
        QTest::newRow("indigo") << KorvelAccent::indigo() << 0x9384FFu << 0x5636E6u;
        QTest::newRow("teal") << KorvelAccent::teal() << 0x45E3D3u << 0x0B92AEu;
        QTest::newRow("blue") << KorvelAccent::blue() << 0x6FC3FFu << 0x2457E6u;
        QTest::newRow("orange") << KorvelAccent::orange() << 0xFFB547u << 0xFF6417u;
        QTest::newRow("green") << KorvelAccent::green() << 0x8AE36Eu << 0x17A653u;
        QTest::newRow("red") << KorvelAccent::red() << 0xFF6B6Bu << 0xD81E5Bu;
        QTest::newRow("purple") << KorvelAccent::purple() << 0xD77BFFu << 0x8F25DBu;
    }

    void accentPresets() {
        QFETCH(KorvelAccent, accent);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        // rgb() returns the alpha in its top eight bits. The mask drops it, leaving the 24 bits
        // the table holds.
        QCOMPARE(accent.light.rgb() & 0xFFFFFF, light);
        QCOMPARE(accent.dark.rgb() & 0xFFFFFF, dark);
        // alphaF() returns a float here, and QCOMPARE wants the same type on both sides, hence
        // 1.0f.
        QCOMPARE(accent.dark.alphaF(), 1.0f);
        // The channel must sit on a whole 8-bit step. For green, red is 0x17, so redF() × 255 has
        // to come back as 23 and not as something nearby.
        QCOMPARE(accent.dark.redF() * 255, float(qRound(accent.dark.redF() * 255)));
    }

    void accentEqualityAndTintedFill() {
        QCOMPARE(KorvelAccent::green(), KorvelAccent::green());
        KorvelAccent other = KorvelAccent::green();
        // Changes one member and leaves the other equal, so the comparison has to look at dark as
        // well as light.
        other.dark = Qt::black;
        QVERIFY(!(other == KorvelAccent::green()));
        const KorvelAccent green = KorvelAccent::green();
        QCOMPARE(green.dark, QColor(23, 166, 83));
        // The fill is built from the accent's dark member, 0x17A653, in all four cases, and the
        // two flags alter nothing but the opacity. Starting at 0.12, the second flag alone gives
        // 0.2, the first alone 0.25 and both 0.35.
        QVERIFY(sameColor(green.tintedFill(false, false), rgb(0x17A653, 0.12)));
        QVERIFY(sameColor(green.tintedFill(false, true), rgb(0x17A653, 0.2)));
        QVERIFY(sameColor(green.tintedFill(true, false), rgb(0x17A653, 0.25)));
        QVERIFY(sameColor(green.tintedFill(true, true), rgb(0x17A653, 0.35)));
    }

    // SoftGlass tokens

    void fillRoles_data() {
        // Roles travel through the table as ints and are cast back to SoftFillRole in the test.
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("increased");
        QTest::addColumn<double>("opacity");
        QTest::newRow("track light") << int(SoftFillRole::track) << false << false << 0.05;
        QTest::newRow("track dark") << int(SoftFillRole::track) << true << false << 0.07;
        // The third decimal is intended: rounding to 0.07 would make it equal to the dark track.
        // Increased contrast adds 0.06, giving the 0.128 of the next row.
        QTest::newRow("rest light is 0.068") << int(SoftFillRole::rest) << false << false << 0.068;
        QTest::newRow("rest light increased") << int(SoftFillRole::rest) << false << true << 0.128;
        QTest::newRow("rest dark") << int(SoftFillRole::rest) << true << false << 0.08;
        QTest::newRow("hover light") << int(SoftFillRole::hover) << false << false << 0.10;
        QTest::newRow("hover dark increased") << int(SoftFillRole::hover) << true << true << 0.18;
        QTest::newRow("pressed light") << int(SoftFillRole::pressed) << false << false << 0.14;
        QTest::newRow("pressed dark increased") << int(SoftFillRole::pressed) << true << true << 0.22;
    }

    void fillRoles() {
        QFETCH(int, role);
        QFETCH(bool, dark);
        QFETCH(bool, increased);
        QFETCH(double, opacity);
        const SoftRGBA fill = SoftGlass::Palette::fill(SoftFillRole(role), dark, increased);
        // Opacities may come from a sum, which can miss the literal by a last bit. 1e-12 forgives
        // that and still catches any real change of a token.
        QVERIFY(std::abs(fill.opacity - opacity) < 1e-12);
        QCOMPARE(fill.red, dark ? 1.0 : 0.0); // white on dark, black on light
    }

    void paletteAndColours() {
        const SoftRGBA green = SoftRGBA::fromHex(0xFF34C759, 1); // bits above 24 are ignored
        // 0x34 is 52, 0xC7 is 199 and 0x59 is 89, each divided by 255. The 0xFF on top does not
        // become the opacity; that comes from the second argument.
        QCOMPARE(green, (SoftRGBA{52 / 255.0, 199 / 255.0, 89 / 255.0, 1}));
        QCOMPARE(SoftGlass::Palette::canvas(false), SoftRGBA::fromHex(0xF6F6F5, 1));
        QCOMPARE(SoftGlass::Palette::canvas(true), SoftRGBA::fromHex(0x282827, 1));
        QCOMPARE(SoftGlass::Palette::surface(true), SoftRGBA::fromHex(0x2A2A29, 1));
        QCOMPARE(SoftGlass::Palette::ink(false), SoftRGBA::fromHex(0x151515, 1));
        QCOMPARE(SoftGlass::Palette::ink(true), SoftRGBA::fromHex(0xECECEA, 1));
        QCOMPARE(SoftGlass::Palette::inkHover(true), SoftRGBA::fromHex(0xDBDBD9, 1));
        QCOMPARE(SoftGlass::Palette::green(true), SoftRGBA::fromHex(0x30D158, 1));
        // An inner corner is the outer radius less the padding, with the third argument as a
        // floor: 16 − 12 = 4 is raised to 6, while 16 − 4 = 12 stands.
        QCOMPARE(SoftGlass::Radius::nested(16, 12, 6), 6.0);
        QCOMPARE(SoftGlass::Radius::nested(16, 4, 6), 12.0);
    }

    void surfaceKinds() {
        using SoftSurface::resolve;
        // The first flag wins over the others and forces a solid surface. Glass then needs both
        // remaining flags; with just one of them set, the surface falls back to material.
        QVERIFY(resolve(true, true, true) == SoftSurfaceKind::solid);
        QVERIFY(resolve(false, true, true) == SoftSurfaceKind::liquidGlass);
        QVERIFY(resolve(false, true, false) == SoftSurfaceKind::material);
        QVERIFY(resolve(false, false, true) == SoftSurfaceKind::material);
        // The build constant is false, so glass is reached in these tests by passing the flag to
        // resolve() directly.
        QVERIFY(!SoftSurface::liquidGlassAvailable);
    }

    void elevationShadows() {
        for (bool dark : {false, true}) {
            // Flat must equal none() and also report itself invisible, so code may skip drawing on
            // either test.
            QCOMPARE(shadow(SoftElevation::flat, dark), SoftShadow::none());
            QVERIFY(!shadow(SoftElevation::flat, dark).isVisible());
            for (auto e : {SoftElevation::card, SoftElevation::panel, SoftElevation::floating}) {
                QVERIFY(shadow(e, dark).isVisible());
            }
        }
        // A shadow has two layers of three numbers each. Going from light to dark raises the first
        // number of each layer, for the card 0.06 to 0.16 and 0.08 to 0.20, and leaves the other
        // two alone. Floating follows the same pattern.
        QCOMPARE(shadow(SoftElevation::card, false), (SoftShadow{{0.06, 0.75, 0.5}, {0.08, 7, 4}}));
        QCOMPARE(shadow(SoftElevation::card, true), (SoftShadow{{0.16, 0.75, 0.5}, {0.20, 7, 4}}));
        QCOMPARE(shadow(SoftElevation::panel, true), (SoftShadow{{0.20, 1, 1}, {0.35, 12, 8}}));
        QCOMPARE(shadow(SoftElevation::floating, false), (SoftShadow{{0.04, 3, 2}, {0.12, 18, 12}}));
        QCOMPARE(shadow(SoftElevation::floating, true), (SoftShadow{{0.20, 3, 2}, {0.40, 18, 12}}));
    }

    void hairlines_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("increased");
        QTest::addColumn<double>("width");
        // An invalid QVariant means that the line is not drawn at all, which differs from a line
        // of zero opacity. The test reads this with isValid().
        QTest::addColumn<QVariant>("inner");
        QTest::addColumn<QVariant>("outer");
        auto white = [](double o) { return QVariant::fromValue(SoftRGBA::white(o).color()); };
        auto black = [](double o) { return QVariant::fromValue(SoftRGBA::black(o).color()); };
        const int glass = int(SoftSurfaceKind::liquidGlass), material = int(SoftSurfaceKind::material),
                  solid = int(SoftSurfaceKind::solid);
        // Under increased contrast the kind of surface stops mattering: width 1, no inner line,
        // and an outer line of white 0.28 on dark or black 0.22 on light. Glass and solid in light
        // therefore share the same values.
        QTest::newRow("contrast glass dark") << glass << true << true << 1.0 << QVariant() << white(0.28);
        QTest::newRow("contrast glass light") << glass << false << true << 1.0 << QVariant() << black(0.22);
        QTest::newRow("contrast solid light") << solid << false << true << 1.0 << QVariant() << black(0.22);
        // Glass at normal contrast has a width but neither line.
        QTest::newRow("glass") << glass << true << false << 0.5 << QVariant() << QVariant();
        QTest::newRow("material light") << material << false << false << 0.5 << white(0.6) << black(0.05);
        QTest::newRow("material dark") << material << true << false << 0.5 << white(0.16) << black(0.3);
        // A solid surface has just the inner line, white on dark and black on light; material has
        // both.
        QTest::newRow("solid dark") << solid << true << false << 0.5 << white(0.09) << QVariant();
        QTest::newRow("solid light") << solid << false << false << 0.5 << black(0.08) << QVariant();
    }

    void hairlines() {
        QFETCH(int, kind);
        QFETCH(bool, dark);
        QFETCH(bool, increased);
        QFETCH(QVariant, inner);
        QFETCH(QVariant, outer);
        const SoftHairline hairline = SoftHairline::resolved(SoftSurfaceKind(kind), dark, increased);
        QTEST(hairline.width, "width");
        // Presence is checked before colour, so the colours below are read only for a line that
        // both sides agree exists.
        QCOMPARE(hairline.hasInner(), inner.isValid());
        QCOMPARE(hairline.hasOuter(), outer.isValid());
        if (inner.isValid()) QVERIFY(sameColor(hairline.innerColor(), inner.value<QColor>()));
        if (outer.isValid()) QVERIFY(sameColor(hairline.outerColor(), outer.value<QColor>()));
    }

    void valueEquality() {
        const SoftHairline withInner{0.5, SoftRGBA::white(0.1), SoftRGBA::black(0.2)};
        const SoftHairline withoutInner{0.5, std::nullopt, SoftRGBA::black(0.2)};
        // An absent inner line and a present one differ even though width and outer line are
        // equal.
        QVERIFY(!(withInner == withoutInner));
        QCOMPARE(withoutInner, (SoftHairline{0.5, std::nullopt, SoftRGBA::black(0.2)}));
        // A zero in the second place does not turn liftAndFill into a plain lift; the two stay
        // distinct values.
        QVERIFY(!(SoftHoverEffect::lift(1.02) == SoftHoverEffect::liftAndFill(1.02, 0)));
        QCOMPARE(SoftHoverEffect::fill(13), SoftHoverEffect::fill(13));
        // The comparison goes by the numbers, and NaN is unequal to itself, so two curves built
        // from the same NaN spring differ. Code that compares curves to detect a change would see
        // one every time.
        QVERIFY(!(SoftMotionCurve::springOf({notANumber, 1}) == SoftMotionCurve::springOf({notANumber, 1})));
        // Equal durations are not enough; the kind of easing counts too.
        QVERIFY(!(SoftMotionCurve::easeOut(0.2) == SoftMotionCurve::easeInOut(0.2)));
    }

    // Motion

    void motionRoles() {
        using SoftGlass::Motion::curve;
        // The pair in a spring is response in seconds, then damping.
        QCOMPARE(curve(SoftMotionRole::appear, false), SoftMotionCurve::springOf({0.4, 0.86}));
        QCOMPARE(curve(SoftMotionRole::dismiss, false), SoftMotionCurve::easeOut(0.2));
        QCOMPARE(curve(SoftMotionRole::selection, false), SoftMotionCurve::springOf({0.3, 0.85}));
        QCOMPARE(curve(SoftMotionRole::hover, false), SoftMotionCurve::springOf({0.35, 0.75}));
        QCOMPARE(curve(SoftMotionRole::press, false), SoftMotionCurve::easeOut(0.12));
        QCOMPARE(curve(SoftMotionRole::pop, false), SoftMotionCurve::springOf({0.3, 0.7}));
        // Reduced motion replaces every role, springs and easings alike, with one short easing, so
        // nothing overshoots.
        for (SoftMotionRole role : allMotionRoles) {
            QCOMPARE(curve(role, true), SoftMotionCurve::easeInOut(0.15));
        }
        QCOMPARE(SoftGlass::Motion::resolvedEnterScale(false), 0.96);
        QCOMPARE(SoftGlass::Motion::resolvedEnterScale(true), 1.0);
        QCOMPARE(SoftGlass::Motion::resolvedPressScale(false), 0.97);
        QCOMPARE(SoftGlass::Motion::resolvedPressScale(true), 1.0);
        // The hover scale is held between 1 and 1.02: 0.9 is raised to 1, 1.05 is cut to 1.02 and
        // 1.01 passes. With reduced motion it is 1 whatever is asked for.
        QCOMPARE(SoftGlass::Motion::resolvedHoverScale(0.9, false), 1.0);
        QCOMPARE(SoftGlass::Motion::resolvedHoverScale(1.05, false), 1.02);
        QCOMPARE(SoftGlass::Motion::resolvedHoverScale(1.01, false), 1.01);
        QCOMPARE(SoftGlass::Motion::resolvedHoverScale(1.05, true), 1.0);
    }

    void springSettlingDurations_data() {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("expected");
        QTest::newRow("appear") << 0.4 << 0.86 << 0.47;
        QTest::newRow("selection") << 0.3 << 0.85 << 0.35;
        QTest::newRow("hover") << 0.35 << 0.75 << 0.47;
        QTest::newRow("pop") << 0.3 << 0.7 << 0.43;
        QTest::newRow("brand quick") << 0.28 << 0.72 << 0.39;
        QTest::newRow("brand gentle") << 0.42 << 0.9 << 0.47;
        QTest::newRow("brand pop") << 0.5 << 0.58 << 0.86;
        // Damping of 1 is the edge between springs that overshoot and those that do not.
        QTest::newRow("critically damped") << 0.4 << 1.0 << 0.54;
        // At a given damping, settling time grows in step with the response. Brand pop takes 0.86
        // / 0.5, or 1.72 responses, at a firmer damping of 0.58, so this spring would need over 5
        // s. It is held to 3 s instead.
        QTest::newRow("response of 3 s") << 3.0 << 0.5 << 3.0;
        // The limit gives way when the response itself is longer: the duration is 4 and not 3,
        // which keeps the rule that a spring lasts at least its response.
        QTest::newRow("response of 4 s") << 4.0 << 0.5 << 4.0;
    }

    void springSettlingDurations() {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(double, expected);
        const double settling = SoftSpring{response, damping}.settlingDuration();
        // The expected values are rounded to two decimals, so the true result may lie up to half a
        // hundredth away.
        QVERIFY2(std::abs(settling - expected) < 0.005, qPrintable(QString::number(settling)));
        QVERIFY(settling >= response);
    }

    void springEasingOvershootsOnlyWhenUnderdamped() {
        const QEasingCurve pop = SoftSpring{0.5, 0.58}.easingCurve();
        const QEasingCurve smooth = SoftSpring{0.4, 1.0}.easingCurve();
        // The curve has to begin at 0 and end at 1 exactly. A spring is still moving slightly when
        // it is cut off, and an end value off target would leave the animated property in the
        // wrong place.
        QCOMPARE(pop.valueForProgress(0), 0.0);
        QCOMPARE(pop.valueForProgress(1), 1.0);
        double peak = 0;
        double smoothPeak = 0;
        // Samples 101 points, both ends included, to find the highest value of each curve. A peak
        // between two samples may be read a little low, which the bounds below leave room for.
        for (int i = 0; i <= 100; ++i) {
            peak = std::max(peak, pop.valueForProgress(i / 100.0));
            smoothPeak = std::max(smoothPeak, smooth.valueForProgress(i / 100.0));
        }
        QVERIFY(peak > 1.05);  // a soft spring overshoots its target
        // The small allowance covers rounding in the sampled values, not a visible overshoot.
        QVERIFY(smoothPeak <= 1.0 + 1e-6);
        const SoftAnimation reduced = SoftAnimation::from(SoftGlass::Motion::curve(SoftMotionRole::pop, true));
        // Curves are given in seconds and the animation in milliseconds: the reduced 0.15 becomes
        // 150.
        QCOMPARE(reduced.duration, 150);
    }

    // Buttons

    void capsuleButtonStates_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pointerInside");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("fill");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        const int rest = int(SoftFillRole::rest), hover = int(SoftFillRole::hover), pressed = int(SoftFillRole::pressed);
        QTest::newRow("at rest") << true << false << false << false << rest << 1.0 << 1.0;
        QTest::newRow("hovered") << true << true << false << false << hover << 1.0 << 1.0;
        QTest::newRow("pressed") << true << true << true << false << pressed << 0.97 << 1.0;
        // With the shrink taken away, the press still needs a visible sign, so the opacity drops
        // to 0.8.
        QTest::newRow("pressed, reduce motion: dims, no shrink") << true << true << true << true << pressed << 1.0 << 0.8;
        QTest::newRow("hovered, reduce motion") << true << true << false << true << hover << 1.0 << 1.0;
        // The pointer is inside, yet the fill stays at rest, because hovering() takes the enabled
        // state into account.
        QTest::newRow("disabled shows no hover") << false << true << false << false << rest << 1.0 << 0.45;
        QTest::newRow("disabled, reduce motion") << false << false << false << true << rest << 1.0 << 0.45;
    }

    void capsuleButtonStates() {
        QFETCH(bool, enabled);
        QFETCH(bool, pointerInside);
        QFETCH(bool, pressed);
        QFETCH(bool, reduceMotion);
        QFETCH(int, fill);
        // The raw pointer state is turned into hovering first and only then passed to the fill
        // rule, so the disabled rows exercise both functions together.
        const bool hovering = SoftButtonRules::hovering(pointerInside, enabled);
        QCOMPARE(int(SoftButtonRules::secondaryFill(pressed, hovering)), fill);
        QTEST(SoftButtonRules::capsuleScale(pressed, reduceMotion), "scale");
        QTEST(SoftButtonRules::capsuleOpacity(enabled, pressed, reduceMotion), "opacity");
    }

    void capsuleSizesAndForegrounds() {
        using namespace SoftButtonRules;
        QCOMPARE(metrics(Size::small).height, 24.0);
        QCOMPARE(metrics(Size::regular).fontSize, 13.0);
        QCOMPARE(metrics(Size::large).fontSize, 13.5);
        QCOMPARE(metrics(Size::large).horizontalPadding, 16.0);
        QCOMPARE(metrics(Size::large).height, 33.0);
        // The primary capsule is filled with the ink, which is light in the dark scheme, so its
        // label turns dark there and white in the light scheme.
        QCOMPARE(capsuleForeground(Prominence::primary, true, false), SoftRGBA::fromHex(0x151515, 1));
        QCOMPARE(capsuleForeground(Prominence::primary, false, true), SoftRGBA::white(1));
        QCOMPARE(capsuleForeground(Prominence::accent, true, false), SoftRGBA::white(0.95));
        // The third argument is the hover state: a secondary label goes from 0.55 at rest to 0.75
        // when hovered, in black or white depending on the scheme.
        QCOMPARE(capsuleForeground(Prominence::secondary, false, true), SoftRGBA::black(0.75));
        QCOMPARE(capsuleForeground(Prominence::secondary, true, false), SoftRGBA::white(0.55));
    }

    void iconButtonStates_data() {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("restingFill");
        QTest::addColumn<int>("fill"); // -1: none
        QTest::addColumn<double>("glyph");
        QTest::newRow("rest, no resting fill") << false << false << false << -1 << 0.55;
        QTest::newRow("rest, resting fill") << false << false << true << int(SoftFillRole::rest) << 0.55;
        QTest::newRow("hover") << false << true << false << int(SoftFillRole::hover) << 0.88;
        // Pointer and press are both true here, and the pressed fill wins over the hover fill.
        QTest::newRow("pressed") << true << true << false << int(SoftFillRole::pressed) << 0.88;
    }

    void iconButtonStates() {
        QFETCH(bool, pressed);
        QFETCH(bool, hovering);
        QFETCH(bool, restingFill);
        QFETCH(int, fill);
        const auto role = SoftButtonRules::iconFill(pressed, hovering, restingFill);
        // An empty role means that no fill is drawn; it is mapped to −1, a value the table sets
        // aside for that.
        QCOMPARE(role ? int(*role) : -1, fill);
        QTEST(SoftButtonRules::iconGlyphOpacity(pressed, hovering, false), "glyph");
        // The third argument is increased contrast, which lifts the resting glyph from 0.55 to
        // 0.75.
        QCOMPARE(SoftButtonRules::iconGlyphOpacity(false, false, true), 0.75);
        QCOMPARE(SoftButtonRules::iconScale(true, false), 0.97);
        QCOMPARE(SoftButtonRules::iconScale(true, true), 1.0); // no shrink and no dimming
        QCOMPARE(SoftButtonRules::iconOpacity(true), 1.0);
        QCOMPARE(SoftButtonRules::iconOpacity(false), 0.4);
    }

    void buttonMotions() {
        using namespace SoftButtonRules;
        // Pressing answers at once with a short easing, while the release springs back. With
        // reduced motion, both directions use the same easing.
        QCOMPARE(pressCurve(true, false), SoftMotionCurve::easeOut(0.12));
        // The release springs back on the hover token, the Part's spring 0.35, 0.75.
        QCOMPARE(pressCurve(false, false), SoftMotionCurve::springOf(SoftGlass::Motion::hover));
        QCOMPARE(pressCurve(false, false), SoftMotionCurve::springOf({0.35, 0.75}));
        QCOMPARE(pressCurve(true, true), SoftMotionCurve::easeInOut(0.15));
        QCOMPARE(pressCurve(false, true), SoftMotionCurve::easeInOut(0.15));
        QCOMPARE(hoverCurve(), SoftMotionCurve::easeOut(0.12));
    }

    void capsuleFills_data() {
        QTest::addColumn<int>("prominence");
        QTest::addColumn<bool>("dark");
        // Hover and press are progress values, 0 at one end and 1 at the other, so the fill can be
        // asked for in the middle of an animation.
        QTest::addColumn<double>("hover");
        QTest::addColumn<double>("press");
        QTest::addColumn<QColor>("fill");
        const int primary = int(SoftButtonRules::Prominence::primary);
        const int accent = int(SoftButtonRules::Prominence::accent);
        const int secondary = int(SoftButtonRules::Prominence::secondary);
        auto neutral = [](SoftFillRole role, bool dark) { return SoftGlass::Palette::fill(role, dark, false).color(); };
        QTest::newRow("primary at rest: the ink") << primary << false << 0.0 << 0.0 << rgb(0x151515);
        QTest::newRow("primary hovered: the hover ink") << primary << true << 1.0 << 0.0 << rgb(0xDBDBD9);
        // Press has no effect on the primary fill: at full press it is still the resting ink.
        QTest::newRow("primary pressed keeps its ink") << primary << false << 0.0 << 1.0 << rgb(0x151515);
        QTest::newRow("accent at rest: the tint") << accent << false << 0.0 << 0.0 << QColor::fromRgbF(0.9f, 0.5f, 0.2f);
        QTest::newRow("accent hovered: brightened by 0.05")
            << accent << false << 1.0 << 0.0 << QColor::fromRgbF(0.95f, 0.55f, 0.25f);
        // Half the hover progress adds half the brightening: 0.05 × 0.5 = 0.025 on each channel,
        // so 0.9 becomes 0.925.
        QTest::newRow("accent halfway") << accent << false << 0.5 << 0.0 << QColor::fromRgbF(0.925f, 0.525f, 0.225f);
        QTest::newRow("secondary at rest") << secondary << false << 0.0 << 0.0 << neutral(SoftFillRole::rest, false);
        QTest::newRow("secondary hovered") << secondary << true << 1.0 << 0.0 << neutral(SoftFillRole::hover, true);
        // At full press the result is the pressed fill whatever the hover value; the next row gets
        // the same colour with no hover.
        QTest::newRow("secondary pressed wins over hover")
            << secondary << false << 1.0 << 1.0 << neutral(SoftFillRole::pressed, false);
        QTest::newRow("secondary pressed without hover")
            << secondary << false << 0.0 << 1.0 << neutral(SoftFillRole::pressed, false);
    }

    void capsuleFills() {
        QFETCH(int, prominence);
        QFETCH(bool, dark);
        QFETCH(double, hover);
        QFETCH(double, press);
        QFETCH(QColor, fill);
        const SoftRGBA tint{0.9, 0.5, 0.2, 1};
        const auto actual =
            SoftButtonRules::capsuleFill(SoftButtonRules::Prominence(prominence), tint, dark, false, hover, press);
        // The message prints the actual colour with its alpha, since a mere false would not show
        // what was off.
        QVERIFY2(sameColor(actual.color(), fill), qPrintable(actual.color().name(QColor::HexArgb)));
    }

    void capsuleShadowsAndRims() {
        using namespace SoftButtonRules;
        QCOMPARE(capsuleShadow(Prominence::primary, false), (SoftShadow{{0.12, 1.5, 1}, {0.10, 6, 5}}));
        QCOMPARE(capsuleShadow(Prominence::primary, true), (SoftShadow{{0.30, 1.5, 1}, {0.30, 6, 5}}));
        QCOMPARE(capsuleShadow(Prominence::accent, false), (SoftShadow{{0.10, 1.5, 1}, {0.08, 6, 5}}));
        QCOMPARE(capsuleShadow(Prominence::accent, true), (SoftShadow{{0.30, 1.5, 1}, {0.30, 6, 5}}));
        QVERIFY(!capsuleShadow(Prominence::secondary, false).isVisible());
        // The rim is the increased-contrast row of the hairline table, on a secondary capsule only.
        for (bool dark : {false, true}) {
            // Material is used here, but any kind would give this row, because increased contrast
            // overrides the kind of surface.
            const SoftHairline contrastRow = SoftHairline::resolved(SoftSurfaceKind::material, dark, true);
            QCOMPARE(capsuleRim(Prominence::secondary, dark, true), contrastRow);
            QCOMPARE(capsuleRim(Prominence::secondary, dark, true)->width, 1.0);
            // At normal contrast there is no rim at all, and the accent and primary capsules have
            // none even at increased contrast.
            QVERIFY(!capsuleRim(Prominence::secondary, dark, false));
            QVERIFY(!capsuleRim(Prominence::primary, dark, true));
            QVERIFY(!capsuleRim(Prominence::accent, dark, true));
        }
    }

    void animatedButtonLooksMeetTheStatesAtTheEnds() {
        using namespace SoftButtonRules;
        using SoftGlass::Palette::fill;
        // An icon button without a resting fill fades its fill in from nothing.
        QCOMPARE(iconFillColor(false, false, false, 0, 0).opacity, 0.0);
        // The trailing arguments of iconFillColor are hover and then press. At their ends the
        // blended colour must equal the plain role fill, or the button would jump when an
        // animation finishes.
        QCOMPARE(iconFillColor(true, false, false, 0, 0), fill(SoftFillRole::rest, false, false));
        QCOMPARE(iconFillColor(false, true, false, 1, 0), fill(SoftFillRole::hover, true, false));
        QCOMPARE(iconFillColor(false, false, true, 1, 1), fill(SoftFillRole::pressed, false, true));
        // Halfway into hover from nothing gives half of the light hover opacity, 0.10 × 0.5.
        QVERIFY(std::abs(iconFillColor(false, false, false, 0.5, 0).opacity - 0.05) < 1e-12);
        // Mind the order: iconGlyphOpacity takes press before hover, the reverse of the fill
        // functions. The glyph rises from 0.55 to 0.88, a span of 0.33, so half a hover gives
        // 0.715.
        QCOMPARE(iconGlyphOpacity(0, 0.5, false), 0.55 + 0.33 * 0.5);
        QCOMPARE(iconGlyphOpacity(1, 0, true), 0.88);
        // A release spring that overshoots passes through the scale but not the colours.
        QVERIFY(capsuleScale(-0.1, false) > 1.0);
        // The same −0.1 is treated as 0 for the colour, which would otherwise go beyond the
        // resting fill. The tint is left at its default because a secondary capsule does not use
        // it.
        QCOMPARE(capsuleFill(Prominence::secondary, {}, false, false, 0, -0.1), fill(SoftFillRole::rest, false, false));
        // With reduced motion the dimming follows the press: 1 − 0.2 × 0.5 = 0.9.
        QCOMPARE(capsuleOpacity(true, 0.5, true), 0.9);
        // Unclamped, 1.2 would dim to 0.76; the press is cut to 1 and the result stops at 0.8.
        QCOMPARE(capsuleOpacity(true, 1.2, true), 0.8);
        // Halfway between the resting 0.55 and the hovered 0.75.
        QCOMPARE(capsuleForeground(Prominence::secondary, true, 0.5), SoftRGBA::white(0.65));
    }

    void segmentedRules_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("increased");
        QTest::addColumn<QColor>("label");
        auto white = [](double o) { return SoftRGBA::white(o).color(); };
        auto black = [](double o) { return SoftRGBA::black(o).color(); };
        QTest::newRow("selected, light") << true << false << false << black(0.88);
        // A selected label is already strong and keeps 0.88 under increased contrast. The
        // unselected one rises from 0.55 to 0.72.
        QTest::newRow("selected, dark, increased") << true << true << true << white(0.88);
        QTest::newRow("unselected, light") << false << false << false << black(0.55);
        QTest::newRow("unselected, dark") << false << true << false << white(0.55);
        QTest::newRow("unselected, increased contrast") << false << false << true << black(0.72);
    }

    void segmentedRules() {
        QFETCH(bool, selected);
        QFETCH(bool, dark);
        QFETCH(bool, increased);
        QFETCH(QColor, label);
        using namespace SoftSegmentedRules;
        QVERIFY(sameColor(labelColor(selected, dark, increased).color(), label));
        QCOMPARE(pillFill(false), SoftRGBA::white(1));
        QCOMPARE(pillFill(true), SoftRGBA::white(0.16));
        QCOMPARE(pillShadow(false), (SoftShadow{{0.08, 1.5, 0.5}, SoftShadowLayer::none()}));
        QCOMPARE(pillShadow(true), (SoftShadow{{0.25, 1.5, 0.5}, SoftShadowLayer::none()}));
        // The pill has a rim exactly when contrast is increased, so the next line dereferences it
        // only in that case.
        QCOMPARE(pillRim(dark, increased).has_value(), increased);
        if (increased) QCOMPARE(*pillRim(dark, true), SoftHairline::resolved(SoftSurfaceKind::solid, dark, true));
        QCOMPARE(hoverRadius, 13.0);
        QCOMPARE(trackPadding, 3.0);
        QCOMPARE(spacing, 2.0);
        QCOMPARE(labelPadding, 12.0);
    }

    void insetDockAndCatalogBackdrop() {
        using namespace SoftGlass;
        QCOMPARE(InsetDock::fill(false, false), SoftRGBA::white(0.62));
        QCOMPARE(InsetDock::fill(true, false), SoftRGBA::white(0.15));
        // With the second flag set the translucent white gives way to an opaque colour, in dark
        // the same 0x2A2A29 as Palette::surface(). The hairline kind changes from material to
        // solid to match.
        QCOMPARE(InsetDock::fill(true, true), SoftRGBA::fromHex(0x2A2A29, 1));
        QCOMPARE(InsetDock::fill(false, true), SoftRGBA::fromHex(0xFFFFFF, 1));
        QCOMPARE(InsetDock::shadow(true), (SoftShadow{{0.20, 1, 1}, SoftShadowLayer::none()}));
        QCOMPARE(InsetDock::shadow(false), (SoftShadow{{0.05, 1, 1}, SoftShadowLayer::none()}));
        QVERIFY(InsetDock::hairlineKind(true) == SoftSurfaceKind::solid);
        QVERIFY(InsetDock::hairlineKind(false) == SoftSurfaceKind::material);
        QCOMPARE(Palette::catalogBackdrop(true), (SoftRGBA{0.11, 0.11, 0.11, 1}));
        QCOMPARE(Palette::catalogBackdrop(false), (SoftRGBA{0.965, 0.965, 0.965, 1}));
        // The incoming opacity of 1 gives way to a fixed 0.12; tintWash below does the same with
        // 0.08.
        QCOMPARE(KorvelFlatRules::pillFill(SoftRGBA::fromHex(0x17A653, 1)), SoftRGBA::fromHex(0x17A653, 0.12));
        QCOMPARE(Palette::tintWash(SoftRGBA::fromHex(0x5636E6, 1)), SoftRGBA::fromHex(0x5636E6, 0.08));
        const KorvelThemeCatalog themes;
        // A selected swatch uses the first colour at width 2 and ignores the second.
        const QVariantMap selected = themes.swatchBorder(true, rgb(0x007AFF), rgb(0x1D1D1F));
        QCOMPARE(selected.value("width").toDouble(), 2.0);
        QCOMPARE(selected.value("color").value<QColor>(), rgb(0x007AFF));
        // The second colour arrives with an opacity of 0.85 and must leave with 0.12. Multiplying
        // the two would give 0.102, which sameColor() tells apart.
        const QVariantMap other = themes.swatchBorder(false, rgb(0x007AFF), rgb(0x1D1D1F, 0.85));
        QCOMPARE(other.value("width").toDouble(), 1.0);
        QVERIFY(sameColor(other.value("color").value<QColor>(), rgb(0x1D1D1F, 0.12)));
    }

    // Tabular digits

    void digitCellWidths() {
        KorvelType type;
        const QFont numeral = KorvelType::spec(Style::numeral).font(1);
        // The cell is measured through "0", but every digit must report the same width, that of
        // the widest digit.
        const double cell = type.cellWidth(QStringLiteral("0"), numeral);
        for (const char* digit : {"1", "4", "7"}) QCOMPARE(type.cellWidth(QString::fromLatin1(digit), numeral), cell);
        QCOMPARE(cell, KorvelType::digitCellWidth(numeral));
        QVERIFY(type.cellWidth(QStringLiteral(","), numeral) < cell); // a separator keeps its own width
        QCOMPARE(type.cellWidth(QString(), numeral), 0.0);
        // The numeral style uses cells by itself. Other styles do so when the second argument asks
        // for it, as body shows.
        QVERIFY(type.usesDigitCells(QStringLiteral("numeral"), false));
        QVERIFY(!type.usesDigitCells(QStringLiteral("body"), false));
        QVERIFY(type.usesDigitCells(QStringLiteral("body"), true));
    }

    // Asked in turn, fonts that differ in one way only each keep cells of their own width.
    void cellWidthsOfFontsAskedInTurn() {
        KorvelType type;
        const QFont numeral = KorvelType::spec(Style::numeral).font(1);
        QFont spaced = numeral;
        // Changes the letter spacing and nothing else, so a width kept under family and size alone
        // would be returned for the wrong font.
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, numeral.letterSpacing() + 3);
        QFont bold = numeral;
        bold.setWeight(QFont::Black);
        QFont larger = numeral;
        larger.setPointSizeF(numeral.pointSizeF() * 2);
        const QFont mono = KorvelType::spec(Style::mono).font(1);
        // The same KorvelType answers both rounds. The second round asks for each font again after
        // the others have been measured, which would expose a width carried over from another
        // font.
        for (int round = 0; round < 2; ++round) {
            for (const QFont& font : {numeral, spaced, bold, larger, mono}) {
                const QFontMetricsF metrics(font);
                QCOMPARE(type.cellWidth(QStringLiteral("7"), font), KorvelType::digitCellWidth(font));
                // Glyphs other than digits keep their natural advance, including one outside
                // ASCII.
                for (const QString glyph : {QStringLiteral(","), QStringLiteral("M"), QStringLiteral("é")}) {
                    QCOMPARE(type.cellWidth(glyph, font), metrics.horizontalAdvance(glyph));
                }
            }
        }
        QVERIFY(type.cellWidth(QStringLiteral("0"), spaced) > type.cellWidth(QStringLiteral("0"), numeral));
        QVERIFY(type.cellWidth(QStringLiteral("0"), larger) > type.cellWidth(QStringLiteral("0"), numeral));
    }

    void digitCellsKeepTheirPlaceFromTheRight_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("inserted");       // new cells, on the left
        // Lists the rows in the order their change signals arrive.
        QTest::addColumn<QList<int>>("changed"); // cells whose character changed
        QTest::addColumn<int>("reserved");       // blank cells made before the first text
        QTest::newRow("first text") << "" << "1,284" << QStringList{"1", ",", "2", "8", "4"} << 5 << QList<int>{} << 0;
        QTest::newRow("one digit changes") << "1,284" << "1,285" << QStringList{"1", ",", "2", "8", "5"} << 0
                                           << QList<int>{4} << 0;
        // Cells are matched from the right. The three old cells end up at rows 2 to 4 behind two
        // new ones, and each goes from 9 to 0, so all three report a change.
        QTest::newRow("grows on the left") << "999" << "1,000" << QStringList{"1", ",", "0", "0", "0"} << 2
                                           << QList<int>{2, 3, 4} << 0;
        // The row count stays at five. The two left cells turn blank and the rest go from 0 to 9,
        // which makes every row a change.
        QTest::newRow("shrinks: blanks on the left") << "1,000" << "999" << QStringList{"", "", "9", "9", "9"} << 0
                                                     << QList<int>{0, 1, 2, 3, 4} << 0;
        // One cell is added on the left, the old 9 becomes the 0 at row 1, and the space, M and B
        // are untouched. Matching from the left would have rewritten the unit as well.
        QTest::newRow("a unit stays put") << "9 MB" << "10 MB" << QStringList{"1", "0", " ", "M", "B"} << 1
                                          << QList<int>{1} << 0;
        // The letter and its combining accent are two code units but one visible character, so
        // they share a cell.
        QTest::newRow("an accented letter is one cell")
            << "" << QStringLiteral("e\u0301") << QStringList{QStringLiteral("e\u0301")} << 1 << QList<int>{} << 0;
        // Six characters go into eight blank cells: rows 0 and 1 stay blank, rows 2 to 7 are
        // filled, and no row is inserted. The space counts as a change, because it replaces a
        // blank.
        QTest::newRow("reserved cells are filled in place")
            << "" << "9.3 GB" << QStringList{"", "", "9", ".", "3", " ", "G", "B"} << 0
            << QList<int>{2, 3, 4, 5, 6, 7} << 8;
        // Three cells are reserved and five are needed, so two are inserted on the left and the
        // reserved ones, now rows 2 to 4, are filled.
        QTest::newRow("a text longer than the reserve grows on the left")
            << "" << "1,284" << QStringList{"1", ",", "2", "8", "4"} << 2 << QList<int>{2, 3, 4} << 3;
        QTest::newRow("a reserve shorter than the text changes nothing")
            << "1,284" << "1,285" << QStringList{"1", ",", "2", "8", "5"} << 0 << QList<int>{4} << 2;
    }

    void digitCellsKeepTheirPlaceFromTheRight() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, inserted);
        QFETCH(QList<int>, changed);
        QFETCH(int, reserved);
        KorvelDigitCellModel model;
        // The reserve is set before any text and shows up at once as that many rows.
        model.setReserved(reserved);
        QCOMPARE(model.rowCount(), reserved);
        model.setText(from);
        // The spies are attached after the starting text is set, so they record only the step from
        // the first text to the second.
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setText(to);
        QTEST(model.glyphs(), "cells");
        QCOMPARE(model.rowCount(), int(model.glyphs().size()));
        // Rows are not taken away when the text gets shorter; they are blanked instead.
        QCOMPARE(removals.count(), 0);
        int insertedRows = 0;
        for (const auto& args : insertions) {
            QCOMPARE(args.at(1).toInt(), 0); // always at the left end
            // The signal carries the first and last row, both inclusive, hence the plus one: rows
            // 0 to 1 are two cells.
            insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        }
        QCOMPARE(insertedRows, inserted);
        QList<int> changedRows;
        // Only the first row of each signal is read, so the model has to emit one signal per
        // changed cell; a single signal for rows 2 to 4 would fail the comparison.
        for (const auto& args : changes) changedRows << args.at(0).value<QModelIndex>().row();
        QCOMPARE(changedRows, changed);
        // Views read through data() and the role, so that path must agree with glyphs(). The last
        // cell is used because it is never blank in these rows.
        QCOMPARE(model.data(model.index(model.rowCount() - 1), KorvelDigitCellModel::GlyphRole).toString(),
                 model.glyphs().last());
    }

    // Brand components

    void brandButtonStates() {
        using namespace KorvelFlatRules;
        // buttonHovered() needs both flags, enabled and pointer inside. With either one off, the
        // quiet fill stays at its resting colour.
        QCOMPARE(quietFill(false, buttonHovered(false, true)), SoftRGBA::fromHex(0xF4F4F5, 1));
        QCOMPARE(quietFill(false, buttonHovered(true, true)), SoftRGBA::fromHex(0xE4E4E7, 1));
        QCOMPARE(quietFill(false, buttonHovered(true, false)), SoftRGBA::fromHex(0xF4F4F5, 1));
        QCOMPARE(quietFill(true, true), SoftRGBA::fromHex(0x52525B, 1));
        QCOMPARE(prominentHighlightOpacity(true, true, false), 0.1);
        QCOMPARE(prominentHighlightOpacity(true, true, true), 0.0); // no highlight under increased contrast
        QCOMPARE(prominentHighlightOpacity(true, false, false), 0.0);
        // The prominent button gets a border only under increased contrast, while the quiet one
        // has it at normal contrast too.
        QVERIFY(!buttonHasBorder(ButtonKind::prominent, false));
        QVERIFY(buttonHasBorder(ButtonKind::prominent, true));
        QVERIFY(buttonHasBorder(ButtonKind::quiet, false));
        // The shadow needs the prominent kind and the second flag together; a quiet button gets
        // none.
        QVERIFY(buttonShadowActive(ButtonKind::prominent, true));
        QVERIFY(!buttonShadowActive(ButtonKind::prominent, false));
        QVERIFY(!buttonShadowActive(ButtonKind::quiet, true));
        QVERIFY(!shadow(false, false).isVisible());
        QCOMPARE(shadow(true, true), (SoftShadow{{0.2, 2, 1}, {0.35, 32, 12}}));
        QCOMPARE(buttonScale(true, false), 0.97);
        QCOMPARE(buttonScale(true, true), 1.0);
        QCOMPARE(buttonOpacity(false), 0.45);
        QCOMPARE(strokeWidth(false), 0.5);
        QCOMPARE(strokeWidth(true), 1.0);
    }

    void brandCardAndTokens() {
        using namespace KorvelFlatRules;
        QVERIFY(!cardLifted(true, false));
        // The lift is a shift of two points upwards, and the second argument, reduced motion,
        // cancels it while the card still counts as lifted.
        QCOMPARE(cardOffset(cardLifted(true, true), false), -2.0);
        QCOMPARE(cardOffset(cardLifted(true, true), true), 0.0);
        QCOMPARE(surface(true), SoftRGBA::fromHex(0x27272A, 1));
        QCOMPARE(subtleSurface(false), SoftRGBA::fromHex(0xF4F4F5, 1));
        // The first flag picks white or black, the second increased contrast. In dark, the strong
        // hairline goes from 0.14 to 0.45.
        QCOMPARE(hairline(true, false), SoftRGBA::white(0.08));
        QCOMPARE(strongHairline(true, false), SoftRGBA::white(0.14));
        QCOMPARE(strongHairline(true, true), SoftRGBA::white(0.45));
        QCOMPARE(hairline(false, true), SoftRGBA::black(0.25));
    }

    void appearDelays_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("delay");
        QTest::newRow("first at once") << 0 << 0.0;
        QTest::newRow("second") << 1 << 0.04;
        QTest::newRow("twelfth") << 12 << 0.48;
        // Each step adds 0.04 and the index is capped at 12, so item 30 waits 12 × 0.04 = 0.48 and
        // not 1.2. A long list does not keep its last items hidden.
        QTest::newRow("thirtieth with the twelfth") << 30 << 0.48;
    }

    void appearDelays() {
        QFETCH(int, index);
        QFETCH(double, delay);
        QVERIFY(std::abs(KorvelFlatRules::appearDelay(index) - delay) < 1e-12);
        // The SoftGlass stagger is a separate value of 0.06, unlike the 0.04 steps above.
        QCOMPARE(SoftGlass::Motion::stagger * 2, 0.12); // the catalog's third card
    }

    void checkPopHidesWithTheFirstChange() {
        KorvelCheckPopState state;
        state.setTrigger(5); // the value it is created with is not a change
        state.componentComplete();
        QVERIFY(!state.shown());
        QElapsedTimer clock;
        // Time is measured from the first real change, because that is the change whose hide is
        // expected to take effect.
        clock.start();
        state.setTrigger(6);
        QVERIFY(state.shown());
        // Long enough to separate the two changes clearly, and short enough that the mark is still
        // showing.
        QTest::qWait(500);
        state.setTrigger(5); // down counts too; its own hide is not needed to hide
        QVERIFY(state.shown());
        // Polls while the event loop runs, so the timer inside the state object can fire.
        QTRY_VERIFY_WITH_TIMEOUT(!state.shown(), 3000);
        const qint64 hiddenAfter = clock.elapsed();
        // Tells the two behaviours apart. If the second change restarted the delay, hiding would
        // come at 500 plus at least 1150 ms, so 1650 or later, beyond the upper bound of 1600.
        QVERIFY2(hiddenAfter >= 1150 && hiddenAfter < 1600, qPrintable(QString::number(hiddenAfter)));
    }

    // Symbols

    void everySymbolIsOneGlyphOfTheIconFont() {
        QFont font(KorvelSymbol::fontFamily());
        font.setPixelSize(24);
        // With a substitute font the names would be drawn as ordinary letters and every check
        // below would fail for the wrong reason.
        QVERIFY2(QFontInfo(font).family() == KorvelSymbol::fontFamily(),
                 "the Material Icons font is not installed: run scripts/setup");
        QStringList glyphs = KorvelSymbol::names();
        // Replaces each symbol name in place with its ligature, the word the icon font turns into
        // one picture.
        for (QString& name : glyphs) name = *KorvelSymbol::find(name);
        glyphs << KorvelSymbol::fallbackGlyph();
        for (const QString& glyph : glyphs) {
            QTextLayout layout(glyph, font);
            // Glyph runs are available only after a line has been laid out between beginLayout()
            // and endLayout().
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int count = 0;
            // Sums over all runs, as the text may be split into several. A word the font has no
            // ligature for is drawn letter by letter and counts more than one glyph.
            for (const QGlyphRun& run : layout.glyphRuns()) count += int(run.glyphIndexes().size());
            QVERIFY2(count == 1, qPrintable(QStringLiteral("\"%1\" is not a ligature of the icon font").arg(glyph)));
        }
        KorvelSymbol symbol;
        QCOMPARE(symbol.glyph("sparkles"), QStringLiteral("auto_awesome"));
        // An unknown name draws the fallback glyph, which the loop above has already checked to be
        // in the font.
        QCOMPARE(symbol.glyph("no.such.symbol"), KorvelSymbol::fallbackGlyph());
    }

    void symbolsAreOutlinedWhereTheFontHasAnOutline_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("share: the upward arrow") << "square.and.arrow.up" << "ios_share";
        QTest::newRow("bell") << "bell" << "notifications_none";
        QTest::newRow("envelope") << "envelope" << "mail_outline";
        QTest::newRow("lock") << "lock" << "lock_outline";
        QTest::newRow("info") << "info.circle" << "info_outline";
        QTest::newRow("warning") << "exclamationmark.triangle" << "warning_amber";
        QTest::newRow("pie chart") << "chart.pie" << "pie_chart_outline";
        QTest::newRow("cloud") << "icloud" << "cloud_queue";
        QTest::newRow("calendar") << "calendar" << "calendar_today";
        QTest::newRow("grid") << "square.grid.2x2" << "grid_view";
        QTest::newRow("photo") << "photo" << "crop_original";
        QTest::newRow("sun") << "sun.max" << "light_mode";
        QTest::newRow("star") << "star" << "star_border";
        QTest::newRow("trash") << "trash" << "delete_outline";
        QTest::newRow("folder") << "folder" << "folder_open";
        // The suffix selects the filled picture, so trash and trash.fill must lead to different
        // ligatures.
        QTest::newRow("a .fill symbol stays filled") << "trash.fill" << "delete";
        QTest::newRow("filled warning") << "exclamationmark.triangle.fill" << "warning";
    }

    void symbolsAreOutlinedWhereTheFontHasAnOutline() {
        QFETCH(QString, symbol);
        // An unknown symbol becomes an empty string and fails the comparison with a readable
        // message, where dereferencing an empty result would be undefined.
        QTEST(KorvelSymbol::find(symbol).value_or(QString()), "glyph");
    }
};

// Written out by hand, not with a QTEST macro, so that the TestHome object can be built before the
// application and outlive it: locals are destroyed in reverse order. The application must exist
// before the tests run, since fonts and their metrics need it. qExec returns the number of
// failures, which becomes the exit code.
int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    QGuiApplication application(argc, argv);
    KorvelValuesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvelValues.moc"
