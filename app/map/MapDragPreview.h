#pragma once

#include "map/MapShapeQueries.h"

#include "map/MapRefusal.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

struct MapDragPreviewContent {
    Q_GADGET
    QML_VALUE_TYPE(mapDragPreviewContent)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString symbol;
    QString name;
    QString size;  // absent for a refused drag
    QColor color;  // the capsule

    bool operator==(const MapDragPreviewContent&) const = default;
};

// The capsule under the pointer while a shape is dragged towards the
// Collector: a tray, the name and the size on the category's colour, or a
// "no" sign and the name on grey when the shape cannot be collected.
struct MapDragPreview {
    std::optional<MapShapeInfo> info;
    std::optional<MapRefusal> refusal;

    MapDragPreviewContent content() const;
};

} // namespace dustmere::app
