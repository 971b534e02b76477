#pragma once

#include "KorvelTypeSpec.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace korvel {

// The type scale: sixteen named styles. QML names a style by its raw value
// ("body", "sectionLabel", …) and reads fonts and line heights from here.
class KorvelType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Style {
        display, largeTitle, title, title2, title3, headline, body, reading,
        callout, subheadline, sectionLabel, footnote, caption, mono, monoSmall, numeral,
    };
    static constexpr std::array<Style, 16> allStyles{
        Style::display, Style::largeTitle, Style::title, Style::title2, Style::title3,
        Style::headline, Style::body, Style::reading, Style::callout, Style::subheadline,
        Style::sectionLabel, Style::footnote, Style::caption, Style::mono, Style::monoSmall,
        Style::numeral,
    };
    static constexpr double smallestSize = 10;

    static QString toString(Style style);
    static std::optional<Style> styleFromString(const QString& raw);
    static const KorvelTypeSpec& spec(Style style);
    static Style nearest(double size, bool emphasized);

    // The spec of a style named by its raw value; an unknown name gives body.
    static KorvelTypeSpec specNamed(const QString& style);

    explicit KorvelType(QObject* parent = nullptr);

    // The UI font at a size and weight, outside the scale.
    static QFont uiFont(double size, KorvelFontWeight weight);
    // The width of the widest digit 0–9 in a font, its letter spacing
    // included: the cell every digit of tabular text is centred in.
    static double digitCellWidth(const QFont& font);

    Q_INVOKABLE QFont font(const QString& style, double scale = 1) const;
    Q_INVOKABLE double lineHeight(const QString& style, double scale = 1) const;
    // The UI font at a size and weight (400, 500, 600 or 700), outside the scale.
    Q_INVOKABLE QFont systemFont(double size, int weight = 400) const;
    // The font of a spec built on the spot, outside the scale: the UI font
    // at a size, weight (400, 500, 600 or 700) and tracking.
    Q_INVOKABLE QFont specFont(double size, int weight, double tracking, double scale = 1) const;
    Q_INVOKABLE bool hasTabularDigits(const QString& style) const;
    // Whether a text in this style draws its digits in equal cells: the
    // style's own flag or the caller's wish.
    Q_INVOKABLE bool usesDigitCells(const QString& style, bool tabularDigits) const;
    // The width of one character's cell in tabular text: the digit cell for a
    // digit, the character's own advance otherwise, nothing for no character.
    Q_INVOKABLE double cellWidth(const QString& glyph, const QFont& font) const;
    // The width of a text set in cells, one a character: what the row of its
    // cells measures, without making them.
    Q_INVOKABLE double cellsWidth(const QString& text, const QFont& font) const;
    Q_INVOKABLE QString nearestStyle(double size, bool emphasized) const;

private:
    // Measured once for each glyph and font: a screen of figures asks for
    // the same few cells again and again, and measuring a digit's cell
    // measures all ten digits. Forgotten when the fonts there are change.
    struct Cell {
        QString glyph; // "0" for any digit
        QFont font;
        bool operator==(const Cell&) const = default;
        friend size_t qHash(const Cell& cell, size_t seed = 0) noexcept {
            return qHashMulti(seed, cell.glyph, cell.font);
        }
    };
    mutable QHash<Cell, double> cellWidths_;
};

} // namespace korvel
