#include "map/MapOutline.h"

namespace dustmere::app {

MapOutline::MapOutline(const QPainterPath& path) {
    const QList<QPolygonF> subpaths = path.toSubpathPolygons();
    if (subpaths.size() == 1) {
        // A single subpath is filled as it is, closed back to its start.
        QPolygonF only = subpaths.front();
        if (!only.isClosed()) {
            only.append(only.front());
        }
        filled_.push_back(std::move(only));
    } else {
        // Several are merged where they overlap.
        const QList<QPolygonF> polygons = path.toFillPolygons();
        filled_.assign(polygons.begin(), polygons.end());
    }
    lines_ = strokedLines(subpaths);
}

std::vector<QPolygonF> strokedLines(const QList<QPolygonF>& subpaths) {
    std::vector<QPolygonF> lines;
    lines.reserve(static_cast<size_t>(subpaths.size()));
    for (QPolygonF line : subpaths) {
        if (line.size() > 2 && line.front() == line.back()) {
            line.removeLast();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace dustmere::app
