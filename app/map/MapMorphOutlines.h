#pragma once

#include "map/MapAnimation.h"
#include "map/MapScene.h"

#include <QPolygonF>

#include <vector>

namespace dustmere::app {

// The two outlines of every shape of a morph, worked out once for all its
// frames: a frame only blends them. A shape gets as few points a side as keep
// the pieces of its arcs short (a sliver of a segment needs one, the wide
// segments of the first ring six), so a frame of thousands of small shapes
// has a fraction of the edges to cover.
class MapMorphOutlines {
public:
    // The most points a side, and the longest piece of an arc (in points) below it.
    static constexpr int mostPointsASide = 6;
    static constexpr double longestPiece = 8;

    MapMorphOutlines(const MapScene& scene, const MapAnimation& morph);

    // By pair, in the animation's order; an outline is empty where the pair
    // has no such shape or its index lies outside the scene.
    const QPolygonF& treemap(size_t pair) const { return shapes_[pair].treemap; }
    const QPolygonF& sunburst(size_t pair) const { return shapes_[pair].sunburst; }
    size_t size() const { return shapes_.size(); }

private:
    struct Shapes {
        QPolygonF treemap;
        QPolygonF sunburst;
    };
    std::vector<Shapes> shapes_;
};

} // namespace dustmere::app
