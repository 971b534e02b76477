/*
 * Pairs the tiles of a treemap with the segments of a sunburst and makes outlines that can be
 * blended from one shape to the other. pairs matches by node, or by folder for shapes that stand
 * for several smaller items, through sorted lists of keys. The outline functions give the same
 * number of points in matching order, and blend moves each point to the one with the same index.
 */
#include "map/MapMorph.h"

#include "map/SunburstGeometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dustmere::MapMorph {

namespace {

// A node or folder and the first segment that stands for it.
struct Keyed {
    const FileNode* key;
    int segment;
};

bool keyBefore(const FileNode* a, const FileNode* b) {
    // std::less orders pointers to unrelated objects, which a plain < does not promise; the sort
    // and the binary search must use the same order.
    return std::less<const FileNode*>{}(a, b);
}

// Sorted by key, one entry a key: its first segment. Sorted rather than
// hashed: a table of a few thousand keys, made on every click of a mode,
// took one allocation a key.
void keepFirstOfEach(std::vector<Keyed>& keyed) {
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Equal keys are ordered by segment number, so the entry std::unique keeps is the lowest
        // one.
        return keyBefore(a.key, b.key) || (a.key == b.key && a.segment < b.segment);
    });
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const Keyed& a, const Keyed& b) { return a.key == b.key; }),
                keyed.end());
}

std::optional<int> segmentOf(const std::vector<Keyed>& keyed, const FileNode* key) {
    const auto found =
        std::lower_bound(keyed.begin(), keyed.end(), key,
                         [](const Keyed& entry, const FileNode* k) { return keyBefore(entry.key, k); });
    // lower_bound gives the first key not before the one sought, which may be a different key or
    // the end.
    if (found == keyed.end() || found->key != key) {
        return std::nullopt;
    }
    return found->segment;
}

} // namespace

std::vector<Pair> pairs(std::span<const TreemapTile> tiles, std::span<const SunburstSegment> segments) {
    std::vector<Keyed> segmentOfNode;
    std::vector<Keyed> aggregateOfFolder;
    segmentOfNode.reserve(segments.size());
    for (size_t s = 0; s < segments.size(); ++s) {
        const SunburstSegment& segment = segments[s];
        // A segment with a node is keyed by it. One without is keyed by the node of its parent
        // segment, and is left out of both lists if parentID is absent, out of range or leads to a
        // segment without a node. Such a segment still appears in the result, unpaired.
        if (segment.node) {
            segmentOfNode.push_back({segment.node.get(), static_cast<int>(s)});
        } else if (segment.parentID && *segment.parentID >= 0 &&
                   static_cast<size_t>(*segment.parentID) < segments.size()) {
            if (const FileNode* folder = segments[static_cast<size_t>(*segment.parentID)].node.get()) {
                aggregateOfFolder.push_back({folder, static_cast<int>(s)});
            }
        }
    }
    keepFirstOfEach(segmentOfNode);
    keepFirstOfEach(aggregateOfFolder);

    std::vector<Pair> result;
    result.reserve(tiles.size() + segments.size());
    std::vector<bool> used(segments.size(), false);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TreemapTile& tile = tiles[i];
        // A tile without a node looks for the segment without a node under the same folder. A null
        // parent finds nothing, as null keys are not stored.
        std::optional<int> partner = tile.node ? segmentOf(segmentOfNode, tile.node.get())
                                               : segmentOf(aggregateOfFolder, tile.parent.get());
        // A segment serves one tile only; a later tile that finds it taken goes in without a
        // partner.
        if (partner && used[static_cast<size_t>(*partner)]) {
            partner.reset();
        } else if (partner) {
            used[static_cast<size_t>(*partner)] = true;
        }
        result.push_back({tile.node, static_cast<int>(i), partner});
    }
    // Segments no tile took follow after all the tiles. Three tiles and four segments with two
    // matches give three pairs from the tiles and two from here, five in all.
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
    // Each side gives its starting corner and leaves its end to the next side, so no corner comes
    // twice. With n = 2, a 10 by 4 rectangle at the origin gives (0,0), (5,0), (10,0), (10,2),
    // (10,4), (5,4), (0,4), (0,2).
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
    // The order mirrors rectOutline: the outer arc pairs with the side at y, the edge at b with
    // the side at x + w, the inner arc run backwards with the side at y + h, and the edge at a
    // with the side at x. Changing the order in one function alone would twist the morph.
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
    // Points beyond the shorter outline are dropped, so both should be made with the same n, which
    // gives 4n points each.
    size_t count = std::min(from.size(), to.size());
    std::vector<MapPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        // std::lerp is exact at both ends, so a finished morph is exactly the target shape.
        points[i] = {std::lerp(from[i].x, to[i].x, t), std::lerp(from[i].y, to[i].y, t)};
    }
    return points;
}

} // namespace dustmere::MapMorph
