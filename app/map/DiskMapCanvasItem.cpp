#include "map/DiskMapCanvasItem.h"

#include "map/DiskMapCanvasModel.h"
#include "map/MapAccessible.h"

#include <QAccessible>

namespace dustmere::app {

DiskMapCanvasItem::DiskMapCanvasItem(QQuickItem* parent) : QQuickItem(parent) {
    // Before anything asks for this item's interface; installing twice
    // keeps one.
    QAccessible::installFactory(&MapAccessible::create);
}

void DiskMapCanvasItem::setCanvas(DiskMapCanvasModel* canvas) {
    if (canvas_ != canvas) {
        canvas_ = canvas;
        emit canvasChanged();
    }
}

} // namespace dustmere::app
