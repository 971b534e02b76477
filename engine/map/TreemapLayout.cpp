#include "map/TreemapLayout.h"

#include "map/Squarify.h"

#include <algorithm>

namespace dustmere {

std::vector<TreemapTile> TreemapLayout::layout(const FileNode::Ptr& root, std::optional<SpaceCategory> category,
                                               size_t componentIndex, const MapContent* content,
                                               const TreemapRect& rect, const ExpandedPredicate& isExpanded) const {
    std::vector<TreemapTile> tiles;
    if (!root) {
        return tiles;
    }
    std::vector<Work> stack{{root, rect, 0, category, componentIndex, content}};
    std::vector<size_t> kept;
    std::vector<double> values;
    std::vector<Work> nested;
    std::vector<FileNode*> children;
    while (!stack.empty()) {
        Work entry = std::move(stack.back());
        stack.pop_back();
        children.clear();
        if (entry.content) {
            for (const FileNode::Ptr& child : entry.content->children) {
                children.push_back(child.get());
            }
        } else {
            for (FileNode::Ref child : entry.node->children()) {
                children.push_back(child.get());
            }
        }
        // A handle to a child: the content's own, or one sharing the folder's tree.
        auto handleOf = [&](size_t i) {
            return entry.content ? entry.content->children[i] : FileNode::Ptr(entry.node, children[i]);
        };
        int64_t total = entry.content ? entry.content->total : entry.node->size();
        double area = entry.rect.width * entry.rect.height;
        if (!(area > 0) || total <= 0) {
            continue;
        }
        double minArea = minTileArea;
        if (isExpanded && isExpanded(*entry.node)) {
            minArea = std::min(expandedMinTileArea, minTileArea);
        }

        kept.clear();
        int64_t foldedBytes = 0;
        int foldedCount = 0;
        int64_t childrenSum = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            int64_t size = children[i]->size();
            childrenSum += size;
            if (size <= 0) {
                continue;
            }
            bool roomy = static_cast<double>(size) * area / static_cast<double>(total) >= minArea;
            if (roomy && kept.size() < static_cast<size_t>(std::max(maxChildrenPerFolder, 0))) {
                kept.push_back(i);
            } else {
                foldedBytes += size;
                ++foldedCount;
            }
        }
        int64_t remainder = total - childrenSum;

        values.clear();
        for (size_t i : kept) {
            values.push_back(static_cast<double>(children[i]->size()));
        }
        if (foldedCount > 0) {
            values.push_back(static_cast<double>(foldedBytes));
        }
        if (remainder > 0) {
            values.push_back(static_cast<double>(remainder));
        }
        std::vector<TreemapRect> rects = Squarify::layout(values, entry.rect);

        nested.clear();
        for (size_t k = 0; k < kept.size(); ++k) {
            const FileNode::Ptr child = handleOf(kept[k]);
            const TreemapRect& r = rects[k];
            bool nests = child->isDirectory() && !child->children().empty() && entry.depth + 1 < maxDepth &&
                         r.width >= minNestSide && r.height >= minNestSide + headerHeight;
            tiles.push_back({static_cast<int>(tiles.size()), child, r, entry.depth, child->size(), 0, nests,
                             entry.node, adjustedSpaceCategory(entry.state, child->name(), entry.index, child->kind())});
            if (nests) {
                nested.push_back({child,
                                  TreemapRect(r.x + padding, r.y + headerHeight, r.width - 2 * padding,
                                              r.height - headerHeight - padding),
                                  entry.depth + 1, adjustedSpaceCategory(entry.state, child->name(), entry.index),
                                  entry.index + 1, nullptr});
            }
        }
        if (foldedCount > 0 && rects[kept.size()].area() >= 0.25 * minArea) {
            tiles.push_back({static_cast<int>(tiles.size()), nullptr, rects[kept.size()], entry.depth, foldedBytes,
                             foldedCount, false, entry.node, SpaceCategory::other});
        }
        for (Work& work : nested) {
            stack.push_back(std::move(work));
        }
    }
    return tiles;
}

const TreemapTile* TreemapLayout::hitTest(std::span<const TreemapTile> tiles, double x, double y) {
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        if (it->rect.contains(x, y)) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace dustmere
