#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include <vector>

namespace dustmere::app {

// A shape's outline flattened once, for every call that fills, stripes or
// strokes it: flattening a path's curves costs more than drawing the call
// (a rounded tile is filled, then stroked at least once).
class MapOutline {
public:
    explicit MapOutline(const QPainterPath& path);

    // The outline of QPainterPath::addRoundedRect(rect, radius, radius),
    // worked out without the path: the same points, bit for bit, at a
    // fraction of the cost (a treemap has hundreds of rounded tiles a frame).
    static MapOutline roundedRect(const QRectF& rect, double radius);

    // The polygons a fill covers, as QPainterPath::toFillPolygons.
    const std::vector<QPolygonF>& filled() const { return filled_; }
    // The lines a stroke follows (strokedLines).
    const std::vector<QPolygonF>& lines() const { return lines_; }

private:
    // A path of this one subpath, which filledAsItIs.
    explicit MapOutline(const QPolygonF& subpath);
    static bool filledAsItIs(const QPolygonF& subpath);

    std::vector<QPolygonF> filled_;
    std::vector<QPolygonF> lines_;
};

// The lines a stroke of these subpaths follows: each closed one without the
// point that repeats its first.
std::vector<QPolygonF> strokedLines(const QList<QPolygonF>& subpaths);

} // namespace dustmere::app
