/*
 * Turns the state of a surface or control (its kind or elevation, dark or light, increased
 * contrast) into colours, hairlines, shadows and fill opacities. The functions hold no state, so
 * equal arguments give equal results. Those that read a name match it exactly, case included, and
 * return nothing for an unknown one, which leaves the fallback to the caller.
 */
#include "SoftSurface.h"

#include <algorithm>

namespace korvel {

SoftRGBA SoftRGBA::fromHex(std::uint32_t hex, double opacity) {
    // 0xFF8000 gives red 1, green 128 / 255 and blue 0. Bits above the lower 24 are ignored, so an
    // alpha byte in `hex` has no effect.
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, opacity};
}

SoftRGBA SoftRGBA::fromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor SoftRGBA::color() const {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

SoftRGBA SoftRGBA::mixed(const SoftRGBA& other, double t) const {
    const double f = std::clamp(t, 0.0, 1.0);
    // Each channel and the opacity are mixed on their own, without premultiplying: black at 0.2
    // and white at 0.6 meet halfway as mid grey at 0.4.
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(opacity, other.opacity)};
}

QString toString(SoftSurfaceKind kind) {
    switch (kind) {
    case SoftSurfaceKind::liquidGlass: return QStringLiteral("liquidGlass");
    case SoftSurfaceKind::material: return QStringLiteral("material");
    case SoftSurfaceKind::solid: return QStringLiteral("solid");
    }
    // Reached only by a value outside the enum. Without a default case, a compiler can warn when a
    // new kind is not handled.
    return {};
}

SoftSurfaceKind SoftSurface::resolve(bool reduceTransparency, bool allowsLiquidGlass,
                                     bool liquidGlassAvailable) {
    // Reduced transparency wins over the other two. The parameter liquidGlassAvailable hides the
    // namespace constant of that name, so the caller's value counts.
    if (reduceTransparency) return SoftSurfaceKind::solid;
    if (allowsLiquidGlass && liquidGlassAvailable) return SoftSurfaceKind::liquidGlass;
    return SoftSurfaceKind::material;
}

std::optional<SoftGlassMaterial> glassMaterialFromString(const QString& raw) {
    if (raw == QLatin1String("regular")) return SoftGlassMaterial::regular;
    if (raw == QLatin1String("thin")) return SoftGlassMaterial::thin;
    if (raw == QLatin1String("clear")) return SoftGlassMaterial::clear;
    return std::nullopt;
}

SoftHairline SoftHairline::resolved(SoftSurfaceKind kind, bool isDark, bool increasedContrast) {
    // Contrast overrides the kind: one outer stroke, twice as wide as the usual 0.5, and no inner
    // one.
    if (increasedContrast) {
        return {1.0, std::nullopt, isDark ? SoftRGBA::white(0.28) : SoftRGBA::black(0.22)};
    }
    switch (kind) {
    case SoftSurfaceKind::liquidGlass:
        return {0.5, std::nullopt, std::nullopt};
    case SoftSurfaceKind::material:
        return {0.5, isDark ? SoftRGBA::white(0.16) : SoftRGBA::white(0.6),
                isDark ? SoftRGBA::black(0.3) : SoftRGBA::black(0.05)};
    case SoftSurfaceKind::solid:
        return {0.5, isDark ? SoftRGBA::white(0.09) : SoftRGBA::black(0.08), std::nullopt};
    }
    return {};
}

std::optional<SoftHairline> SoftHairline::controlRim(bool isDark, bool increasedContrast) {
    if (!increasedContrast) {
        return std::nullopt;
    }
    // The kind does not matter under increased contrast.
    return resolved(SoftSurfaceKind::solid, isDark, true);
}

std::optional<SoftElevation> elevationFromString(const QString& raw) {
    if (raw == QLatin1String("flat")) return SoftElevation::flat;
    if (raw == QLatin1String("card")) return SoftElevation::card;
    if (raw == QLatin1String("panel")) return SoftElevation::panel;
    if (raw == QLatin1String("floating")) return SoftElevation::floating;
    return std::nullopt;
}

// Each pair is contact, then ambient, and each layer opacity, radius, y. Dark mode changes the
// opacities alone, so a theme switch leaves SoftShadowOnly's margin as it is: 4 + 21 + 4 = 29 for
// a card.
SoftShadow shadow(SoftElevation elevation, bool isDark) {
    switch (elevation) {
    case SoftElevation::flat:
        return SoftShadow::none();
    case SoftElevation::card:
        return {{isDark ? 0.16 : 0.06, 0.75, 0.5}, {isDark ? 0.20 : 0.08, 7, 4}};
    case SoftElevation::panel:
        return {{isDark ? 0.20 : 0.05, 1, 1}, {isDark ? 0.35 : 0.12, 12, 8}};
    case SoftElevation::floating:
        return {{isDark ? 0.20 : 0.04, 3, 2}, {isDark ? 0.40 : 0.12, 18, 12}};
    }
    return SoftShadow::none();
}

std::optional<SoftFillRole> fillRoleFromString(const QString& raw) {
    if (raw == QLatin1String("track")) return SoftFillRole::track;
    if (raw == QLatin1String("rest")) return SoftFillRole::rest;
    if (raw == QLatin1String("hover")) return SoftFillRole::hover;
    if (raw == QLatin1String("pressed")) return SoftFillRole::pressed;
    return std::nullopt;
}

double opacity(SoftFillRole role, bool isDark, bool increasedContrast) {
    double value = 0;
    switch (role) {
    case SoftFillRole::track: value = isDark ? 0.07 : 0.05; break;
    case SoftFillRole::rest: value = isDark ? 0.08 : 0.068; break;
    case SoftFillRole::hover: value = isDark ? 0.12 : 0.10; break;
    case SoftFillRole::pressed: value = isDark ? 0.16 : 0.14; break;
    }
    // The same step for each role keeps them in order: light hover goes from 0.10 to 0.16, light
    // pressed from 0.14 to 0.20.
    return increasedContrast ? value + 0.06 : value;
}

// Compares the fields the kind uses and ignores the other: two fills with radius 8 are equal even
// if their scales differ.
bool SoftHoverEffect::operator==(const SoftHoverEffect& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
    case Kind::lift: return scale == other.scale;
    case Kind::fill: return radius == other.radius;
    case Kind::liftAndFill: return scale == other.scale && radius == other.radius;
    }
    return false;
}

} // namespace korvel
