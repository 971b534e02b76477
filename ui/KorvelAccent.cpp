/*
 * Defines the accent presets as pairs of a light and a deep tone, and derives the translucent fill
 * from the deep one. Presets are returned by value, so a caller that changes its copy leaves the
 * shared one alone.
 */
#include "KorvelAccent.h"

#include "KorvelThemeColor.h"

namespace korvel {

namespace {

KorvelAccent make(KorvelRGB light, KorvelRGB dark) {
    return {colorFromRGB(light), colorFromRGB(dark)};
}

} // namespace

// Each preset is built once, on first (thread-safe) use, and copied out.
KorvelAccent KorvelAccent::pink() { static const auto a = make(0xFF86B8, 0xE62E72); return a; }
KorvelAccent KorvelAccent::indigo() { static const auto a = make(0x9384FF, 0x5636E6); return a; }
KorvelAccent KorvelAccent::teal() { static const auto a = make(0x45E3D3, 0x0B92AE); return a; }
KorvelAccent KorvelAccent::blue() { static const auto a = make(0x6FC3FF, 0x2457E6); return a; }
KorvelAccent KorvelAccent::orange() { static const auto a = make(0xFFB547, 0xFF6417); return a; }
KorvelAccent KorvelAccent::green() { static const auto a = make(0x8AE36E, 0x17A653); return a; }
KorvelAccent KorvelAccent::red() { static const auto a = make(0xFF6B6B, 0xD81E5B); return a; }
KorvelAccent KorvelAccent::purple() { static const auto a = make(0xD77BFF, 0x8F25DB); return a; }

// The opacity is 0.12 in the light scheme and 0.25 in the dark one, raised to 0.2 and 0.35 with
// increased contrast. It replaces the alpha of a copy, so the accent itself stays opaque.
QColor KorvelAccent::tintedFill(bool darkScheme, bool increasedContrast) const {
    const double opacity = darkScheme ? (increasedContrast ? 0.35 : 0.25)
                                      : (increasedContrast ? 0.2 : 0.12);
    QColor fill = dark;
    fill.setAlphaF(float(opacity));
    return fill;
}

} // namespace korvel
