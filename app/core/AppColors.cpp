/*
 * Computes the program's colours: fixed sRGB values, mixes of two colours, and text colours chosen
 * by contrast. The category shades and the legibility search both rest on mix, which clamps its
 * amount and replaces invalid colours before it blends. legibleOn walks such mixes until
 * contrastRatio, built on relativeLuminance, is high enough, and tagForeground applies that search
 * to the capsule as it looks on the page. Nothing here depends on earlier calls.
 */
#include "core/AppColors.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app {
namespace {

QColor rgb(int red, int green, int blue) { return QColor::fromRgb(red, green, blue); }

// toRgb converts colours given as HSV or the like, so the callers blend or fade real red, green
// and blue components.
QColor srgbOrGrey(const QColor& color) {
    return color.isValid() ? color.toRgb() : QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

double linear(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

QColor mix(const QColor& from, const QColor& to, double t) {
    // std::clamp lets NaN through, as every comparison with it is false; here it counts as 0 and
    // gives the from colour.
    const double amount = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    const QColor a = srgbOrGrey(from);
    const QColor b = srgbOrGrey(to);
    auto blend = [amount](float x, float y) { return static_cast<float>(x + (y - x) * amount); };
    return QColor::fromRgbF(blend(a.redF(), b.redF()), blend(a.greenF(), b.greenF()), blend(a.blueF(), b.blueF()),
                            blend(a.alphaF(), b.alphaF()));
}

QColor categoryColor(int depth, SpaceCategory category) {
    const QColor base = AppColors::palette(category);
    if (depth < 1) {
        return base;
    }
    // Depth 1 mixes by 0.11 and depth 3 by 0.33; from depth 4 on, 0.44 and more are cut to 0.42,
    // so deep levels keep their tint instead of fading to white.
    return mix(base, Qt::white, std::min(depth * 0.11, 0.42));
}

double relativeLuminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    // The braces choose the overload that returns a pair of values; with two plain arguments
    // std::minmax would return references to temporaries that are gone by the next line.
    const auto [darker, lighter] = std::minmax({relativeLuminance(a), relativeLuminance(b)});
    // The 0.05 keeps the divisor above zero: black and white give 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

QColor contrastingTextColor(const QColor& background) {
    if (!background.isValid()) {
        return Qt::white;
    }
    return relativeLuminance(background) > 0.5 ? QColor::fromRgbF(0, 0, 0, 0.8f) : QColor(Qt::white);
}

QColor legibleOn(const QColor& foreground, const QColor& background) {
    constexpr double smallTextContrast = 4.5;
    // At a luminance of 0.18 black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23, about 4.57, so
    // on either side of this limit the chosen end itself passes 4.5 on an opaque background.
    const QColor towards = relativeLuminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // Step 0 is the unmixed foreground and step 19 a mix of 0.95; the full mix is the return after
    // the loop.
    for (int step = 0; step < 20; ++step) {
        const QColor candidate = mix(foreground, towards, step * 0.05);
        if (contrastRatio(candidate, background) >= smallTextContrast) {
            return candidate;
        }
    }
    return towards;
}

QColor capacityColor(FreeSpaceLevel level) {
    switch (level) {
    case FreeSpaceLevel::low: return AppColors::amber();
    case FreeSpaceLevel::critical: return AppColors::red();
    case FreeSpaceLevel::normal: break;
    }
    return AppColors::accent().dark;
}

QColor AppColors::green() { static const QColor c = rgb(47, 203, 110); return c; }
QColor AppColors::paleGreen() { static const QColor c = rgb(123, 216, 143); return c; }
QColor AppColors::amber() { static const QColor c = rgb(242, 181, 68); return c; }
QColor AppColors::red() { static const QColor c = rgb(229, 103, 91); return c; }
QColor AppColors::orange() { static const QColor c = rgb(255, 90, 54); return c; }
QColor AppColors::grey() { static const QColor c = rgb(142, 142, 147); return c; }
QColor AppColors::deepGreen() { static const QColor c = rgb(23, 166, 83); return c; }
QColor AppColors::brightGreen() { static const QColor c = rgb(34, 184, 96); return c; }
QColor AppColors::darkGreen() { static const QColor c = rgb(14, 122, 60); return c; }
QColor AppColors::dust() { static const QColor c = rgb(184, 154, 106); return c; }

QColor AppColors::sweepButtonFill(bool increasedContrast, bool hovering) {
    return increasedContrast ? darkGreen() : hovering ? brightGreen() : deepGreen();
}
korvel::KorvelAccent AppColors::accent() { return korvel::KorvelAccent::green(); }

QColor AppColors::palette(SpaceCategory category) {
    switch (category) {
    case SpaceCategory::developer: return rgb(123, 108, 246);
    case SpaceCategory::media: return rgb(242, 138, 75);
    case SpaceCategory::apps: return rgb(61, 155, 235);
    case SpaceCategory::system: return rgb(138, 147, 166);
    case SpaceCategory::other: break;
    }
    return rgb(200, 176, 126);
}

QColor AppColors::tagWash(const QColor& color) {
    QColor wash = srgbOrGrey(color);
    // Replaces the colour's own alpha, where capacityTrack scales it.
    wash.setAlphaF(0.16f);
    return wash;
}

QColor AppColors::tagForeground(const QColor& color, const QColor& pageBackground) {
    // Contrast needs opaque colours, so the translucent wash is worked out as it looks over an
    // opaque page. The 0.16 must stay equal to the alpha in tagWash, or the text is checked
    // against a capsule nobody sees.
    const QColor capsule = mix(srgbOrGrey(pageBackground), srgbOrGrey(color), 0.16);
    return legibleOn(srgbOrGrey(color), capsule);
}

QColor AppColors::capacityTrack(const QColor& secondaryText) {
    QColor track = srgbOrGrey(secondaryText);
    // Secondary text at 0.5 opacity gives a track at 0.09.
    track.setAlphaF(track.alphaF() * 0.18f);
    return track;
}

QColor AppColors::categoryColorNamed(int depth, const QString& category) const {
    return app::categoryColor(depth, spaceCategoryFromString(category.toStdString()).value_or(SpaceCategory::other));
}

} // namespace dustmere::app
