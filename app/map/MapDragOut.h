#pragma once

#include "map/MapDragPreview.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

class QQuickItem;

namespace dustmere::app {

// What a drag out of the map carries to the Collector tray or a file
// manager: the item's file URL (text/uri-list), its name, and the capsule
// that follows the pointer, painted here rather than grabbed from the window.
struct MapDragOut {
    QList<QUrl> urls;
    QString name;
    QImage preview;
    QPointF hotSpot;

    // The drag preview capsule at a device pixel ratio.
    static QImage paintPreview(const MapDragPreviewContent& content, double pixelRatio);
    // Runs the desktop's drag loop (QDrag) until the item is dropped or the
    // drag is given up. The item is offered to copy or link, never to move.
    static void exec(QQuickItem* source, const MapDragOut& drag);
};

} // namespace dustmere::app
