#pragma once

#include "base/VolumeUsage.h"
#include "safety/SpaceCategory.h"

#include "KorvelAccent.h"
#include "SoftSurface.h"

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

// WCAG's relative luminance of the colour's sRGB components (alpha ignored).
double relativeLuminance(const QColor& color);
// The contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The colour itself when text in it reads on the background with at least
// the contrast small text needs (4.5:1); else the first mix towards black (on
// a light background) or white (on a dark one), in steps of 5 %, that does.
QColor legibleOn(const QColor& foreground, const QColor& background);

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
    Q_PROPERTY(QColor dust READ dust CONSTANT)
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
    static QColor dust();        // #B89A6A: the celebration's dust
    static korvel::KorvelAccent accent(); // the green accent: light #8AE36E, dark #17A653

    // The Smart Scan button's fill: the darkest green under increased
    // contrast, whether hovered or not; else the brighter one while hovered.
    static QColor sweepButtonFill(bool increasedContrast, bool hovering);

    // The category palette at depth 0.
    static QColor palette(SpaceCategory category);

    // The map's names for three of them.
    static QColor mapSafeColor() { return green(); }
    static QColor mapHeatColor() { return orange(); }
    static QColor mapNeutralColor() { return grey(); }

    // The capsule behind a tag: its colour at 16 %.
    static QColor tagWash(const QColor& color);
    // The words and symbol of a tag: its colour, made legible on its wash over
    // the page background.
    static QColor tagForeground(const QColor& color, const QColor& pageBackground);
    // The track of a capacity bar: the secondary text colour at 18 %.
    static QColor capacityTrack(const QColor& secondaryText);

    // For QML, which names categories by their raw values ("developer"); an
    // unknown name reads as other.
    Q_INVOKABLE QColor categoryColorNamed(int depth, const QString& category) const;
    Q_INVOKABLE QColor tagWashOf(const QColor& color) const { return tagWash(color); }
    Q_INVOKABLE QColor tagForegroundOf(const QColor& color, const QColor& pageBackground) const {
        return tagForeground(color, pageBackground);
    }
    Q_INVOKABLE QColor sweepButtonFillOf(bool increasedContrast, bool hovering) const {
        return sweepButtonFill(increasedContrast, hovering);
    }
    Q_INVOKABLE QColor capacityTrackOf(const QColor& secondaryText) const { return capacityTrack(secondaryText); }
    Q_INVOKABLE QColor legibleOnOf(const QColor& foreground, const QColor& background) const {
        return legibleOn(foreground, background);
    }
    // One soft shadow of black under a floating card (the map's readouts and tooltip).
    Q_INVOKABLE korvel::SoftShadow cardShadow(double opacity, double radius, double y) const {
        return {{opacity, radius, y}, korvel::SoftShadowLayer::none()};
    }
    // The celebration card's two shadows: a close one and a wide, low one.
    Q_INVOKABLE korvel::SoftShadow celebrationCardShadow(bool dark) const {
        return {{dark ? 0.20 : 0.04, 2, 1}, {dark ? 0.35 : 0.09, 32, 12}};
    }
};

} // namespace dustmere::app
