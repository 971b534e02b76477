#pragma once

#include "KorvelTheme.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace korvel {

// The appearances a platform colour can be drawn in.
enum class KorvelPlatformAppearance {
    aqua, darkAqua, vibrantDark, highContrastAqua, highContrastDarkAqua, highContrastVibrantDark,
};

// A semantic colour: it resolves against a theme's palette for an appearance
// and falls back to the platform colour of its row where the palette has none.
struct KorvelThemeColor {
    enum class Token {
        background, sidebar, surface, elevated, text, textSecondary, textTertiary, separator, accent,
    };
    static constexpr std::array<Token, 9> allTokens{
        Token::background, Token::sidebar, Token::surface, Token::elevated, Token::text,
        Token::textSecondary, Token::textTertiary, Token::separator, Token::accent,
    };

    Token token;

    static QString toString(Token token);
    static std::optional<Token> tokenFromString(const QString& raw);

    // The platform's own colour of a token's row (window background, label, …).
    static QColor systemColor(Token token, bool dark, bool increasedContrast);
    static bool hasColor(const KorvelPalette& palette, Token token);
    // The palette's colour for a token, or the platform colour in the given appearance.
    static QColor paletteColor(const KorvelPalette& palette, Token token, bool dark,
                               bool increasedContrast);

    // Resolution in a view tree: the theme named by the tree, its palette for
    // the tree's scheme; an unknown identifier draws as "Default".
    static QColor resolve(Token token, const QString& themeID, bool dark, bool increasedContrast);
    static QColor resolveWithFallback(Token token, const QColor& fallback, const QString& themeID,
                                      bool dark);

    // Colours drawn outside a view tree follow the process-wide current theme.
    static QString dynamicColorName(Token token);
    static QColor dynamicColor(Token token, KorvelPlatformAppearance appearance);
    static QColor dynamicColorWithFallback(Token token, const QColor& fallback,
                                           KorvelPlatformAppearance appearance);

    bool operator==(const KorvelThemeColor&) const = default;
};

// An opaque sRGB colour from 0xRRGGBB (bits above the lowest 24 are ignored).
QColor colorFromRGB(KorvelRGB rgb, double opacity = 1);

// The process-wide current theme that dynamic colours read; every read and
// write holds one lock, so a reader never sees palettes of two themes.
KorvelTheme currentTheme();
void setCurrentTheme(const KorvelTheme& theme);

} // namespace korvel
