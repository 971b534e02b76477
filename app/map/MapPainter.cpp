/*
 * Passes the map's drawing calls to a QPainter, ignoring their marks. The polygon calls set the
 * pen and brush they need and leave them set, while clips are undone before returning. A frame
 * given to setFrame holds until the next one.
 */
#include "map/MapPainter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace dustmere::app {

QPainterMapPainter::QPainterMapPainter(QPainter& painter) : painter_(painter), base_(painter.transform()) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

void QPainterMapPainter::fill(MapMark, const QPainterPath& path, const QBrush& brush) {
    painter_.fillPath(path, brush);
}

void QPainterMapPainter::fill(MapMark, const QPolygonF& polygon, const QColor& color) {
    // Without this, the pen left by an earlier polygon stroke would outline the fill.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color);
    painter_.drawPolygon(polygon, Qt::WindingFill);
}

void QPainterMapPainter::stroke(MapMark, const QPainterPath& path, const QPen& pen) {
    painter_.strokePath(path, pen);
}

void QPainterMapPainter::stroke(MapMark, const QPolygonF& points, bool closed, const QPen& pen) {
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    if (closed) {
        // drawPolygon joins the last point to the first, so the first need not be repeated.
        painter_.drawPolygon(points);
    } else {
        painter_.drawPolyline(points);
    }
}

void QPainterMapPainter::strokeClipped(MapMark, const QPainterPath& lines, const QPen& pen, const QPainterPath& clip) {
    painter_.save();
    painter_.setClipPath(clip, Qt::IntersectClip);
    painter_.strokePath(lines, pen);
    painter_.restore();
}

void QPainterMapPainter::text(MapMark, const MapText& text) {
    painter_.save();
    painter_.setClipRect(text.clip, Qt::IntersectClip);
    painter_.setFont(text.font);
    painter_.setPen(text.color);
    if (text.centred) {
        const QString shown = QFontMetricsF(text.font).elidedText(text.text, Qt::ElideRight, text.box.width());
        painter_.drawText(text.box, Qt::AlignCenter | Qt::TextSingleLine, shown);
    } else {
        painter_.drawText(text.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
    }
    painter_.restore();
}

void QPainterMapPainter::setFrame(const QTransform& transform, double opacity) {
    // The left factor applies first: the frame, then the transform the painter had at
    // construction. Building on base_ keeps frames from adding up: scale 2, then 3, gives 3, not
    // 6.
    painter_.setTransform(transform * base_);
    painter_.setOpacity(opacity);
}

} // namespace dustmere::app
