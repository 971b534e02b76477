/*
 * Turns a folder tree into a flat list of ring segments. The radii of the rings are fixed first;
 * then a queue of folders is worked through from the front, each folder dividing its angle range
 * among its children and queueing those that have children themselves. A child's segment is
 * appended before the child is queued, so the queued entry can carry that segment's id as the
 * parent for the next ring.
 */
#include "map/SunburstLayout.h"

#include "map/SunburstGeometry.h"

#include <cmath>
#include <numbers>

namespace dustmere {

std::vector<std::pair<double, double>> SunburstLayout::ringRadii(double radius) const {
    std::vector<std::pair<double, double>> rings;
    if (maxRings <= 0) {
        return rings;
    }
    double hub = hubRadius(radius);
    double weightSum = 0;
    for (int i = 0; i < maxRings; ++i) {
        weightSum += std::pow(ringFalloff, i);
    }
    double inner = hub;
    for (int i = 0; i < maxRings; ++i) {
        // With the defaults and radius 100 the hub ends at 26 and the weights add up to about
        // 3.936, so ring 0 is 74 / 3.936 ≈ 18.8 wide and reaches from 26 to 44.8.
        double outer = inner + std::pow(ringFalloff, i) * (radius - hub) / weightSum;
        rings.emplace_back(inner, outer);
        inner = outer;
    }
    return rings;
}

bool SunburstLayout::isInHub(MapPoint point, MapPoint center, double radius) const {
    return SunburstGeometry::distance(point, center) < hubRadius(radius);
}

std::vector<SunburstSegment> SunburstLayout::layout(const FileNode::Ptr& root, std::optional<SpaceCategory> category,
                                                    size_t componentIndex, const MapContent* content, double radius,
                                                    const ExpandedPredicate& isExpanded) const {
    std::vector<SunburstSegment> segments;
    int64_t rootTotal = content ? content->total : (root ? root->size() : 0);
    // The negated comparison also turns away a radius that is not a number.
    if (!root || !(radius > 0) || rootTotal <= 0 || maxRings < 1) {
        return segments;
    }
    const std::vector<std::pair<double, double>> rings = ringRadii(radius);
    const auto segmentCap = static_cast<size_t>(std::max(maxSegments, 0));
    std::vector<Pending> queue{{root, 0, 2 * std::numbers::pi, 0, std::nullopt, category, componentIndex, content}};
    std::vector<FileNode*> children;
    for (size_t next = 0; next < queue.size(); ++next) {
        // Moved out: appending to the queue below may move its storage, and
        // nothing reads it behind `next`. A copy would take and drop a share
        // of the tree, an atomic count all the tree's handles share.
        Pending entry = std::move(queue[next]);
        int64_t total = entry.content ? entry.content->total : entry.node->size();
        // Folders are queued even for the ring past the last one; they are dropped here, before
        // the ring number is used as an index into rings.
        if (entry.ring >= maxRings || total <= 0 || segments.size() >= segmentCap) {
            continue;
        }
        layoutChildren(*entry.node, entry.content, children);
        auto [inner, outer] = rings[static_cast<size_t>(entry.ring)];
        double mid = (inner + outer) * 0.5;
        double sweep = entry.end - entry.start;
        double cursor = entry.start;
        double minArc = minArcLength;
        if (isExpanded && isExpanded(*entry.node)) {
            minArc = std::min(expandedMinArcLength, minArcLength);
        }

        int keptCount = 0;
        int64_t foldedBytes = 0;
        int foldedCount = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            const FileNode* child = children[i];
            int64_t size = child->size();
            if (size <= 0) {
                continue;
            }
            double angle = static_cast<double>(size) * sweep / static_cast<double>(total);
            // mid * angle is the arc's length halfway through the ring. With the defaults and
            // radius 100, mid is 35.4 on ring 0, so a child needs about 1.35% of the total to
            // reach an arc of 3. A folded child leaves the cursor alone, which keeps the kept
            // segments adjacent.
            if (keptCount >= maxChildrenPerFolder || minArc > mid * angle || segments.size() >= segmentCap) {
                foldedBytes += size;
                ++foldedCount;
                continue;
            }
            ++keptCount;
            int id = static_cast<int>(segments.size());
            // The content's own handle, or one sharing the folder's tree.
            FileNode::Ptr handle = entry.content ? entry.content->children[i] : FileNode::Ptr(entry.node, children[i]);
            const std::optional<SpaceCategory> folded = adjustedSpaceCategory(entry.state, child->name(), entry.index);
            segments.push_back({id, std::move(handle), entry.ring, cursor, cursor + angle, inner, outer, size, 0,
                                entry.parentID, spaceCategoryOfKind(folded, child->kind())});
            if (child->isDirectory() && !child->children().empty()) {
                // The handle was moved into the segment above, so it is read back from there.
                queue.push_back({segments.back().node, cursor, cursor + angle, entry.ring + 1, id, folded,
                                 entry.index + 1, nullptr});
            }
            cursor += angle;
        }
        if (foldedBytes > 0) {
            double foldedAngle = sweep * static_cast<double>(foldedBytes) / static_cast<double>(total);
            // Under half the minimum arc the folded children get no segment, and their share of
            // the angle stays a gap after the last kept child.
            if (mid * foldedAngle >= 0.5 * minArc) {
                segments.push_back({static_cast<int>(segments.size()), nullptr, entry.ring, cursor,
                                    cursor + foldedAngle, inner, outer, foldedBytes, foldedCount, entry.parentID,
                                    SpaceCategory::other});
            }
        }
    }
    return segments;
}

} // namespace dustmere
