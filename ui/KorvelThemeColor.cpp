/*
 * Resolves a semantic token to a concrete colour: a palette entry if there is one, else a fixed
 * platform colour or the caller's fallback. Two paths lead there. The resolve functions take a
 * theme identifier and read the constant catalog without locking; the dynamic ones read the
 * process-wide current theme, copying its palettes under a mutex and resolving from the copy. Both
 * return plain QColor values, so a colour obtained earlier does not follow a later
 * setCurrentTheme().
 */
#include "KorvelThemeColor.h"

#include <mutex>

namespace korvel {

namespace {

using Token = KorvelThemeColor::Token;

// Indexed by the numeric value of Token, so the order must match the enumerators: separator is 7
// and reads "separator". A token inserted in one place only would shift the names after it.
constexpr std::array<const char*, 9> tokenNames{
    "background", "sidebar", "surface", "elevated", "text", "textSecondary", "textTertiary",
    "separator", "accent",
};

QColor grey(int level) { return QColor(level, level, level); }
QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// Fixed stand-ins for the platform colours, for light and dark, standard and
// increased contrast; nothing on this desktop supplies them.
QColor platformColor(Token token, bool dark, bool increased) {
    // The four background tokens ignore increased contrast. Text and separator colours are black
    // or white with an alpha, so they blend with what lies beneath; increased contrast raises that
    // alpha, for dark text from 0.85 to 1.
    switch (token) {
    case Token::background: return dark ? grey(0x2A) : grey(0xEC);
    case Token::sidebar: return dark ? grey(0x1F) : grey(0xE3);
    case Token::surface: return dark ? grey(0x1E) : grey(0xFF);
    case Token::elevated: return dark ? grey(0x1E) : grey(0xFF);
    case Token::text:
        return increased ? (dark ? white(1) : black(1)) : (dark ? white(0.85) : black(0.85));
    case Token::textSecondary:
        return increased ? (dark ? white(0.75) : black(0.7)) : (dark ? white(0.55) : black(0.5));
    case Token::textTertiary:
        return increased ? (dark ? white(0.5) : black(0.5)) : (dark ? white(0.25) : black(0.26));
    case Token::separator:
        return increased ? (dark ? white(0.3) : black(0.3)) : (dark ? white(0.1) : black(0.1));
    case Token::accent:
        return increased ? (dark ? QColor(0x40, 0x9C, 0xFF) : QColor(0x00, 0x40, 0xDD))
                         : (dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF));
    }
    return {};
}

const std::optional<KorvelRGB>& paletteEntry(const KorvelPalette& palette, Token token) {
    switch (token) {
    case Token::background: return palette.background;
    case Token::sidebar: return palette.sidebar;
    case Token::surface: return palette.surface;
    case Token::elevated: return palette.elevated;
    case Token::text: return palette.text;
    case Token::textSecondary: return palette.textSecondary;
    case Token::textTertiary: return palette.textTertiary;
    case Token::separator: return palette.text; // the text colour at the separator opacity
    case Token::accent: return palette.accent;
    }
    // Reached only by a value outside the enumerators; a reference return needs some existing
    // entry to point at.
    return palette.text;
}

// Guards currentThemeStorage(), so hold it for each access to that object. std::mutex is not
// recursive: code holding it must not call currentTheme(), setCurrentTheme() or a dynamic colour
// function.
std::mutex& currentThemeLock() {
    static std::mutex lock;
    return lock;
}

KorvelTheme& currentThemeStorage() {
    // "Default" is the current theme until the first setCurrentTheme().
    static KorvelTheme theme = KorvelTheme::theme(KorvelTheme::systemID);
    return theme;
}

// The palettes of one theme, copied without its identifier and name. forAppearance() relies on one
// side being present, which the KorvelTheme constructor ensures for the theme they come from.
struct ThemePalettes {
    std::optional<KorvelPalette> light;
    std::optional<KorvelPalette> dark;

    const KorvelPalette& forAppearance(bool dark_) const {
        if (dark_) {
            return dark ? *dark : *light;
        }
        return light ? *light : *dark;
    }
};

ThemePalettes copyCurrentPalettes() {
    std::lock_guard guard(currentThemeLock());
    const KorvelTheme& theme = currentThemeStorage();
    // The result is constructed before the guard is released, so both palettes come from the same
    // theme.
    return {theme.light(), theme.dark()};
}

bool isHighContrast(KorvelPlatformAppearance appearance) {
    return appearance == KorvelPlatformAppearance::highContrastAqua
        || appearance == KorvelPlatformAppearance::highContrastDarkAqua
        || appearance == KorvelPlatformAppearance::highContrastVibrantDark;
}

bool isDarkAppearance(KorvelPlatformAppearance appearance) {
    // Whatever is not one of the two aqua values counts as dark, including an appearance added
    // later; isHighContrast() would need its own new case.
    return appearance != KorvelPlatformAppearance::aqua
        && appearance != KorvelPlatformAppearance::highContrastAqua;
}

} // namespace

QColor colorFromRGB(KorvelRGB rgb, double opacity) {
    // Each shift and mask takes one byte: 0x268BD2 becomes red 38, green 139, blue 210.
    QColor color(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    color.setAlphaF(float(opacity));
    return color;
}

QString KorvelThemeColor::toString(Token token) {
    return QString::fromLatin1(tokenNames[static_cast<std::size_t>(token)]);
}

std::optional<Token> KorvelThemeColor::tokenFromString(const QString& raw) {
    for (Token token : allTokens) {
        if (toString(token) == raw) {
            return token;
        }
    }
    return std::nullopt;
}

QColor KorvelThemeColor::systemColor(Token token, bool dark, bool increasedContrast) {
    return platformColor(token, dark, increasedContrast);
}

bool KorvelThemeColor::hasColor(const KorvelPalette& palette, Token token) {
    return paletteEntry(palette, token).has_value();
}

// Increased contrast matters only when the palette lacks the colour; a palette's own colour comes
// back unchanged.
QColor KorvelThemeColor::paletteColor(const KorvelPalette& palette, Token token, bool dark,
                                      bool increasedContrast) {
    const auto& entry = paletteEntry(palette, token);
    if (!entry) {
        return platformColor(token, dark, increasedContrast);
    }
    // For "paper" the separator is its text colour 0x2B2722 at 0.11. A palette without a text
    // colour returned above, so its separatorOpacity goes unused.
    return colorFromRGB(*entry, token == Token::separator ? palette.separatorOpacity : 1.0);
}

QColor KorvelThemeColor::resolve(Token token, const QString& themeID, bool dark,
                                 bool increasedContrast) {
    const KorvelPalette& palette = KorvelTheme::theme(themeID).palette(dark);
    return paletteColor(palette, token, dark, increasedContrast);
}

QColor KorvelThemeColor::resolveWithFallback(Token token, const QColor& fallback,
                                             const QString& themeID, bool dark) {
    const KorvelPalette& palette = KorvelTheme::theme(themeID).palette(dark);
    // paletteColor() runs only when the entry exists, so its platform branch is not reached and
    // the contrast argument has no effect.
    return hasColor(palette, token) ? paletteColor(palette, token, dark, false) : fallback;
}

QString KorvelThemeColor::dynamicColorName(Token token) {
    return QStringLiteral("Korvel.") + toString(token);
}

QColor KorvelThemeColor::dynamicColor(Token token, KorvelPlatformAppearance appearance) {
    const bool dark = isDarkAppearance(appearance);
    const ThemePalettes palettes = copyCurrentPalettes(); // colours are built after the lock
    // The appearance supplies both choices: highContrastAqua picks the light palette and increased
    // contrast, so text under "Default" is fully opaque black.
    return paletteColor(palettes.forAppearance(dark), token, dark, isHighContrast(appearance));
}

QColor KorvelThemeColor::dynamicColorWithFallback(Token token, const QColor& fallback,
                                                  KorvelPlatformAppearance appearance) {
    // Every dark appearance matches dark aqua best among the two plain ones.
    const bool dark = isDarkAppearance(appearance);
    const ThemePalettes palettes = copyCurrentPalettes();
    const KorvelPalette& palette = palettes.forAppearance(dark);
    return hasColor(palette, token) ? paletteColor(palette, token, dark, false) : fallback;
}

KorvelTheme currentTheme() {
    std::lock_guard guard(currentThemeLock());
    // Returns a copy made under the lock; a reference would let callers read the theme while
    // another thread replaces it.
    return currentThemeStorage();
}

void setCurrentTheme(const KorvelTheme& theme) {
    std::lock_guard guard(currentThemeLock());
    currentThemeStorage() = theme;
}

} // namespace korvel
