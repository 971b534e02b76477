#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <span>

// Paths the disk map and the storage bar draw with.
namespace dustmere::app {

// A closed polygon through the points; empty for none.
QPainterPath polygonPath(std::span<const QPointF> points);

// Parallel lines rising to the right at 45° (y grows downwards), `spacing`
// apart, that cover the rectangle: the first starts one rectangle height
// left of its bottom-left corner and ends at its top-left corner. Only the
// lines; clipping is the caller's. Empty for a spacing that is not above 0.
QPainterPath diagonalStripesPath(const QRectF& rect, double spacing);

} // namespace dustmere::app
