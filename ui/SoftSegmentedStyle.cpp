/*
 * Computes the looks of a segmented control, namely its labels and the pill with its shadow and
 * rim. The rules are free functions on the drawing types; the SoftSegmentedStyle methods call them
 * and convert the results for QML.
 */
#include "SoftSegmentedStyle.h"

#include "KorvelType.h"

namespace korvel {

namespace SoftSegmentedRules {

SoftRGBA labelColor(bool selected, bool isDark, bool increasedContrast) {
    // Selection is tested first, so a selected label stays at 0.88 whatever the contrast;
    // increased contrast only lifts the others from 0.55 to 0.72.
    const double opacity = selected ? 0.88 : increasedContrast ? 0.72 : 0.55;
    return isDark ? SoftRGBA::white(opacity) : SoftRGBA::black(opacity);
}

// Opaque on light, a faint white veil on dark.
SoftRGBA pillFill(bool isDark) { return SoftRGBA::white(isDark ? 0.16 : 1); }

SoftShadow pillShadow(bool isDark) { return {{isDark ? 0.25 : 0.08, 1.5, 0.5}, SoftShadowLayer::none()}; }

std::optional<SoftHairline> pillRim(bool isDark, bool increasedContrast) {
    return SoftHairline::controlRim(isDark, increasedContrast);
}

} // namespace SoftSegmentedRules

QFont SoftSegmentedStyle::labelFont() {
    return KorvelType::uiFont(SoftSegmentedRules::labelFontSize, SoftSegmentedRules::labelFontWeight);
}

QColor SoftSegmentedStyle::labelColor(bool selected, bool dark, bool increasedContrast) const {
    return SoftSegmentedRules::labelColor(selected, dark, increasedContrast).color();
}

QColor SoftSegmentedStyle::pillFill(bool dark) const { return SoftSegmentedRules::pillFill(dark).color(); }

SoftShadow SoftSegmentedStyle::pillShadow(bool dark) const { return SoftSegmentedRules::pillShadow(dark); }

SoftHairline SoftSegmentedStyle::pillRim(bool dark, bool increasedContrast) const {
    // The return type can't express a missing rim, so that becomes a hairline whose optional parts
    // are both empty.
    return SoftSegmentedRules::pillRim(dark, increasedContrast).value_or(SoftHairline{0, std::nullopt, std::nullopt});
}

} // namespace korvel
