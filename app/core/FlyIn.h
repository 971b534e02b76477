#pragma once

#include "AppColors.h"

#include "base/Uuid.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// A one-shot request to animate dots flying from a point of the window into
// the Collector tray; the fly-in overlay plays it and clears the list.
class FlyIn {
    Q_GADGET
    QML_VALUE_TYPE(flyIn)
    QML_UNCREATABLE("Fly-ins are made by the application model")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QPointF start MEMBER start CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    // The green both producers use.
    static QColor collectColor() { return AppColors::green(); }

    Uuid id = Uuid::random();
    QPointF start; // in the window's root coordinates
    int count = 0;
    QColor color = collectColor();

    QString idText() const { return QString::fromStdString(id.string()); }
    bool operator==(const FlyIn&) const = default;
};

} // namespace dustmere::app
