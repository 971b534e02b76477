#include "map/MapMorphOutlines.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app {
namespace {

QPolygonF polygon(const std::vector<MapPoint>& points) {
    QPolygonF result;
    result.reserve(static_cast<qsizetype>(points.size()));
    for (const MapPoint& point : points) {
        result.append({point.x, point.y});
    }
    return result;
}

template <typename Shape> const Shape* shapeAt(const std::vector<Shape>& shapes, std::optional<int> index) {
    return index && *index >= 0 && static_cast<size_t>(*index) < shapes.size() ? &shapes[static_cast<size_t>(*index)]
                                                                                  : nullptr;
}

} // namespace

MapMorphOutlines::MapMorphOutlines(const MapScene& scene, const MapAnimation& morph) {
    const MapPoint center{std::max(scene.size.width, 0.0) / 2, std::max(scene.size.height, 0.0) / 2};
    shapes_.resize(morph.pairs.size());
    for (size_t i = 0; i < morph.pairs.size(); ++i) {
        const MapMorph::Pair& pair = morph.pairs[i];
        const TreemapTile* tile = shapeAt(scene.tiles, pair.treemapIndex);
        const SunburstSegment* segment = shapeAt(scene.segments, pair.sunburstIndex);
        if ((pair.treemapIndex && !tile) || (pair.sunburstIndex && !segment)) {
            continue; // drawn as nothing, as an index out of the scene
        }
        // Both outlines of a pair have as many points, to blend point by
        // point. Sides that are straight in both shapes stay straight as
        // they blend: only a segment's arcs need points between the corners.
        const double arc = segment ? segment->sweep() * segment->outerRadius : 0;
        const double wanted = std::ceil(arc / longestPiece);
        const int points = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, double(mostPointsASide)))
                                                 : mostPointsASide;
        if (tile) {
            shapes_[i].treemap = polygon(MapMorph::rectOutline(points, tile->rect));
        }
        if (segment) {
            shapes_[i].sunburst = polygon(MapMorph::segmentOutline(*segment, points, center));
        }
    }
}

} // namespace dustmere::app
