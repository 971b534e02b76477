#include "KorvelType.h"

#include "KorvelDigitCellModel.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace korvel {

namespace {

using W = KorvelFontWeight;
using D = KorvelFontDesign;

// size, weight, design, line height, tracking, tabular digits
constexpr std::array<KorvelTypeSpec, 16> specs{{
    {32, W::bold, D::standard, 38, -0.6, false},       // display
    {26, W::semibold, D::standard, 32, -0.4, false},   // largeTitle
    {20, W::semibold, D::standard, 25, -0.25, false},  // title
    {17, W::semibold, D::standard, 22, -0.1, false},   // title2
    {15, W::semibold, D::standard, 20, 0, false},      // title3
    {13, W::semibold, D::standard, 18, 0, false},      // headline
    {13, W::regular, D::standard, 18, 0, false},       // body
    {14, W::regular, D::standard, 21, 0, false},       // reading
    {12, W::regular, D::standard, 16, 0, false},       // callout
    {11, W::regular, D::standard, 14, 0, false},       // subheadline
    {11, W::semibold, D::standard, 14, 0, false},      // sectionLabel
    {10, W::regular, D::standard, 13, 0, false},       // footnote
    {10, W::medium, D::standard, 13, 0, false},        // caption
    {12, W::regular, D::monospaced, 17, 0, false},     // mono
    {11, W::regular, D::monospaced, 15, 0, false},     // monoSmall
    {22, W::semibold, D::standard, 26, -0.2, true},    // numeral
}};

constexpr std::array<const char*, 16> names{
    "display", "largeTitle", "title", "title2", "title3", "headline", "body", "reading",
    "callout", "subheadline", "sectionLabel", "footnote", "caption", "mono", "monoSmall", "numeral",
};

} // namespace

QString KorvelType::toString(Style style) {
    return QString::fromLatin1(names[static_cast<std::size_t>(style)]);
}

std::optional<KorvelType::Style> KorvelType::styleFromString(const QString& raw) {
    for (Style style : allStyles) {
        if (toString(style) == raw) {
            return style;
        }
    }
    return std::nullopt;
}

const KorvelTypeSpec& KorvelType::spec(Style style) {
    return specs[static_cast<std::size_t>(style)];
}

KorvelType::Style KorvelType::nearest(double x, bool emphasized) {
    if (x < 10.75) return emphasized ? Style::caption : Style::footnote;
    if (x < 11.75) return emphasized ? Style::sectionLabel : Style::subheadline;
    if (x < 12.75) return Style::callout;
    if (x < 13.75) return emphasized ? Style::headline : Style::body;
    if (x < 14.75) return emphasized ? Style::headline : Style::reading;
    if (x < 16.5) return Style::title3;
    if (x < 18.5) return Style::title2;
    if (x < 23.5) return Style::title;
    if (x < 29) return Style::largeTitle;
    return Style::display; // also where x is not a number
}

KorvelTypeSpec KorvelType::specNamed(const QString& style) {
    return spec(styleFromString(style).value_or(Style::body));
}

QFont KorvelType::font(const QString& style, double scale) const {
    return specNamed(style).font(scale);
}

QFont KorvelType::uiFont(double size, KorvelFontWeight weight) {
    return KorvelTypeSpec{size, weight, KorvelFontDesign::standard, size * KorvelTypeSpec::defaultLineHeightRatio, 0,
                          false}
        .font(1);
}

QFont KorvelType::systemFont(double size, int weight) const {
    return uiFont(size, fontWeightFromRaw(weight).value_or(KorvelFontWeight::regular));
}

QFont KorvelType::specFont(double size, int weight, double tracking, double scale) const {
    KorvelTypeSpec spec;
    spec.size = size;
    spec.weight = fontWeightFromRaw(weight).value_or(KorvelFontWeight::regular);
    spec.tracking = tracking;
    return spec.font(scale);
}

double KorvelType::lineHeight(const QString& style, double scale) const {
    return specNamed(style).lineHeight * scale;
}

bool KorvelType::hasTabularDigits(const QString& style) const {
    return specNamed(style).tabularDigits;
}

QString KorvelType::nearestStyle(double size, bool emphasized) const {
    return toString(nearest(size, emphasized));
}

bool KorvelType::usesDigitCells(const QString& style, bool tabularDigits) const {
    return tabularDigits || specNamed(style).tabularDigits;
}

double KorvelType::digitCellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        // The string overload counts the letter spacing a drawn digit takes.
        widest = std::max(widest, metrics.horizontalAdvance(QString(QChar::fromLatin1(digit))));
    }
    return widest;
}

KorvelType::KorvelType(QObject* parent) : QObject(parent) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::fontDatabaseChanged, this, [this] { cellWidths_.clear(); });
    }
}

double KorvelType::cellWidth(const QString& glyph, const QFont& font) const {
    if (glyph.isEmpty()) {
        return 0;
    }
    const bool digit = glyph.size() == 1 && glyph.front() >= u'0' && glyph.front() <= u'9';
    Cell cell{digit ? QStringLiteral("0") : glyph, font};
    if (const auto known = cellWidths_.constFind(cell); known != cellWidths_.cend()) {
        return *known;
    }
    const double width = digit ? digitCellWidth(font) : QFontMetricsF(font).horizontalAdvance(glyph);
    // Only a text of ever new characters could fill it: it starts again.
    if (cellWidths_.size() >= 4096) {
        cellWidths_.clear();
    }
    cellWidths_.insert(std::move(cell), width);
    return width;
}

double KorvelType::cellsWidth(const QString& text, const QFont& font) const {
    double width = 0;
    for (const QString& glyph : KorvelDigitCellModel::graphemes(text)) {
        width += cellWidth(glyph, font);
    }
    return width;
}

} // namespace korvel
