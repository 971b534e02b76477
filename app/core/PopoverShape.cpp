/*
 * Paints a popover's shadow, fill and hairline from one path that joins the panel and its arrow.
 * The setters store a value and emit one shared signal when it changed, which also schedules the
 * repaint. paint() then builds the outline at the popover's own size, moves it in by the shadow's
 * margin and draws from back to front. Sizes inside outline() leave the margin out, while the
 * item's width and height include it.
 */
#include "core/PopoverShape.h"

#include "SoftShadowOnly.h"
#include "core/AssignIfChanged.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QQuickWindow>

#include <algorithm>

namespace dustmere::app {

PopoverShape::PopoverShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setEnabled(false); // the popover's content takes the pointer
    connect(this, &PopoverShape::appearanceChanged, this, [this] { update(); });
}

void PopoverShape::setArrowEdge(int edge) { announce(assignIfChanged(arrowEdge_, edge)); }
void PopoverShape::setArrowX(double x) { announce(assignIfChanged(arrowX_, x)); }
void PopoverShape::setArrowHeight(double height) { announce(assignIfChanged(arrowHeight_, height)); }
void PopoverShape::setRadius(double radius) { announce(assignIfChanged(radius_, radius)); }
void PopoverShape::setColor(const QColor& color) { announce(assignIfChanged(color_, color)); }
void PopoverShape::setHairline(const korvel::SoftHairline& hairline) { announce(assignIfChanged(hairline_, hairline)); }
void PopoverShape::setShadow(const korvel::SoftShadow& shadow) { announce(assignIfChanged(shadow_, shadow)); }

void PopoverShape::announce(bool changed) {
    if (changed) {
        emit appearanceChanged();
    }
}

double PopoverShape::margin() const { return korvel::SoftShadowOnly::margin(shadow_); }

QPainterPath PopoverShape::outline(QSizeF size, Qt::Edge arrowEdge, double arrowX, double arrowHeight,
                                   double radius) {
    const bool top = arrowEdge == Qt::TopEdge;
    const QRectF panel(0, top ? arrowHeight : 0, size.width(), std::max(0.0, size.height() - arrowHeight));
    QPainterPath path;
    path.addRoundedRect(panel, radius, radius);
    // Each side of the arrow runs as far across as it rises, so the tip stays radius + arrowHeight
    // from both ends to keep the foot off the rounded corners. With width 200, radius 10 and
    // arrowHeight 8 the tip lies between 18 and 182, and an arrowX of 5 becomes 18.
    const double lowest = radius + arrowHeight;
    const double highest = size.width() - radius - arrowHeight;
    // A popover too narrow for that range is drawn without an arrow. The test also protects the
    // clamp below, which is undefined when its lower bound exceeds its upper one.
    if (arrowHeight <= 0 || lowest > highest) {
        return path;
    }
    const double tip = std::clamp(arrowX, lowest, highest);
    // The foot reaches a little into the panel, so that the two join without a seam.
    const double edge = top ? panel.top() : panel.bottom();
    const double into = top ? 1 : -1;
    QPainterPath arrow;
    // The extra 1 across matches the 1 of depth into the panel, so the sides keep their 45°: with
    // arrowHeight 8 they run 9 across and 9 down.
    arrow.moveTo(tip - arrowHeight - 1, edge + into);
    arrow.lineTo(tip, top ? 0 : size.height());
    arrow.lineTo(tip + arrowHeight + 1, edge + into);
    arrow.closeSubpath();
    return path.united(arrow).simplified();
}

void PopoverShape::paint(QPainter* painter) {
    const double m = margin();
    // The margin lies on both sides, hence twice. An item smaller than its margins gives a
    // negative size, which isEmpty() catches as well.
    const QSizeF popover(width() - 2 * m, height() - 2 * m);
    if (popover.isEmpty()) {
        return;
    }
    const QPainterPath shape =
        outline(popover, Qt::Edge(arrowEdge_), arrowX_, arrowHeight_, radius_).translated(m, m);
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->drawImage(QRectF(0, 0, width(), height()),
                       korvel::SoftShadowOnly::render(shape, QSizeF(width(), height()), shadow_, dpr));

    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, color_);
    // The hairline's strokes lie along the whole outline, arrow included:
    // one just inside it, one just outside. Like the design module's
    // hairline overlay, each covers at least one pixel of the screen.
    QPainterPathStroker stroker;
    // A stroke is centred on the outline, so half of it falls on each side, and doubling leaves
    // the full hairline width in each half. At a dpr of 2 a width of 0.25 is raised to 0.5, which
    // is one device pixel.
    stroker.setWidth(2 * std::max(hairline_.width, 1 / dpr));
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath band = stroker.createStroke(shape);
    if (hairline_.inner) {
        painter->fillPath(band.intersected(shape), hairline_.innerColor());
    }
    if (hairline_.outer) {
        painter->fillPath(band.subtracted(shape), hairline_.outerColor());
    }
}

} // namespace dustmere::app
