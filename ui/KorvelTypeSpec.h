#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace korvel {

enum class KorvelFontWeight { regular = 400, medium = 500, semibold = 600, bold = 700 };
std::optional<KorvelFontWeight> fontWeightFromRaw(int raw);
QFont::Weight qtFontWeight(KorvelFontWeight weight);

enum class KorvelFontDesign { standard, rounded, monospaced };
QString toString(KorvelFontDesign design);
std::optional<KorvelFontDesign> fontDesignFromString(const QString& raw);

// One text style: sizes, line heights and tracking are logical pixels at scale 1.
struct KorvelTypeSpec {
    double size = 13;
    KorvelFontWeight weight = KorvelFontWeight::regular;
    KorvelFontDesign design = KorvelFontDesign::standard;
    double lineHeight = 18;
    double tracking = 0;
    bool tabularDigits = false;

    static constexpr double defaultLineHeightRatio = 1.2;

    bool operator==(const KorvelTypeSpec&) const = default;

    // The font at a scale. Rounded letterforms are not installed here, so the
    // rounded design draws with the standard family. Tabular digits are not a
    // font switch here (Qt 6.4 cannot ask a font for a feature): KorvelText
    // lays the digits of a tabular style out in equal cells.
    QFont font(double scale) const;
    // The font's own line height at a scale, rounded up to a whole pixel.
    double naturalLineHeight(double scale) const;
    // Extra spacing that puts lines lineHeight × scale apart; never negative.
    double lineSpacing(double scale, std::optional<double> naturalLineHeight = std::nullopt) const;
    KorvelTypeSpec scaled(double factor) const;

    KorvelTypeSpec withWeight(KorvelFontWeight w) const;
    KorvelTypeSpec withDesign(KorvelFontDesign d) const;
    KorvelTypeSpec withTabularDigits(bool tabular) const;

    double lineHeightMultiple() const { return lineHeight / size; }
    double trackingEm() const { return tracking / size; }
};

// The families the type scale draws with.
inline constexpr const char* uiFontFamily = "Inter";
inline constexpr const char* monospacedFontFamily = "DejaVu Sans Mono";

} // namespace korvel
