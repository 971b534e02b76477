#pragma once

#include "KorvelTypeSpec.h"
#include "SoftGlass.h"
#include "SoftSurface.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// How the segmented control looks: a capsule track of segments, a pill under
// the selected one. The QML control only binds to these rules.
namespace SoftSegmentedRules {

inline constexpr double trackPadding = 3;
inline constexpr double spacing = 2;       // between segments
inline constexpr double labelPadding = 12; // leading and trailing
inline constexpr double labelFontSize = SoftGlass::Typography::body;
inline constexpr KorvelFontWeight labelFontWeight = KorvelFontWeight::medium;
// The hover fill of an unselected segment: as round as the segment.
inline constexpr double hoverRadius = SoftGlass::Size::segment / 2;

// Black (light) or white (dark): 0.88 when selected, else 0.72 under
// increased contrast, else 0.55.
SoftRGBA labelColor(bool selected, bool isDark, bool increasedContrast);
// Opaque white (light) or white at 0.16 (dark).
SoftRGBA pillFill(bool isDark);
// One black shadow, close under the pill.
SoftShadow pillShadow(bool isDark);
// The control rim of the hairline table, under increased contrast only.
std::optional<SoftHairline> pillRim(bool isDark, bool increasedContrast);

} // namespace SoftSegmentedRules

// The rules for QML: `SoftSegments.labelColor(selected, dark, increasedContrast)`.
class SoftSegmentedStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftSegments)
    QML_SINGLETON
    Q_PROPERTY(double trackPadding READ trackPadding CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double labelPadding READ labelPadding CONSTANT)
    Q_PROPERTY(double hoverRadius READ hoverRadius CONSTANT)
    Q_PROPERTY(QFont labelFont READ labelFont CONSTANT)

public:
    using QObject::QObject;
    static double trackPadding() { return SoftSegmentedRules::trackPadding; }
    static double spacing() { return SoftSegmentedRules::spacing; }
    static double labelPadding() { return SoftSegmentedRules::labelPadding; }
    static double hoverRadius() { return SoftSegmentedRules::hoverRadius; }
    static QFont labelFont();

    Q_INVOKABLE QColor labelColor(bool selected, bool dark, bool increasedContrast) const;
    Q_INVOKABLE QColor pillFill(bool dark) const;
    Q_INVOKABLE korvel::SoftShadow pillShadow(bool dark) const;
    // A hairline without colours where there is no rim.
    Q_INVOKABLE korvel::SoftHairline pillRim(bool dark, bool increasedContrast) const;
};

} // namespace korvel
