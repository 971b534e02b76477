#include "map/MapMorph.h"

#include "map/SunburstGeometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace dustmere::MapMorph {

std::vector<Pair> pairs(std::span<const TreemapTile> tiles, std::span<const SunburstSegment> segments) {
    std::unordered_map<const FileNode*, int> segmentOfNode;
    std::unordered_map<const FileNode*, int> aggregateOfFolder;
    for (size_t s = 0; s < segments.size(); ++s) {
        const SunburstSegment& segment = segments[s];
        if (segment.node) {
            segmentOfNode.try_emplace(segment.node.get(), static_cast<int>(s));
        } else if (segment.parentID && *segment.parentID >= 0 &&
                   static_cast<size_t>(*segment.parentID) < segments.size()) {
            if (const FileNode* folder = segments[static_cast<size_t>(*segment.parentID)].node.get()) {
                aggregateOfFolder.try_emplace(folder, static_cast<int>(s));
            }
        }
    }

    std::vector<Pair> result;
    result.reserve(tiles.size() + segments.size());
    std::vector<bool> used(segments.size(), false);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TreemapTile& tile = tiles[i];
        const auto& index = tile.node ? segmentOfNode : aggregateOfFolder;
        const FileNode* key = tile.node ? tile.node.get() : tile.parent.get();
        std::optional<int> partner;
        if (auto found = index.find(key); found != index.end() && !used[static_cast<size_t>(found->second)]) {
            partner = found->second;
            used[static_cast<size_t>(found->second)] = true;
        }
        result.push_back({tile.node, static_cast<int>(i), partner});
    }
    for (size_t s = 0; s < segments.size(); ++s) {
        if (!used[s]) {
            result.push_back({segments[s].node, std::nullopt, static_cast<int>(s)});
        }
    }
    return result;
}

std::vector<MapPoint> rectOutline(int n, const TreemapRect& rect) {
    std::vector<MapPoint> points;
    if (n <= 0) {
        return points;
    }
    points.reserve(static_cast<size_t>(4 * n));
    auto step = [n](int i) { return static_cast<double>(i) / n; };
    const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    for (int i = 0; i < n; ++i) points.push_back({x + step(i) * w, y});
    for (int i = 0; i < n; ++i) points.push_back({x + w, y + step(i) * h});
    for (int i = 0; i < n; ++i) points.push_back({x + w - step(i) * w, y + h});
    for (int i = 0; i < n; ++i) points.push_back({x, y + h - step(i) * h});
    return points;
}

std::vector<MapPoint> sectorOutline(int n, double a, double b, double inner, double outer, MapPoint center) {
    std::vector<MapPoint> points;
    if (n <= 0) {
        return points;
    }
    points.reserve(static_cast<size_t>(4 * n));
    auto step = [n](int i) { return static_cast<double>(i) / n; };
    auto at = [center](double radius, double angle) { return SunburstGeometry::point(center, radius, angle); };
    for (int i = 0; i < n; ++i) points.push_back(at(outer, a + step(i) * (b - a)));
    for (int i = 0; i < n; ++i) points.push_back(at(outer - step(i) * (outer - inner), b));
    for (int i = 0; i < n; ++i) points.push_back(at(inner, b - step(i) * (b - a)));
    for (int i = 0; i < n; ++i) points.push_back(at(inner + step(i) * (outer - inner), a));
    return points;
}

std::vector<MapPoint> segmentOutline(const SunburstSegment& segment, int n, MapPoint center) {
    return sectorOutline(n, segment.startAngle, segment.endAngle, segment.innerRadius, segment.outerRadius, center);
}

std::vector<MapPoint> blend(std::span<const MapPoint> from, std::span<const MapPoint> to, double t) {
    size_t count = std::min(from.size(), to.size());
    std::vector<MapPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        // std::lerp is exact at both ends, so a finished morph is exactly the target shape.
        points[i] = {std::lerp(from[i].x, to[i].x, t), std::lerp(from[i].y, to[i].y, t)};
    }
    return points;
}

} // namespace dustmere::MapMorph
