/*
 * Holds the built-in themes and the text forms of the appearance modes. The catalog is built once
 * and then only read: theme() searches it by identifier, and palette() picks the side for a
 * scheme, or the other side when the theme has just one. The constructor stops on a theme with no
 * palette, which is what lets palette() dereference without a further test.
 */
#include "KorvelTheme.h"

#include <QtGlobal>

namespace korvel {

QString toString(KorvelAppearanceMode mode) {
    switch (mode) {
    case KorvelAppearanceMode::system: return QStringLiteral("system");
    case KorvelAppearanceMode::light: return QStringLiteral("light");
    case KorvelAppearanceMode::dark: return QStringLiteral("dark");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return {};
}

QString title(KorvelAppearanceMode mode) {
    switch (mode) {
    case KorvelAppearanceMode::system: return QStringLiteral("System");
    case KorvelAppearanceMode::light: return QStringLiteral("Light");
    case KorvelAppearanceMode::dark: return QStringLiteral("Dark");
    }
    return {};
}

// Compares against toString(), so it accepts exactly what that writes: "dark" gives dark, while
// the title "Dark" gives nullopt.
std::optional<KorvelAppearanceMode> appearanceModeFromString(const QString& raw) {
    for (auto mode : allAppearanceModes) {
        if (toString(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

KorvelTheme::KorvelTheme(QString id, QString name, std::optional<KorvelPalette> light,
                         std::optional<KorvelPalette> dark)
    : id_(std::move(id)), name_(std::move(name)), light_(std::move(light)), dark_(std::move(dark)) {
    if (!light_ && !dark_) {
        // The parameter id has already been moved from, so the message has to read id_.
        qFatal("KorvelTheme %s has neither a light nor a dark palette", qPrintable(id_));
    }
}

const KorvelPalette& KorvelTheme::palette(bool dark) const {
    if (dark) {
        // palette(true) on "paper" returns its light palette, whose isDark is false; read isDark,
        // not the argument, to learn which scheme came back.
        return dark_ ? *dark_ : *light_;
    }
    return light_ ? *light_ : *dark_;
}

namespace {

// The arguments fill KorvelPalette in field order. The colours share one integer type, so two
// swapped values would still compile.
KorvelPalette palette(bool isDark, KorvelRGB background, KorvelRGB sidebar, KorvelRGB surface,
                      KorvelRGB elevated, KorvelRGB text, KorvelRGB textSecondary,
                      KorvelRGB textTertiary, KorvelRGB accent, double separatorOpacity) {
    return {isDark, background, sidebar, surface, elevated, text, textSecondary, textTertiary,
            accent, separatorOpacity};
}

std::vector<KorvelTheme> makeCatalog() {
    // Neither system palette sets a colour, so "Default" resolves to platform colours throughout.
    // Its row must stay first, because theme() returns the front row for an unknown identifier.
    KorvelPalette systemLight;
    KorvelPalette systemDark;
    systemDark.isDark = true;
    return {
        {QStringLiteral("system"), QStringLiteral("Default"), systemLight, systemDark},
        {QStringLiteral("graphite"), QStringLiteral("Graphite"),
         palette(false, 0xF5F5F6, 0xECECEE, 0xFFFFFF, 0xFFFFFF, 0x1D1D1F, 0x5F5F66, 0x8A8A92, 0x5B5B66, 0.1),
         palette(true, 0x1A1A1C, 0x202023, 0x26262A, 0x2E2E33, 0xECECEE, 0xA2A2AA, 0x74747C, 0xA8A8B3, 0.1)},
        {QStringLiteral("rose-pine"), QStringLiteral("Ros\u00E9 Pine"),
         palette(false, 0xFAF4ED, 0xF2E9E1, 0xFFFAF3, 0xFFFFFF, 0x464261, 0x6E6A86, 0x8F8AA3, 0x907AA9, 0.11),
         palette(true, 0x232136, 0x1F1D30, 0x2A273F, 0x393552, 0xE0DEF4, 0xB1ADCA, 0x8682A0, 0xC4A7E7, 0.1)},
        {QStringLiteral("paper"), QStringLiteral("Paper"),
         palette(false, 0xFBF8F1, 0xF3EEE2, 0xFFFDF8, 0xFFFFFF, 0x2B2722, 0x6B645A, 0x968E82, 0xB4572E, 0.11),
         std::nullopt},
        {QStringLiteral("solarized-light"), QStringLiteral("Solarized Light"),
         palette(false, 0xFDF6E3, 0xEEE8D5, 0xFFFBEF, 0xFFFDF5, 0x073642, 0x566C73, 0x7D8B8C, 0x268BD2, 0.12),
         std::nullopt},
        {QStringLiteral("midnight"), QStringLiteral("Midnight"), std::nullopt,
         palette(true, 0x0B0E14, 0x0F131B, 0x141924, 0x1A2030, 0xE2E8F4, 0x9AA5BA, 0x6B768C, 0x7AA2FF, 0.1)},
        {QStringLiteral("nord"), QStringLiteral("Nord"), std::nullopt,
         palette(true, 0x2E3440, 0x292E39, 0x343B49, 0x3B4252, 0xECEFF4, 0xB4BCCB, 0x8590A6, 0x88C0D0, 0.1)},
        {QStringLiteral("solarized-dark"), QStringLiteral("Solarized Dark"), std::nullopt,
         palette(true, 0x002B36, 0x00252F, 0x073642, 0x0B3F4C, 0xEEE8D5, 0xA3B1B2, 0x7A8D90, 0x2AA198, 0.12)},
    };
}

} // namespace

const std::vector<KorvelTheme>& KorvelTheme::all() {
    static const std::vector<KorvelTheme> catalog = makeCatalog(); // thread-safe first use
    return catalog;
}

const KorvelTheme& KorvelTheme::theme(const QString& id) {
    for (const KorvelTheme& theme : all()) {
        if (theme.id() == id) {
            return theme;
        }
    }
    return all().front();
}

} // namespace korvel
