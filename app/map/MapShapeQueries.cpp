/*
 * Answers questions about one shape of the map from its index, reading the tiles in treemap mode
 * and the segments in sunburst mode. Lookups by index share one bounds check, so a stale or
 * negative index gives an empty answer rather than a read outside the list. In the other
 * direction, the two focusedIndex overloads turn a focus key back into an index, by the same rules
 * for a lost node. Nothing is cached: an index holds only for the scene and mode it was found in.
 */
#include "map/MapShapeQueries.h"

#include "core/DisplayTexts.h"

#include "map/SunburstGeometry.h"

namespace dustmere::app {
namespace {

// The pointer leads into the list itself, so it is good only while that vector is unchanged.
// MapView passes -1 for nothing hovered or focused, which ends here as null.
template <typename T> const T* at(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

QPointF center(const MapScene& scene) { return {scene.size.width / 2, scene.size.height / 2}; }

} // namespace

size_t MapShapeQueries::count() const {
    return mode == MapMode::treemap ? scene.tiles.size() : scene.segments.size();
}

// Null has two meanings: no such shape, or a shape that stands for a group of smaller items.
// aggregateAt tells them apart.
FileNode::Ptr MapShapeQueries::nodeAt(int index) const {
    if (mode == MapMode::treemap) {
        const TreemapTile* tile = at(scene.tiles, index);
        return tile ? tile->node : nullptr;
    }
    return segmentNode(index);
}

std::optional<MapAggregateRef> MapShapeQueries::aggregateAt(int index) const {
    if (mode == MapMode::treemap) {
        const TreemapTile* tile = at(scene.tiles, index);
        if (!tile || tile->node || !tile->parent) {
            return std::nullopt;
        }
        return MapAggregateRef{tile->parent, tile->aggregatedCount};
    }
    const SunburstSegment* segment = at(scene.segments, index);
    if (!segment || segment->node) {
        return std::nullopt;
    }
    // The parent's id is used as a position in the segments, so ids and positions have to agree.
    // Without a parent, or with one that has no node, the group is taken to lie in the folder
    // shown. The treemap branch has no such fallback: a tile without a parent gives nothing.
    FileNode::Ptr folder = segment->parentID ? segmentNode(*segment->parentID) : nullptr;
    if (!folder) {
        folder = shown;
    }
    if (!folder) {
        return std::nullopt;
    }
    return MapAggregateRef{std::move(folder), segment->aggregatedCount};
}

FileNode::Ptr MapShapeQueries::segmentNode(int id) const {
    const SunburstSegment* segment = at(scene.segments, id);
    return segment ? segment->node : nullptr;
}

std::optional<QPointF> MapShapeQueries::shapeCenter(int index) const {
    if (mode == MapMode::treemap) {
        const TreemapTile* tile = at(scene.tiles, index);
        if (!tile) {
            return std::nullopt;
        }
        return QPointF(tile->rect.x + tile->rect.width / 2, tile->rect.y + tile->rect.height / 2);
    }
    const SunburstSegment* segment = at(scene.segments, index);
    if (!segment) {
        return std::nullopt;
    }
    const QPointF middle = center(scene);
    // The sunburst is centred in the scene, so the label point is worked out from the scene's
    // middle.
    const MapPoint point = segment->labelPoint({middle.x(), middle.y()});
    return QPointF(point.x, point.y);
}

std::optional<QRectF> MapShapeQueries::shapeBounds(int index) const {
    if (mode == MapMode::treemap) {
        const TreemapTile* tile = at(scene.tiles, index);
        if (!tile) {
            return std::nullopt;
        }
        return QRectF(tile->rect.x, tile->rect.y, tile->rect.width, tile->rect.height);
    }
    const SunburstSegment* segment = at(scene.segments, index);
    const auto middle = shapeCenter(index);
    if (!segment || !middle) {
        return std::nullopt;
    }
    // With radii 60 and 100 the thickness is 40, giving a square of 80 by 80 that starts 40 left
    // of and 40 above the label point.
    const double thickness = segment->outerRadius - segment->innerRadius;
    return QRectF(middle->x() - thickness, middle->y() - thickness, 2 * thickness, 2 * thickness);
}

std::vector<MapShapeRef> MapShapeQueries::shapeRefs() const {
    if (mode == MapMode::sunburst) {
        return MapShapeRef::refs(scene.segments, shown);
    }
    std::vector<MapShapeRef> refs;
    refs.reserve(scene.tiles.size());
    for (const TreemapTile& tile : scene.tiles) {
        refs.emplace_back(tile);
    }
    return refs;
}

std::optional<int> MapShapeQueries::focusedIndex(const std::optional<MapFocusKey>& focus) const {
    if (!focus) {
        return std::nullopt;
    }
    const FileNode::Ptr node = focus->node().node();
    // A key whose node is gone must stop here: its null pointer would otherwise match a group that
    // has no parent. A key that never had a node goes on, and may match such a group.
    if (focus->hasNode() && !node) {
        return std::nullopt;
    }
    // The shapes are read as their references would be, without making them
    // (two handles a shape, thousands of shapes) for one look-up.
    const auto matches = [&](const FileNode::Ptr& shape, const FileNode* parent, int depth) {
        // A group has no node to be known by, so its parent and depth identify it together.
        return focus->isAggregate() ? !shape && depth == focus->depth() && parent == node.get()
                                    : shape && shape.get() == node.get();
    };
    if (mode == MapMode::sunburst) {
        const std::vector<SunburstSegment>& segments = scene.segments;
        for (size_t i = 0; i < segments.size(); ++i) {
            const SunburstSegment& segment = segments[i];
            // Any temporary handle parentOf returns lives until the whole condition is evaluated,
            // so the raw pointer is good inside matches but must not be kept.
            if (matches(segment.node, MapShapeRef::parentOf(segment, segments, shown).get(), segment.depth)) {
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }
    for (size_t i = 0; i < scene.tiles.size(); ++i) {
        const TreemapTile& tile = scene.tiles[i];
        if (matches(tile.node, tile.parent.get(), tile.depth)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> MapShapeQueries::focusedIndex(const std::optional<MapFocusKey>& focus,
                                                 std::span<const MapShapeRef> refs) {
    if (!focus) {
        return std::nullopt;
    }
    const FileNode::Ptr node = focus->node().node();
    if (focus->hasNode() && !node) {
        return std::nullopt; // a node that is gone is drawn nowhere
    }
    // The position found in refs is returned as the shape's index, so refs must hold one entry for
    // each shape, in the scene's order.
    const std::optional<size_t> found = !focus->isAggregate()
        ? MapKeyboard::index(node.get(), refs)
        : MapKeyboard::aggregateIndex(node.get(), focus->depth(), refs);
    return found ? std::optional<int>(static_cast<int>(*found)) : std::nullopt;
}

std::optional<MapShapeInfo> MapShapeQueries::shapeInfo(int index) const {
    auto info = [](QString label, const FileNode::Ptr& node, int64_t size, SpaceCategory category,
                   const std::vector<MapDeco>& decos, int id) {
        MapShapeInfo result{std::move(label), node, size, std::nullopt, {}};
        if (node && !node->isVirtual()) {
            result.category = category;
        }
        // Decorations are found by the shape's id, not by the index asked for. An id outside the
        // list leaves the default decoration.
        if (const MapDeco* deco = at(decos, id)) {
            result.deco = *deco;
        }
        return result;
    };
    if (mode == MapMode::treemap) {
        const TreemapTile* tile = at(scene.tiles, index);
        if (!tile) {
            return std::nullopt;
        }
        return info(mapSegmentLabel(*tile), tile->node, tile->size, tile->category, scene.tileDeco, tile->id);
    }
    const SunburstSegment* segment = at(scene.segments, index);
    if (!segment) {
        return std::nullopt;
    }
    return info(mapSegmentLabel(*segment), segment->node, segment->size, segment->category, scene.segDeco,
                segment->id);
}

} // namespace dustmere::app
