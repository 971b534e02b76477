/*
 * Resolves the design tokens into values ready to draw or animate: a colour for the light or dark
 * scheme, a shadow, a motion curve or a scale. Results depend only on the arguments and the
 * header's constants. Nothing is cached here, so a caller has to ask again when the scheme or an
 * accessibility setting changes.
 */
#include "SoftGlass.h"

#include <algorithm>

namespace korvel::SoftGlass {

// An outer radius of 22 with an inset of 8 gives 14, which keeps the two corners concentric. With
// an inset of 20 and a minimum of 4 the difference is only 2, so the result is 4.
double Radius::nested(double outer, double inset, double minimum) {
    return std::max(minimum, outer - inset);
}

SoftRGBA Palette::canvas(bool isDark) { return SoftRGBA::fromHex(isDark ? canvasDark : canvasLight, 1); }
SoftRGBA Palette::surface(bool isDark) { return SoftRGBA::fromHex(isDark ? surfaceDark : surfaceLight, 1); }
SoftRGBA Palette::ink(bool isDark) { return SoftRGBA::fromHex(isDark ? inkDark : inkLight, 1); }
SoftRGBA Palette::inkHover(bool isDark) { return SoftRGBA::fromHex(isDark ? inkHoverDark : inkHoverLight, 1); }
SoftRGBA Palette::green(bool isDark) { return SoftRGBA::fromHex(isDark ? greenDark : greenLight, 1); }

SoftRGBA Palette::fill(SoftFillRole role, bool isDark, bool increasedContrast) {
    const double alpha = opacity(role, isDark, increasedContrast);
    return isDark ? SoftRGBA::white(alpha) : SoftRGBA::black(alpha);
}

SoftRGBA Palette::tintWash(const SoftRGBA& tint) {
    SoftRGBA wash = tint;
    // Replaces the tint's own opacity instead of multiplying it, so a half-transparent tint gives
    // the same wash as an opaque one.
    wash.opacity = 0.08;
    return wash;
}

SoftRGBA Palette::catalogBackdrop(bool isDark) {
    const double level = isDark ? 0.11 : 0.965;
    return {level, level, level, 1};
}

SoftRGBA InsetDock::fill(bool isDark, bool reduceTransparency) {
    return reduceTransparency ? Palette::surface(isDark) : SoftRGBA::white(isDark ? 0.15 : 0.62);
}

SoftShadow InsetDock::shadow(bool isDark) { return {{isDark ? 0.20 : 0.05, 1, 1}, SoftShadowLayer::none()}; }

SoftSurfaceKind InsetDock::hairlineKind(bool reduceTransparency) {
    return reduceTransparency ? SoftSurfaceKind::solid : SoftSurfaceKind::material;
}

SoftMotionCurve Motion::curve(SoftMotionRole role, bool reduceMotion) {
    // Tested before the role, so under Reduce Motion springs and eases alike become the same 0.15
    // s ease.
    if (reduceMotion) {
        return SoftMotionCurve::easeInOut(reducedDuration);
    }
    switch (role) {
    case SoftMotionRole::appear: return SoftMotionCurve::springOf(appear);
    case SoftMotionRole::dismiss: return SoftMotionCurve::easeOut(dismissDuration);
    case SoftMotionRole::selection: return SoftMotionCurve::springOf(selection);
    case SoftMotionRole::hover: return SoftMotionCurve::springOf(hover);
    case SoftMotionRole::press: return SoftMotionCurve::easeOut(pressDuration);
    case SoftMotionRole::pop: return SoftMotionCurve::springOf(pop);
    }
    // Reached only by a value outside the enumerators, since each role returns from the switch.
    return SoftMotionCurve::easeInOut(reducedDuration);
}

double Motion::resolvedEnterScale(bool reduceMotion) { return reduceMotion ? 1.0 : enterScale; }
double Motion::resolvedPressScale(bool reduceMotion) { return reduceMotion ? 1.0 : pressScale; }

double Motion::resolvedHoverScale(double scale, bool reduceMotion) {
    // A requested 1.05 becomes 1.02 and 0.9 becomes 1.0, so hovering never shrinks an element.
    return reduceMotion ? 1.0 : std::clamp(scale, 1.0, hoverLiftMax);
}

} // namespace korvel::SoftGlass
