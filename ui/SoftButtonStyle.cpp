#include "SoftButtonStyle.h"

#include "SoftGlass.h"

#include <algorithm>

namespace korvel {

namespace SoftButtonRules {

namespace {

using SoftGlass::Palette::fill;

double mix(double from, double to, double t) { return from + (to - from) * t; }

// The fill of a button passing from `rest` to the hover fill, then to the pressed one.
SoftRGBA neutralFill(const SoftRGBA& rest, bool isDark, bool increasedContrast, double hover, double press) {
    return rest.mixed(fill(SoftFillRole::hover, isDark, increasedContrast), hover)
        .mixed(fill(SoftFillRole::pressed, isDark, increasedContrast), press);
}

} // namespace

std::optional<Prominence> prominenceFromString(const QString& raw) {
    if (raw == QLatin1String("primary")) return Prominence::primary;
    if (raw == QLatin1String("accent")) return Prominence::accent;
    if (raw == QLatin1String("secondary")) return Prominence::secondary;
    return std::nullopt;
}

std::optional<Size> sizeFromString(const QString& raw) {
    if (raw == QLatin1String("small")) return Size::small;
    if (raw == QLatin1String("regular")) return Size::regular;
    if (raw == QLatin1String("large")) return Size::large;
    return std::nullopt;
}

SizeMetrics metrics(Size size) {
    switch (size) {
    case Size::small: return {12, 10, SoftGlass::Size::controlSmall};
    case Size::regular: return {13, 12, SoftGlass::Size::controlRegular};
    case Size::large: return {13.5, 16, SoftGlass::Size::controlLarge};
    }
    return {13, 12, SoftGlass::Size::controlRegular};
}

bool hovering(bool pointerInside, bool enabled) { return pointerInside && enabled; }

SoftMotionCurve pressCurve(bool towardPressed, bool reduceMotion) {
    if (reduceMotion || towardPressed) {
        return SoftGlass::Motion::curve(SoftMotionRole::press, reduceMotion);
    }
    return SoftMotionCurve::springOf(SoftGlass::Motion::hover);
}

SoftMotionCurve hoverCurve() { return SoftMotionCurve::easeOut(SoftGlass::Motion::pressDuration); }

SoftFillRole secondaryFill(bool pressed, bool hovering) {
    return pressed ? SoftFillRole::pressed : hovering ? SoftFillRole::hover : SoftFillRole::rest;
}

SoftRGBA capsuleFill(Prominence prominence, const SoftRGBA& tint, bool isDark, bool increasedContrast,
                     double hover, double press) {
    switch (prominence) {
    case Prominence::primary:
        return SoftGlass::Palette::ink(isDark).mixed(SoftGlass::Palette::inkHover(isDark), hover);
    case Prominence::accent: {
        const double brighten = 0.05 * std::clamp(hover, 0.0, 1.0);
        return {std::min(1.0, tint.red + brighten), std::min(1.0, tint.green + brighten),
                std::min(1.0, tint.blue + brighten), tint.opacity};
    }
    case Prominence::secondary:
        return neutralFill(fill(SoftFillRole::rest, isDark, increasedContrast), isDark, increasedContrast, hover,
                           press);
    }
    return tint;
}

SoftShadow capsuleShadow(Prominence prominence, bool isDark) {
    switch (prominence) {
    case Prominence::primary:
        return {{isDark ? 0.30 : 0.12, 1.5, 1}, {isDark ? 0.30 : 0.10, 6, 5}};
    case Prominence::accent:
        return {{isDark ? 0.30 : 0.10, 1.5, 1}, {isDark ? 0.30 : 0.08, 6, 5}};
    case Prominence::secondary:
        return SoftShadow::none();
    }
    return SoftShadow::none();
}

std::optional<SoftHairline> capsuleRim(Prominence prominence, bool isDark, bool increasedContrast) {
    if (prominence != Prominence::secondary) {
        return std::nullopt;
    }
    return SoftHairline::controlRim(isDark, increasedContrast);
}

double capsuleScale(double press, bool reduceMotion) {
    return mix(1.0, SoftGlass::Motion::resolvedPressScale(reduceMotion), press);
}

double capsuleOpacity(bool enabled, double press, bool reduceMotion) {
    if (!enabled) return 0.45;
    return reduceMotion ? mix(1.0, 0.8, std::clamp(press, 0.0, 1.0)) : 1.0; // dims instead of shrinking
}

SoftRGBA capsuleForeground(Prominence prominence, bool isDark, double hover) {
    switch (prominence) {
    case Prominence::primary:
        return isDark ? SoftRGBA::fromHex(SoftGlass::Palette::inkLight, 1) : SoftRGBA::white(1);
    case Prominence::accent:
        return SoftRGBA::white(0.95);
    case Prominence::secondary: {
        const double opacity = mix(0.55, 0.75, std::clamp(hover, 0.0, 1.0));
        return isDark ? SoftRGBA::white(opacity) : SoftRGBA::black(opacity);
    }
    }
    return SoftRGBA::black(1);
}

std::optional<SoftFillRole> iconFill(bool pressed, bool hovering, bool showsRestingFill) {
    if (pressed) return SoftFillRole::pressed;
    if (hovering) return SoftFillRole::hover;
    if (showsRestingFill) return SoftFillRole::rest;
    return std::nullopt;
}

SoftRGBA iconFillColor(bool showsRestingFill, bool isDark, bool increasedContrast, double hover, double press) {
    SoftRGBA rest = fill(SoftFillRole::rest, isDark, increasedContrast);
    if (!showsRestingFill) {
        rest.opacity = 0; // no fill: the same colour, fully clear, so it fades in
    }
    return neutralFill(rest, isDark, increasedContrast, hover, press);
}

double iconScale(double press, bool reduceMotion) { return capsuleScale(press, reduceMotion); }

double iconOpacity(bool enabled) { return enabled ? 1.0 : 0.4; }

double iconGlyphOpacity(double press, double hover, bool increasedContrast) {
    const double rest = increasedContrast ? 0.75 : 0.55;
    return mix(rest, 0.88, std::clamp(std::max(press, hover), 0.0, 1.0));
}

} // namespace SoftButtonRules

namespace {

QString toString(SoftFillRole role) {
    switch (role) {
    case SoftFillRole::track: return QStringLiteral("track");
    case SoftFillRole::rest: return QStringLiteral("rest");
    case SoftFillRole::hover: return QStringLiteral("hover");
    case SoftFillRole::pressed: return QStringLiteral("pressed");
    }
    return {};
}

SoftButtonRules::Size sizeNamed(const QString& size) {
    return SoftButtonRules::sizeFromString(size).value_or(SoftButtonRules::Size::regular);
}

SoftButtonRules::Prominence prominenceNamed(const QString& prominence) {
    return SoftButtonRules::prominenceFromString(prominence).value_or(SoftButtonRules::Prominence::primary);
}

} // namespace

SoftAnimation SoftButtonStyle::hoverMotion() { return SoftAnimation::from(SoftButtonRules::hoverCurve()); }

double SoftButtonStyle::fontSize(const QString& size) const { return SoftButtonRules::metrics(sizeNamed(size)).fontSize; }
double SoftButtonStyle::horizontalPadding(const QString& size) const {
    return SoftButtonRules::metrics(sizeNamed(size)).horizontalPadding;
}
double SoftButtonStyle::height(const QString& size) const { return SoftButtonRules::metrics(sizeNamed(size)).height; }
bool SoftButtonStyle::hovering(bool pointerInside, bool enabled) const {
    return SoftButtonRules::hovering(pointerInside, enabled);
}
SoftAnimation SoftButtonStyle::pressMotion(bool towardPressed, bool reduceMotion) const {
    return SoftAnimation::from(SoftButtonRules::pressCurve(towardPressed, reduceMotion));
}
QString SoftButtonStyle::secondaryFill(bool pressed, bool hovering) const {
    return toString(SoftButtonRules::secondaryFill(pressed, hovering));
}
QColor SoftButtonStyle::capsuleFill(const QString& prominence, const QColor& tint, bool dark, bool increasedContrast,
                                    double hover, double press) const {
    return SoftButtonRules::capsuleFill(prominenceNamed(prominence), SoftRGBA::fromColor(tint), dark, increasedContrast, hover, press)
        .color();
}
SoftShadow SoftButtonStyle::capsuleShadow(const QString& prominence, bool dark) const {
    return SoftButtonRules::capsuleShadow(prominenceNamed(prominence), dark);
}
SoftHairline SoftButtonStyle::capsuleRim(const QString& prominence, bool dark, bool increasedContrast) const {
    return SoftButtonRules::capsuleRim(prominenceNamed(prominence), dark, increasedContrast)
        .value_or(SoftHairline{0, std::nullopt, std::nullopt});
}
double SoftButtonStyle::capsuleScale(double press, bool reduceMotion) const {
    return SoftButtonRules::capsuleScale(press, reduceMotion);
}
double SoftButtonStyle::capsuleOpacity(bool enabled, double press, bool reduceMotion) const {
    return SoftButtonRules::capsuleOpacity(enabled, press, reduceMotion);
}
QColor SoftButtonStyle::capsuleForeground(const QString& prominence, bool dark, double hover) const {
    return SoftButtonRules::capsuleForeground(prominenceNamed(prominence), dark, hover).color();
}
QString SoftButtonStyle::iconFill(bool pressed, bool hovering, bool showsRestingFill) const {
    const auto role = SoftButtonRules::iconFill(pressed, hovering, showsRestingFill);
    return role ? toString(*role) : QString();
}
QColor SoftButtonStyle::iconFillColor(bool showsRestingFill, bool dark, bool increasedContrast, double hover,
                                      double press) const {
    return SoftButtonRules::iconFillColor(showsRestingFill, dark, increasedContrast, hover, press).color();
}
double SoftButtonStyle::iconScale(double press, bool reduceMotion) const {
    return SoftButtonRules::iconScale(press, reduceMotion);
}
double SoftButtonStyle::iconOpacity(bool enabled) const { return SoftButtonRules::iconOpacity(enabled); }
double SoftButtonStyle::iconGlyphOpacity(double press, double hover, bool increasedContrast) const {
    return SoftButtonRules::iconGlyphOpacity(press, hover, increasedContrast);
}

} // namespace korvel
