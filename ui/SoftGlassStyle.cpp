/*
 * Carries the C++ tokens and rules over to types QML can use. Names arriving as strings are parsed
 * to enums, the SoftGlass functions do the computing, and the results go back as QColor,
 * QVariantMap or the value types for shadows, hairlines and animations. A name that isn't
 * recognised raises no error but falls back to a default chosen per method. No method keeps state.
 */
#include "SoftGlassStyle.h"

namespace korvel {

namespace Radius = SoftGlass::Radius;
namespace Spacing = SoftGlass::Spacing;
namespace Size = SoftGlass::Size;
namespace Typography = SoftGlass::Typography;
namespace Palette = SoftGlass::Palette;
namespace Motion = SoftGlass::Motion;

// The keys are what QML reads as `SoftGlass.radius.xl`. They are looked up at run time, so
// renaming one here leaves QML reading undefined rather than failing to compile.
QVariantMap SoftGlassStyle::radius() {
    return {{"xs", Radius::xs}, {"sm", Radius::sm}, {"md", Radius::md}, {"lg", Radius::lg},
            {"xl", Radius::xl}, {"xxl", Radius::xxl}, {"xxxl", Radius::xxxl}};
}

QVariantMap SoftGlassStyle::spacing() {
    return {{"xxs", Spacing::xxs}, {"xs", Spacing::xs}, {"sm", Spacing::sm}, {"md", Spacing::md},
            {"lg", Spacing::lg}, {"xl", Spacing::xl}, {"xxl", Spacing::xxl}, {"xxxl", Spacing::xxxl}};
}

QVariantMap SoftGlassStyle::size() {
    return {{"iconGlyph", Size::iconGlyph}, {"controlSmall", Size::controlSmall},
            {"controlRegular", Size::controlRegular}, {"controlLarge", Size::controlLarge},
            {"segment", Size::segment}, {"hairline", Size::hairline},
            {"hairlineIncreased", Size::hairlineIncreased}};
}

QVariantMap SoftGlassStyle::typography() {
    return {{"body", Typography::body}, {"caption", Typography::caption},
            {"label", Typography::label}, {"keycap", Typography::keycap}};
}

// Holds only the plain numbers; the springs reach QML through animation(). Durations here are in
// seconds, while SoftAnimation counts milliseconds: pressDuration is 0.12 here, but
// animation("press", false) has a duration of 120.
QVariantMap SoftGlassStyle::motion() {
    return {{"dismissDuration", Motion::dismissDuration}, {"pressDuration", Motion::pressDuration},
            {"reducedDuration", Motion::reducedDuration}, {"stagger", Motion::stagger},
            {"enterScale", Motion::enterScale}, {"pressScale", Motion::pressScale},
            {"exitScale", Motion::exitScale}, {"hoverLiftMax", Motion::hoverLiftMax}};
}

QColor SoftGlassStyle::canvas(bool dark) const { return Palette::canvas(dark).color(); }
QColor SoftGlassStyle::surface(bool dark) const { return Palette::surface(dark).color(); }
QColor SoftGlassStyle::ink(bool dark) const { return Palette::ink(dark).color(); }
QColor SoftGlassStyle::inkHover(bool dark) const { return Palette::inkHover(dark).color(); }
QColor SoftGlassStyle::green(bool dark) const { return Palette::green(dark).color(); }
// Only the hue of the tint survives the trip through SoftRGBA, because tintWash sets the opacity
// itself.
QColor SoftGlassStyle::tintWash(const QColor& tint) const {
    return Palette::tintWash(SoftRGBA::fromColor(tint)).color();
}
QColor SoftGlassStyle::catalogBackdrop(bool dark) const { return Palette::catalogBackdrop(dark).color(); }

QColor SoftGlassStyle::material(const QString& material, bool dark) const {
    // Without a blur of what lies behind, a material is the canvas colour made
    // translucent: the thinner the material, the more shows through.
    double opacity = 0.8;
    // An unrecognised material name is treated as regular, so it gets 0.8.
    switch (glassMaterialFromString(material).value_or(SoftGlassMaterial::regular)) {
    case SoftGlassMaterial::regular: opacity = 0.8; break;
    case SoftGlassMaterial::thin: opacity = 0.62; break;
    case SoftGlassMaterial::clear: opacity = 0.42; break;
    }
    // The canvas comes back opaque, so its opacity has to be overwritten before the conversion to
    // QColor.
    SoftRGBA color = Palette::canvas(dark);
    color.opacity = opacity;
    return color.color();
}

QColor SoftGlassStyle::fill(const QString& role, bool dark, bool increasedContrast) const {
    const auto parsed = fillRoleFromString(role);
    // Any other name that doesn't parse ends up here too, so a misspelt role shows as a missing
    // fill.
    if (!parsed) {
        return Qt::transparent; // "none": no fill
    }
    return Palette::fill(*parsed, dark, increasedContrast).color();
}

// QML supplies only the two conditions; whether liquid glass is available at all is taken from
// SoftSurface. The kind goes back as its name.
QString SoftGlassStyle::surfaceKind(bool reduceTransparency, bool allowsLiquidGlass) const {
    return toString(SoftSurface::resolve(reduceTransparency, allowsLiquidGlass,
                                         SoftSurface::liquidGlassAvailable));
}

SoftHairline SoftGlassStyle::hairline(const QString& kind, bool dark, bool increasedContrast) const {
    // Only these two names are compared. Everything else, including a misspelling, is drawn with
    // the hairline of a material.
    const SoftSurfaceKind parsed = kind == QLatin1String("liquidGlass") ? SoftSurfaceKind::liquidGlass
        : kind == QLatin1String("solid")                                 ? SoftSurfaceKind::solid
                                                                         : SoftSurfaceKind::material;
    return SoftHairline::resolved(parsed, dark, increasedContrast);
}

SoftShadow SoftGlassStyle::shadow(const QString& elevation, bool dark) const {
    // The qualification is needed: inside this method a plain `shadow` would find the member
    // itself, which hides the free function. An unknown elevation counts as flat.
    return korvel::shadow(elevationFromString(elevation).value_or(SoftElevation::flat), dark);
}

QColor SoftGlassStyle::insetDockFill(bool dark, bool reduceTransparency) const {
    return SoftGlass::InsetDock::fill(dark, reduceTransparency).color();
}

SoftShadow SoftGlassStyle::insetDockShadow(bool dark) const { return SoftGlass::InsetDock::shadow(dark); }

// Takes reduceTransparency because the edge has to follow the fill: insetDockFill turns opaque
// under the same flag, and the hairline then switches from the material kind to the solid one.
// Pass both methods the same value.
SoftHairline SoftGlassStyle::insetDockHairline(bool dark, bool increasedContrast, bool reduceTransparency) const {
    return SoftHairline::resolved(SoftGlass::InsetDock::hairlineKind(reduceTransparency), dark, increasedContrast);
}

// An unknown role moves like hover. The curve is chosen in seconds and then converted: "press"
// gives 120 ms, and under Reduce Motion any role gives 150 ms.
SoftAnimation SoftGlassStyle::animation(const QString& role, bool reduceMotion) const {
    return SoftAnimation::from(
        Motion::curve(motionRoleFromString(role).value_or(SoftMotionRole::hover), reduceMotion));
}

double SoftGlassStyle::enterScale(bool reduceMotion) const { return Motion::resolvedEnterScale(reduceMotion); }
double SoftGlassStyle::pressScale(bool reduceMotion) const { return Motion::resolvedPressScale(reduceMotion); }
double SoftGlassStyle::hoverScale(double scale, bool reduceMotion) const {
    return Motion::resolvedHoverScale(scale, reduceMotion);
}
// The arguments are all plain doubles, so swapped ones go unnoticed: (22, 8, 4) gives 14, but (8,
// 22, 4) gives 4.
double SoftGlassStyle::nestedRadius(double outer, double inset, double minimum) const {
    return Radius::nested(outer, inset, minimum);
}

} // namespace korvel
