/*
 * Works out column layout, opacities and colours for the start screens from the arguments alone,
 * with no state kept. Widths and fractions that are not finite are given a usable result instead
 * of being passed on to the layout.
 */
#include "start/StartStyle.h"

#include "collector/CollectorStyle.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app {

int StartStyle::columnCount(double width, double minimum, double spacing) {
    // The negated comparisons also catch NaN, and a minimum above 0 keeps the divisor below from
    // being 0.
    if (!std::isfinite(width) || !(minimum > 0) || !(spacing >= 0)) {
        return 1;
    }
    // n columns need n × minimum + (n − 1) × spacing points.
    const double fitting = std::floor((width + spacing) / (minimum + spacing));
    // For width 500, minimum 150 and spacing 10, 510 / 160 is 3.19, so 3 columns. The clamp comes
    // before the cast because a double outside int's range has no defined conversion.
    return static_cast<int>(std::clamp(fitting, 1.0, 1000.0));
}

double StartStyle::columnWidth(double width, int columns, double spacing) {
    const int count = std::max(columns, 1);
    // Three columns in 500 with spacing 10 get (500 − 20) / 3 = 160 each.
    return std::max(0.0, (width - spacing * (count - 1)) / count);
}

double StartStyle::gaugeTrackOpacity(bool increasedContrast) { return increasedContrast ? 0.35 : 0.15; }

double StartStyle::gaugeFillOpacity(bool hovering, bool increasedContrast) {
    if (increasedContrast) {
        return hovering ? 0.20 : 0.12;
    }
    return hovering ? 0.10 : 0.05;
}

double StartStyle::recentCardFillOpacity(bool hovering, bool missing) { return hovering && !missing ? 0.10 : 0.05; }

QColor StartStyle::faded(const QColor& color, double opacity) {
    QColor out = color;
    out.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return out;
}

korvel::SoftAnimation StartStyle::hoverMotion() {
    return korvel::SoftAnimation::from(korvel::SoftMotionCurve::springOf({.response = 0.28, .dampingFraction = 0.72}));
}

double StartStyle::usageBarShare(double fraction) {
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

QColor StartStyle::usageBarColor(double fraction, const QColor& tint, const QColor& accent, bool dark) {
    if (tint.isValid()) {
        return tint;
    }
    // The comparisons are strict: exactly 0.9 is still orange and exactly 0.75 takes the accent,
    // as does NaN, which fails both.
    if (fraction > 0.9) {
        return CollectorStyle::systemRed(dark);
    }
    if (fraction > 0.75) {
        return CollectorStyle::systemOrange(dark);
    }
    return accent;
}

} // namespace dustmere::app
