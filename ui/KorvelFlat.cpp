/*
 * Computes the colours, shadows, scales, offsets and delays of flat controls from state flags such
 * as dark, hovering and pressed. The functions in KorvelFlatRules hold the numbers and keep no
 * state. The KorvelFlatStyle methods further down pass their arguments on to them, turning colours
 * into QColor and kind names into ButtonKind. A changed number in the rules therefore reaches
 * callers of either form.
 */
#include "KorvelFlat.h"

#include <algorithm>

namespace korvel {

namespace KorvelFlatRules {

SoftRGBA surface(bool dark) { return SoftRGBA::fromHex(dark ? 0x27272A : 0xFFFFFF, 1); }
// In dark this is the same colour as surface; the two differ only in light.
SoftRGBA subtleSurface(bool dark) { return SoftRGBA::fromHex(dark ? 0x27272A : 0xF4F4F5, 1); }

SoftRGBA hairline(bool dark, bool increasedContrast) {
    // The lines are translucent white or black, so they adapt to what lies beneath. Increased
    // contrast raises the opacity, in dark from 0.08 to 0.3.
    return dark ? SoftRGBA::white(increasedContrast ? 0.3 : 0.08) : SoftRGBA::black(increasedContrast ? 0.25 : 0.07);
}

SoftRGBA strongHairline(bool dark, bool increasedContrast) {
    // Each opacity stays above its counterpart in hairline, for example 0.14 against 0.08, so the
    // two keep their ranking in every mode.
    return dark ? SoftRGBA::white(increasedContrast ? 0.45 : 0.14) : SoftRGBA::black(increasedContrast ? 0.4 : 0.12);
}

double strokeWidth(bool increasedContrast) { return increasedContrast ? 1.0 : hairlineWidth; }

SoftRGBA quietFill(bool dark, bool hovered) {
    // Hovering moves away from the background: lighter in dark, darker in light.
    if (dark) return SoftRGBA::fromHex(hovered ? 0x52525B : 0x3F3F46, 1);
    return SoftRGBA::fromHex(hovered ? 0xE4E4E7 : 0xF4F4F5, 1);
}

SoftShadow shadow(bool dark, bool active) {
    // An inactive shadow keeps both layers and their other numbers and only sets near and far to
    // 0, so the two states differ in nothing else.
    const double near = active ? (dark ? 0.2 : 0.04) : 0;
    const double far = active ? (dark ? 0.35 : 0.09) : 0;
    return {{near, 2, 1}, {far, 32, 12}};
}

bool buttonHovered(bool hovering, bool enabled) { return hovering && enabled; }

double prominentHighlightOpacity(bool hovering, bool enabled, bool increasedContrast) {
    return hovering && enabled && !increasedContrast ? 0.1 : 0.0;
}

bool buttonHasBorder(ButtonKind kind, bool increasedContrast) {
    // A prominent button gets its border only at increased contrast.
    return kind == ButtonKind::quiet || increasedContrast;
}

bool buttonShadowActive(ButtonKind kind, bool enabled) { return kind == ButtonKind::prominent && enabled; }
// Reduced motion drops the press effect altogether, so a pressed button then stays at 1.0.
double buttonScale(bool pressed, bool reduceMotion) { return pressed && !reduceMotion ? 0.97 : 1.0; }
double buttonOpacity(bool enabled) { return enabled ? 1.0 : 0.45; }

SoftRGBA pillFill(const SoftRGBA& ink) {
    SoftRGBA fill = ink;
    // This replaces the ink's own opacity and does not multiply it: ink at 0.5 still gives a fill
    // at 0.12.
    fill.opacity = 0.12;
    return fill;
}

bool cardLifted(bool hovering, bool lifts) { return hovering && lifts; }
// Under reduced motion a lifted card stays in place, although cardLifted still reports true.
double cardOffset(bool lifted, bool reduceMotion) { return lifted && !reduceMotion ? -2.0 : 0.0; }

// The clamp bounds the stagger: index 5 waits 0.2, index 12 and everything after it 0.48, and a
// negative index 0.
double appearDelay(int index) { return std::clamp(index, 0, 12) * 0.04; }

} // namespace KorvelFlatRules

namespace {
KorvelFlatRules::ButtonKind kindNamed(const QString& kind) {
    // Any name other than "quiet", including a misspelt one, counts as prominent.
    return kind == QLatin1String("quiet") ? KorvelFlatRules::ButtonKind::quiet : KorvelFlatRules::ButtonKind::prominent;
}
} // namespace

QColor KorvelFlatStyle::surface(bool dark) const { return KorvelFlatRules::surface(dark).color(); }
QColor KorvelFlatStyle::subtleSurface(bool dark) const { return KorvelFlatRules::subtleSurface(dark).color(); }
QColor KorvelFlatStyle::hairline(bool dark, bool ic) const { return KorvelFlatRules::hairline(dark, ic).color(); }
QColor KorvelFlatStyle::strongHairline(bool dark, bool ic) const {
    return KorvelFlatRules::strongHairline(dark, ic).color();
}
double KorvelFlatStyle::strokeWidth(bool ic) const { return KorvelFlatRules::strokeWidth(ic); }
QColor KorvelFlatStyle::quietFill(bool dark, bool hovered) const { return KorvelFlatRules::quietFill(dark, hovered).color(); }
SoftShadow KorvelFlatStyle::shadow(bool dark, bool active) const { return KorvelFlatRules::shadow(dark, active); }
bool KorvelFlatStyle::buttonHovered(bool hovering, bool enabled) const {
    return KorvelFlatRules::buttonHovered(hovering, enabled);
}
double KorvelFlatStyle::prominentHighlightOpacity(bool hovering, bool enabled, bool ic) const {
    return KorvelFlatRules::prominentHighlightOpacity(hovering, enabled, ic);
}
bool KorvelFlatStyle::buttonHasBorder(const QString& kind, bool ic) const {
    return KorvelFlatRules::buttonHasBorder(kindNamed(kind), ic);
}
bool KorvelFlatStyle::buttonShadowActive(const QString& kind, bool enabled) const {
    return KorvelFlatRules::buttonShadowActive(kindNamed(kind), enabled);
}
double KorvelFlatStyle::buttonScale(bool pressed, bool rm) const { return KorvelFlatRules::buttonScale(pressed, rm); }
double KorvelFlatStyle::buttonOpacity(bool enabled) const { return KorvelFlatRules::buttonOpacity(enabled); }
QColor KorvelFlatStyle::pillFill(bool tinted, const QColor& accentDark, const QColor& label) const {
    return KorvelFlatRules::pillFill(SoftRGBA::fromColor(tinted ? accentDark : label)).color();
}
bool KorvelFlatStyle::cardLifted(bool hovering, bool lifts) const { return KorvelFlatRules::cardLifted(hovering, lifts); }
double KorvelFlatStyle::cardOffset(bool lifted, bool rm) const { return KorvelFlatRules::cardOffset(lifted, rm); }
double KorvelFlatStyle::appearDelay(int index) const { return KorvelFlatRules::appearDelay(index); }

SoftAnimation KorvelFlatStyle::motion(const QString& preset) const {
    // An unknown preset name falls back to quick.
    const SoftSpring spring = preset == QLatin1String("pop")    ? KorvelFlatRules::pop
                            : preset == QLatin1String("gentle") ? KorvelFlatRules::gentle
                                                                : KorvelFlatRules::quick;
    return SoftAnimation::from(SoftMotionCurve::springOf(spring));
}

} // namespace korvel
