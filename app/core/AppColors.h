#pragma once

#include "base/VolumeUsage.h"
#include "safety/SpaceCategory.h"

#include "KorvelAccent.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The one colour mix of the program: from + (to − from) × t for red, green,
// blue and alpha in sRGB, with t clamped to 0…1. A colour that is not valid
// counts as the standard grey.
QColor mix(const QColor& from, const QColor& to, double t);

// The category's palette colour; from depth 1 on, mixed towards white by
// 11 % a level, at most 42 %.
QColor categoryColor(int depth, SpaceCategory category);

// Black at 0.8 opacity on a light background (relative luminance above 0.5),
// else white.
QColor contrastingTextColor(const QColor& background);

// The fill of a capacity bar: the accent's dark green, amber when space is
// low, red when it is critical.
QColor capacityColor(FreeSpaceLevel level);

// The colours every screen shares, the same in light and dark.
class AppColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor paleGreen READ paleGreen CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor deepGreen READ deepGreen CONSTANT)
    Q_PROPERTY(QColor brightGreen READ brightGreen CONSTANT)
    Q_PROPERTY(QColor darkGreen READ darkGreen CONSTANT)
    Q_PROPERTY(korvel::KorvelAccent accent READ accent CONSTANT)

public:
    using QObject::QObject;

    static QColor green();       // #2FCB6E: safe
    static QColor paleGreen();   // #7BD88F: regenerates
    static QColor amber();       // #F2B544: review; low space
    static QColor red();         // #E5675B: keep; critical space
    static QColor orange();      // #FF5A36
    static QColor grey();        // #8E8E93
    static QColor deepGreen();   // #17A653
    static QColor brightGreen(); // #22B860
    static QColor darkGreen();   // #0E7A3C: where increased contrast asks for a darker green
    static korvel::KorvelAccent accent(); // the green accent: light #8AE36E, dark #17A653

    // The category palette at depth 0.
    static QColor palette(SpaceCategory category);

    // The map's names for three of them.
    static QColor mapSafeColor() { return green(); }
    static QColor mapHeatColor() { return orange(); }
    static QColor mapNeutralColor() { return grey(); }

    // For QML, which names categories by their raw values ("developer"); an
    // unknown name reads as other.
    Q_INVOKABLE QColor categoryColorNamed(int depth, const QString& category) const;
};

} // namespace dustmere::app
