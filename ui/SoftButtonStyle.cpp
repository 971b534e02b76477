#include "SoftButtonStyle.h"

#include "SoftGlass.h"

namespace korvel {

namespace SoftButtonRules {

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

SoftFillRole secondaryFill(bool pressed, bool hovering) {
    return pressed ? SoftFillRole::pressed : hovering ? SoftFillRole::hover : SoftFillRole::rest;
}

double capsuleScale(bool pressed, bool reduceMotion) {
    return pressed ? SoftGlass::Motion::resolvedPressScale(reduceMotion) : 1.0;
}

double capsuleOpacity(bool enabled, bool pressed, bool reduceMotion) {
    if (!enabled) return 0.45;
    return pressed && reduceMotion ? 0.8 : 1.0; // dims instead of shrinking
}

SoftRGBA capsuleForeground(Prominence prominence, bool isDark, bool hovering) {
    switch (prominence) {
    case Prominence::primary:
        return isDark ? SoftRGBA::fromHex(SoftGlass::Palette::inkLight, 1) : SoftRGBA::white(1);
    case Prominence::accent:
        return SoftRGBA::white(0.95);
    case Prominence::secondary:
        return isDark ? SoftRGBA::white(hovering ? 0.75 : 0.55) : SoftRGBA::black(hovering ? 0.75 : 0.55);
    }
    return SoftRGBA::black(1);
}

std::optional<SoftFillRole> iconFill(bool pressed, bool hovering, bool showsRestingFill) {
    if (pressed) return SoftFillRole::pressed;
    if (hovering) return SoftFillRole::hover;
    if (showsRestingFill) return SoftFillRole::rest;
    return std::nullopt;
}

double iconScale(bool pressed, bool reduceMotion) { return capsuleScale(pressed, reduceMotion); }

double iconOpacity(bool enabled) { return enabled ? 1.0 : 0.4; }

double iconGlyphOpacity(bool pressed, bool hovering, bool increasedContrast) {
    if (pressed || hovering) return 0.88;
    return increasedContrast ? 0.75 : 0.55;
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

} // namespace

double SoftButtonStyle::fontSize(const QString& size) const { return SoftButtonRules::metrics(sizeNamed(size)).fontSize; }
double SoftButtonStyle::horizontalPadding(const QString& size) const {
    return SoftButtonRules::metrics(sizeNamed(size)).horizontalPadding;
}
double SoftButtonStyle::height(const QString& size) const { return SoftButtonRules::metrics(sizeNamed(size)).height; }
bool SoftButtonStyle::hovering(bool pointerInside, bool enabled) const {
    return SoftButtonRules::hovering(pointerInside, enabled);
}
QString SoftButtonStyle::secondaryFill(bool pressed, bool hovering) const {
    return toString(SoftButtonRules::secondaryFill(pressed, hovering));
}
double SoftButtonStyle::capsuleScale(bool pressed, bool reduceMotion) const {
    return SoftButtonRules::capsuleScale(pressed, reduceMotion);
}
double SoftButtonStyle::capsuleOpacity(bool enabled, bool pressed, bool reduceMotion) const {
    return SoftButtonRules::capsuleOpacity(enabled, pressed, reduceMotion);
}
QColor SoftButtonStyle::capsuleForeground(const QString& prominence, bool dark, bool hovering) const {
    const auto parsed = SoftButtonRules::prominenceFromString(prominence).value_or(SoftButtonRules::Prominence::primary);
    return SoftButtonRules::capsuleForeground(parsed, dark, hovering).color();
}
QString SoftButtonStyle::iconFill(bool pressed, bool hovering, bool showsRestingFill) const {
    const auto role = SoftButtonRules::iconFill(pressed, hovering, showsRestingFill);
    return role ? toString(*role) : QString();
}
double SoftButtonStyle::iconScale(bool pressed, bool reduceMotion) const {
    return SoftButtonRules::iconScale(pressed, reduceMotion);
}
double SoftButtonStyle::iconOpacity(bool enabled) const { return SoftButtonRules::iconOpacity(enabled); }
double SoftButtonStyle::iconGlyphOpacity(bool pressed, bool hovering, bool increasedContrast) const {
    return SoftButtonRules::iconGlyphOpacity(pressed, hovering, increasedContrast);
}

} // namespace korvel
