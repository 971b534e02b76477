#pragma once

#include "map/MapFocusKey.h"
#include "core/MapMode.h"

#include "map/MapScene.h"
#include "map/MapShapeRef.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace dustmere::app {

// The group of smaller items behind an aggregated shape.
struct MapAggregateRef {
    FileNode::Ptr folder;
    int count = 0;
};

// What a tooltip, the drag preview and assistive technology say of a shape.
struct MapShapeInfo {
    QString label;                          // the name, or "12 smaller items"
    FileNode::Ptr node;                     // none for the group of smaller items
    int64_t size = 0;
    std::optional<SpaceCategory> category;  // none without a node and for virtual nodes
    MapDeco deco;
};

// The questions asked of a shape of the current map by its index: a position
// in the scene's tiles (treemap) or segments (sunburst). Pure functions of
// the scene, the mode and the folder shown; an index at or past the end of
// the list finds nothing.
struct MapShapeQueries {
    const MapScene& scene;
    MapMode mode = MapMode::sunburst;
    FileNode::Ptr shown; // the folder the map shows

    size_t count() const;
    FileNode::Ptr nodeAt(int index) const;
    std::optional<MapAggregateRef> aggregateAt(int index) const;
    FileNode::Ptr segmentNode(int id) const;
    std::optional<QPointF> shapeCenter(int index) const;
    // Where a zoom into the shape starts: a tile's laid-out rectangle, or the
    // square of twice a segment's thickness around its middle.
    std::optional<QRectF> shapeBounds(int index) const;
    std::vector<MapShapeRef> shapeRefs() const;
    std::optional<int> focusedIndex(const std::optional<MapFocusKey>& focus) const;
    // The same over references already made (shapeRefs of this scene and mode).
    static std::optional<int> focusedIndex(const std::optional<MapFocusKey>& focus,
                                           std::span<const MapShapeRef> refs);
    std::optional<MapShapeInfo> shapeInfo(int index) const;
};

} // namespace dustmere::app
