#pragma once

#include "KorvelTypeSpec.h"

#include <QFont>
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

    using QObject::QObject;

    Q_INVOKABLE QFont font(const QString& style, double scale = 1) const;
    Q_INVOKABLE double lineHeight(const QString& style, double scale = 1) const;
    // The UI font at a size and weight (400, 500, 600 or 700), outside the scale.
    Q_INVOKABLE QFont systemFont(double size, int weight = 400) const;
    Q_INVOKABLE bool hasTabularDigits(const QString& style) const;
    Q_INVOKABLE QString nearestStyle(double size, bool emphasized) const;
    // The width of the widest digit 0–9 in a font: the cell every digit of
    // tabular text is centred in.
    Q_INVOKABLE double digitCellWidth(const QFont& font) const;
};

} // namespace korvel
