#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class DiskMapCanvasModel;

// The item DiskMapCanvas.qml is: a plain item that carries the canvas model,
// so that assistive technology sees the map through MapAccessible, with the
// map's named actions, rather than as a generic item.
class DiskMapCanvasItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("map/DiskMapCanvasModel.h")
    Q_PROPERTY(dustmere::app::DiskMapCanvasModel* canvasModel READ canvas WRITE setCanvas NOTIFY canvasChanged)

public:
    explicit DiskMapCanvasItem(QQuickItem* parent = nullptr);

    DiskMapCanvasModel* canvas() const { return canvas_; }
    void setCanvas(DiskMapCanvasModel* canvas);

signals:
    void canvasChanged();

private:
    QPointer<DiskMapCanvasModel> canvas_;
};

} // namespace dustmere::app
