#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// The colour rules of the Collector, outcome and cleanup-log screens, in one
// place for their views.
class CollectorStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor trayGreen READ trayGreen CONSTANT)

public:
    using QObject::QObject;

    // The Collector's green: totals, Smart Scan's marks.
    static QColor trayGreen();
    // Sweep and follow-up buttons: a darker green under increased contrast.
    Q_INVOKABLE static QColor sweepTint(bool increasedContrast);
    // The desktop's status colours.
    Q_INVOKABLE static QColor systemGreen(bool dark);
    Q_INVOKABLE static QColor systemOrange(bool dark);
    Q_INVOKABLE static QColor systemRed(bool dark);
    // A tone a model names ("orange", "red"; anything else: `secondary`).
    Q_INVOKABLE static QColor tone(const QString& name, bool dark, const QColor& secondary);
    // Behind the tray: green while a drag hovers, else a grey wash.
    Q_INVOKABLE static QColor trayWash(bool targeted, bool increasedContrast, const QColor& secondary);
    // The tray's edge: none at rest, a grey line under increased contrast.
    Q_INVOKABLE static QColor trayEdge(bool increasedContrast, const QColor& secondary);
    // The count capsule of the tray's header.
    Q_INVOKABLE static QColor countWash(bool increasedContrast, const QColor& secondary);
    // Behind a selected row.
    Q_INVOKABLE static QColor selectionWash(bool dark);
    // A style of the type scale at another weight (400, 500, 600 or 700).
    Q_INVOKABLE static QFont font(const QString& style, int weight);
};

} // namespace dustmere::app
