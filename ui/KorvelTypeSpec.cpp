#include "KorvelTypeSpec.h"

#include <QFontMetricsF>

#include <cmath>

namespace korvel {

std::optional<KorvelFontWeight> fontWeightFromRaw(int raw) {
    switch (raw) {
    case 400: return KorvelFontWeight::regular;
    case 500: return KorvelFontWeight::medium;
    case 600: return KorvelFontWeight::semibold;
    case 700: return KorvelFontWeight::bold;
    default: return std::nullopt;
    }
}

QFont::Weight qtFontWeight(KorvelFontWeight weight) {
    return static_cast<QFont::Weight>(static_cast<int>(weight));
}

QString toString(KorvelFontDesign design) {
    switch (design) {
    case KorvelFontDesign::standard: return QStringLiteral("standard");
    case KorvelFontDesign::rounded: return QStringLiteral("rounded");
    case KorvelFontDesign::monospaced: return QStringLiteral("monospaced");
    }
    return {};
}

std::optional<KorvelFontDesign> fontDesignFromString(const QString& raw) {
    for (auto design : {KorvelFontDesign::standard, KorvelFontDesign::rounded, KorvelFontDesign::monospaced}) {
        if (toString(design) == raw) {
            return design;
        }
    }
    return std::nullopt;
}

QFont KorvelTypeSpec::font(double scale) const {
    const bool mono = design == KorvelFontDesign::monospaced;
    QFont font(QString::fromLatin1(mono ? monospacedFontFamily : uiFontFamily));
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    // Sizes are logical pixels; QFont takes fractional sizes only as points,
    // and Qt Quick maps a point to 96/72 logical pixels.
    font.setPointSizeF(size * scale * 72.0 / 96.0);
    font.setWeight(qtFontWeight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking * scale);
    font.setKerning(true);
    return font;
}

double KorvelTypeSpec::naturalLineHeight(double scale) const {
    const QFontMetricsF metrics(font(scale));
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
}

double KorvelTypeSpec::lineSpacing(double scale, std::optional<double> natural) const {
    const double naturalHeight = natural.value_or(size * scale * defaultLineHeightRatio);
    const double spacing = lineHeight * scale - naturalHeight;
    return spacing >= 0 ? spacing : 0; // NaN fails the comparison too
}

KorvelTypeSpec KorvelTypeSpec::scaled(double factor) const {
    if (!(factor > 0) || factor == 1) {
        return *this;
    }
    KorvelTypeSpec result = *this;
    result.size = size * factor;
    result.lineHeight = std::round(lineHeight * factor * 2) / 2; // lands on a half pixel
    result.tracking = tracking * factor;
    return result;
}

KorvelTypeSpec KorvelTypeSpec::withWeight(KorvelFontWeight w) const {
    KorvelTypeSpec result = *this;
    result.weight = w;
    return result;
}

KorvelTypeSpec KorvelTypeSpec::withDesign(KorvelFontDesign d) const {
    KorvelTypeSpec result = *this;
    result.design = d;
    return result;
}

KorvelTypeSpec KorvelTypeSpec::withTabularDigits(bool tabular) const {
    KorvelTypeSpec result = *this;
    result.tabularDigits = tabular;
    return result;
}

} // namespace korvel
