/*
 * Wraps the theme catalog and the colour resolution in values QML can read: lists, maps, strings
 * and colours. Its methods keep no state; each looks the theme up by identifier, so an unknown
 * identifier gives the answers of "Default". Token names are parsed here before KorvelThemeColor
 * does the resolving.
 */
#include "KorvelThemeCatalog.h"

#include "KorvelTheme.h"
#include "KorvelThemeColor.h"

namespace korvel {

QVariantList KorvelThemeCatalog::themes() {
    QVariantList result;
    for (const KorvelTheme& theme : KorvelTheme::all()) {
        result.append(QVariantMap{{"id", theme.id()},
                                  {"name", theme.name()},
                                  {"singleScheme", theme.isSingleScheme()}});
    }
    return result;
}

QVariantList KorvelThemeCatalog::modes() {
    QVariantList result;
    for (auto mode : allAppearanceModes) {
        result.append(QVariantMap{{"value", toString(mode)}, {"title", title(mode)}});
    }
    return result;
}

QString KorvelThemeCatalog::name(const QString& themeID) const {
    return KorvelTheme::theme(themeID).name();
}

QString KorvelThemeCatalog::singleSchemeWord(const QString& themeID) const {
    const KorvelTheme& theme = KorvelTheme::theme(themeID);
    if (!theme.light()) return QStringLiteral("dark");
    if (!theme.dark()) return QStringLiteral("light");
    return {};
}

QVariantMap KorvelThemeCatalog::swatch(const QString& themeID, bool dark) const {
    using Token = KorvelThemeColor::Token;
    const KorvelPalette& palette = KorvelTheme::theme(themeID).palette(dark);
    auto color = [&](Token token) {
        // Missing colours follow the palette's own scheme, not the requested one, so a one-sided
        // theme's preview never mixes light and dark. swatch("system", true) has no palette
        // colours and gets the dark platform background, grey 0x2A.
        return KorvelThemeColor::paletteColor(palette, token, palette.isDark, false);
    };
    return {{"bg", color(Token::background)},
            {"surface", color(Token::surface)},
            {"text", color(Token::text)},
            {"accent", color(Token::accent)}};
}

QVariantMap KorvelThemeCatalog::swatchBorder(bool selected, const QColor& tint, const QColor& label) const {
    if (selected) {
        return {{"width", 2.0}, {"color", tint}};
    }
    QColor faint = label;
    // Replaces the label's alpha instead of scaling it: a label at 0.85 also ends up at 0.12.
    faint.setAlphaF(0.12f);
    return {{"width", 1.0}, {"color", faint}};
}

QVariant KorvelThemeCatalog::accentTint(const QString& themeID, bool dark) const {
    const KorvelPalette& palette = KorvelTheme::theme(themeID).palette(dark);
    // "system" takes this path; "midnight" in either scheme gives 0x7AA2FF.
    if (!palette.accent) {
        return {};
    }
    return colorFromRGB(*palette.accent);
}

QColor KorvelThemeCatalog::color(const QString& token, const QString& themeID, bool dark,
                                 bool increasedContrast) const {
    const auto parsed = KorvelThemeColor::tokenFromString(token);
    if (!parsed) {
        // An unknown token yields an invalid QColor, whereas an unknown theme still yields a
        // colour.
        return {};
    }
    return KorvelThemeColor::resolve(*parsed, themeID, dark, increasedContrast);
}

QColor KorvelThemeCatalog::colorOr(const QString& token, const QColor& fallback, const QString& themeID,
                                   bool dark) const {
    // An unknown token and a palette without the colour end alike, in the fallback. With "system"
    // that is the result for every token.
    const auto parsed = KorvelThemeColor::tokenFromString(token);
    if (!parsed) {
        return fallback;
    }
    return KorvelThemeColor::resolveWithFallback(*parsed, fallback, themeID, dark);
}

} // namespace korvel
