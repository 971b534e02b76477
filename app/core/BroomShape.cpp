/*
 * Draws a broom outline as a Qt Quick item: a real change of colour or line width emits one shared
 * signal and schedules a repaint, which strokes the path with the values then current.
 */
#include "BroomShape.h"

#include "CelebrationGeometry.h"

#include <QPainter>

namespace dustmere::app {

BroomShape::BroomShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(16, 16);
}

void BroomShape::setColor(const QColor& color) {
    if (color_ != color) {
        color_ = color;
        emit appearanceChanged();
        update();
    }
}

void BroomShape::setLineWidth(double width) {
    if (lineWidth_ != width) {
        lineWidth_ = width;
        emit appearanceChanged();
        update();
    }
}

void BroomShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    // The path is rebuilt from the current size on each paint, while the pen keeps its set width.
    painter->strokePath(celebration::broomPath(QRectF(0, 0, width(), height())), pen);
}

} // namespace dustmere::app
