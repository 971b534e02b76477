#pragma once

#include "SoftMotion.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The look rules of the start and scanning screens that are more than a
// number: how many gauge columns fit, the strengths of the cards' fills and
// the colour of a usage bar.
class StartStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Columns of an adaptive grid: as many of at least `minimum` points, with
    // `spacing` between them, as fit in `width`; at least one.
    Q_INVOKABLE static int columnCount(double width, double minimum, double spacing);
    // The width of each of `columns` columns sharing `width`.
    Q_INVOKABLE static double columnWidth(double width, int columns, double spacing);

    // The ring's track behind a volume's used arc.
    Q_INVOKABLE static double gaugeTrackOpacity(bool increasedContrast);
    // The wash behind a volume card.
    Q_INVOKABLE static double gaugeFillOpacity(bool hovering, bool increasedContrast);
    // The wash behind a recent folder's card: stronger under the pointer,
    // unless the folder is gone.
    Q_INVOKABLE static double recentCardFillOpacity(bool hovering, bool missing);

    // The colour at that opacity (its own alpha times `opacity`).
    Q_INVOKABLE static QColor faded(const QColor& color, double opacity);

    // The shared hover animation of the cards: a spring of 0.28 s response
    // and 0.72 damping.
    Q_INVOKABLE static korvel::SoftAnimation hoverMotion();

    // A usage bar's filled share of its width: the fraction kept to 0…1.
    Q_INVOKABLE static double usageBarShare(double fraction);
    // Its colour: the tint when given (a valid colour); else red above 0.9,
    // orange above 0.75 (the system's, of the scheme), else the accent. The thresholds read the fraction
    // as given, before it is kept to 0…1.
    Q_INVOKABLE static QColor usageBarColor(double fraction, const QColor& tint, const QColor& accent, bool dark);
};

} // namespace dustmere::app
