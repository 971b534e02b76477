#pragma once

#include "SoftMotion.h"
#include "SoftSurface.h"

#include <cstdint>

// The SoftGlass design tokens. Lengths are logical pixels, durations seconds.
namespace korvel::SoftGlass {

namespace Radius {
inline constexpr double xs = 8, sm = 12, md = 14, lg = 16, xl = 18, xxl = 22, xxxl = 28;
// The radius of a shape inset inside a shape of radius outer.
double nested(double outer, double inset, double minimum);
} // namespace Radius

namespace Spacing {
inline constexpr double xxs = 2, xs = 4, sm = 8, md = 12, lg = 16, xl = 20, xxl = 24, xxxl = 28;
}

namespace Size {
inline constexpr double iconGlyph = 13;
inline constexpr double controlSmall = 24;
inline constexpr double controlRegular = 28;
inline constexpr double controlLarge = 33;
inline constexpr double segment = 26;
inline constexpr double hairline = 0.5;
inline constexpr double hairlineIncreased = 1.0;
} // namespace Size

namespace Typography {
inline constexpr double body = 13, caption = 11, label = 12, keycap = 11;
}

namespace Palette {
inline constexpr std::uint32_t canvasLight = 0xF6F6F5, canvasDark = 0x282827;
inline constexpr std::uint32_t surfaceLight = 0xFFFFFF, surfaceDark = 0x2A2A29;
inline constexpr std::uint32_t inkLight = 0x151515, inkDark = 0xECECEA;
inline constexpr std::uint32_t inkHoverLight = 0x262626, inkHoverDark = 0xDBDBD9;
inline constexpr std::uint32_t greenLight = 0x34C759, greenDark = 0x30D158;

SoftRGBA canvas(bool isDark);
SoftRGBA surface(bool isDark);
SoftRGBA ink(bool isDark);
SoftRGBA inkHover(bool isDark);
SoftRGBA green(bool isDark);
// The neutral fill of a role: black in the light scheme, white in the dark one.
SoftRGBA fill(SoftFillRole role, bool isDark, bool increasedContrast);
// A material panel's tint: a wash of the tint colour at 0.08 over the material.
SoftRGBA tintWash(const SoftRGBA& tint);
// What the SoftGlass gallery lies on: an opaque grey, white level 0.11 in the
// dark scheme and 0.965 in the light one.
SoftRGBA catalogBackdrop(bool isDark);
} // namespace Palette

// The input dock's `inset` surface: a lighter well with one close shadow.
namespace InsetDock {
// Opaque under Reduce Transparency, translucent white otherwise.
SoftRGBA fill(bool isDark, bool reduceTransparency);
SoftShadow shadow(bool isDark);
// Its hairline is that of a solid surface under Reduce Transparency, else of a material.
SoftSurfaceKind hairlineKind(bool reduceTransparency);
} // namespace InsetDock

namespace Motion {
inline constexpr SoftSpring appear{0.4, 0.86};
inline constexpr SoftSpring selection{0.3, 0.85};
inline constexpr SoftSpring hover{0.35, 0.75};
inline constexpr SoftSpring pop{0.3, 0.7};
inline constexpr double dismissDuration = 0.2;
inline constexpr double pressDuration = 0.12;
inline constexpr double reducedDuration = 0.15;
inline constexpr double stagger = 0.06;
inline constexpr double enterScale = 0.96;
inline constexpr double pressScale = 0.97;
inline constexpr double exitScale = 0.97;
inline constexpr double hoverLiftMax = 1.02;

SoftMotionCurve curve(SoftMotionRole role, bool reduceMotion);
double resolvedEnterScale(bool reduceMotion);
double resolvedPressScale(bool reduceMotion);
double resolvedHoverScale(double scale, bool reduceMotion);
} // namespace Motion

} // namespace korvel::SoftGlass
