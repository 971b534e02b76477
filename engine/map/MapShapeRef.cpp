/*
 * Ties drawn shapes to their folders and answers keyboard moves over the resulting list. Refs keep
 * the order of the segments, so an index into one is an index into the other. The look-ups are
 * linear scans that return the first match, or none.
 */
#include "map/MapShapeRef.h"

namespace dustmere {

std::vector<MapShapeRef> MapShapeRef::refs(std::span<const SunburstSegment> segments, const FileNode::Ptr& root) {
    std::vector<MapShapeRef> result;
    result.reserve(segments.size());
    for (const SunburstSegment& segment : segments) {
        result.emplace_back(segment.node, parentOf(segment, segments, root), segment.depth);
    }
    return result;
}

// Returns a reference into `segments` or to `root` itself, so both must outlive its use; refs()
// copies it into each ref.
const FileNode::Ptr& MapShapeRef::parentOf(const SunburstSegment& segment, std::span<const SunburstSegment> segments,
                                           const FileNode::Ptr& root) {
    // The sign is tested before the cast, which would turn a negative ID into a huge index.
    if (segment.parentID && *segment.parentID >= 0 && static_cast<size_t>(*segment.parentID) < segments.size()) {
        if (const FileNode::Ptr& folder = segments[static_cast<size_t>(*segment.parentID)].node) {
            return folder;
        }
    }
    return root;
}

namespace MapKeyboard {

std::optional<size_t> firstTopLevelIndex(std::span<const MapShapeRef> refs) {
    for (size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].depth == 0) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> index(const FileNode* node, std::span<const MapShapeRef> refs) {
    for (size_t i = 0; i < refs.size(); ++i) {
        // Without the first test, a null `node` would match the first aggregated ref.
        if (refs[i].node && refs[i].node.get() == node) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> aggregateIndex(const FileNode* parent, int depth, std::span<const MapShapeRef> refs) {
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i].node && refs[i].depth == depth && refs[i].parent.get() == parent) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> step(size_t from, int offset, std::span<const MapShapeRef> refs) {
    if (offset == 0 || from >= refs.size()) {
        return std::nullopt;
    }
    const MapShapeRef& origin = refs[from];
    std::vector<size_t> siblings;
    std::optional<size_t> position;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].depth == origin.depth && refs[i].parent == origin.parent) {
            if (i == from) {
                position = siblings.size();
            }
            siblings.push_back(i);
        }
    }
    // `position` is always set here, since `from` is in range and matches its own depth and
    // parent. With siblings at 2, 5 and 7, moving from 5 by 1 gives target 2 and returns 7; moving
    // by -2 gives -1 and returns none.
    auto target = static_cast<long long>(*position) + offset;
    if (target < 0 || target >= static_cast<long long>(siblings.size())) {
        return std::nullopt;
    }
    return siblings[static_cast<size_t>(target)];
}

} // namespace MapKeyboard

} // namespace dustmere
