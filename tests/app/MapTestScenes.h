#pragma once

// Scenes made by hand for the map's tests: shapes at exact places and sizes,
// so that each threshold can be tested just above and just below.
#include "map/MapScene.h"

#include <QRectF>

#include <optional>
#include <string>

namespace dustmere::test {

inline FileNode::Ptr file(const std::string& name, int64_t size = 1000) { return FileNode::makeFile(name, size, false); }

inline TreemapTile tile(int id, const QRectF& rect, FileNode::Ptr node, int depth = 0) {
    TreemapTile t;
    t.id = id;
    t.node = std::move(node);
    t.rect = TreemapRect(rect.x(), rect.y(), rect.width(), rect.height());
    t.depth = depth;
    t.size = t.node ? t.node->size() : 0;
    return t;
}

inline SunburstSegment segment(int id, FileNode::Ptr node, int depth, double start, double end, double inner,
                               double outer, std::optional<int> parentID = std::nullopt) {
    SunburstSegment s;
    s.id = id;
    s.node = std::move(node);
    s.depth = depth;
    s.startAngle = start;
    s.endAngle = end;
    s.innerRadius = inner;
    s.outerRadius = outer;
    s.size = s.node ? s.node->size() : 0;
    s.parentID = parentID;
    return s;
}

// A scene of the given size: the sunburst centred, radius and hub as the
// scene builder gives them.
inline MapScene sceneOfSize(double width, double height, FileNode::Ptr node = nullptr) {
    MapScene scene;
    scene.size = {width, height};
    scene.radius = std::max(std::min(width, height) * 0.5 - 14, 10.0);
    scene.hubRadius = 0.26 * scene.radius;
    scene.node = std::move(node);
    scene.total = scene.node ? scene.node->size() : 0;
    return scene;
}

} // namespace dustmere::test
