#include "map/TreemapLayout.h"

#include "map/Squarify.h"

#include <algorithm>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

namespace dustmere {

namespace {

// One tile as the layout places it, before it is made: the folder it lies in
// (a position in the list of laid-out folders) and its child, if any.
struct DraftTile {
    uint32_t folder = 0;
    uint32_t child = 0;       // position among the folder's children
    FileNode* node = nullptr; // none for the aggregated tile
    TreemapRect rect;
    int64_t size = 0;
    int aggregatedCount = 0;
    bool nests = false;
};

} // namespace

std::vector<TreemapTile> TreemapLayout::layout(const FileNode::Ptr& root,
                                               std::optional<SpaceCategory> category, size_t componentIndex,
                                               const MapContent* content, const TreemapRect& rect,
                                               const ExpandedPredicate& isExpanded) const {
    std::vector<TreemapTile> tiles;
    if (!root) {
        return tiles;
    }
    // Tiles are first drafted into storage this thread keeps, then made in a
    // result allocated once at its size: growing the result tile by tile
    // costs more (fresh memory, copies, memory handed back to the system and
    // taken again at the next layout).
    thread_local std::vector<DraftTile> storage;
    std::vector<DraftTile>& drafts = storage; // the other threads below read this thread's
    drafts.clear();
    std::vector<Work> folders; // every folder laid out, in order
    std::vector<Work> stack{{root, rect, 0, category, componentIndex, content}};
    std::vector<size_t> kept;
    std::vector<double> values;
    std::vector<Work> nested;
    std::vector<FileNode*> children;
    while (!stack.empty()) {
        Work entry = std::move(stack.back());
        stack.pop_back();
        layoutChildren(*entry.node, entry.content, children);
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

        const auto folder = static_cast<uint32_t>(folders.size());
        nested.clear();
        for (size_t k = 0; k < kept.size(); ++k) {
            FileNode* child = children[kept[k]];
            const TreemapRect& r = rects[k];
            bool nests = child->isDirectory() && entry.depth + 1 < maxDepth && r.width >= minNestSide &&
                         r.height >= minNestSide + headerHeight && !child->children().empty();
            if (nests) {
                // A handle to the child: the content's own, or one sharing the folder's tree.
                FileNode::Ptr handle =
                    entry.content ? entry.content->children[kept[k]] : FileNode::Ptr(entry.node, child);
                nested.push_back({std::move(handle),
                                  TreemapRect(r.x + padding, r.y + headerHeight, r.width - 2 * padding,
                                              r.height - headerHeight - padding),
                                  entry.depth + 1,
                                  adjustedSpaceCategory(entry.state, child->name(), entry.index),
                                  entry.index + 1, nullptr});
            }
            drafts.push_back({folder, static_cast<uint32_t>(kept[k]), child, r, child->size(), 0, nests});
        }
        if (foldedCount > 0 && rects[kept.size()].area() >= 0.25 * minArea) {
            drafts.push_back({folder, 0, nullptr, rects[kept.size()], foldedBytes, foldedCount, false});
        }
        folders.push_back(std::move(entry));
        for (Work& work : nested) {
            stack.push_back(std::move(work));
        }
    }

    // The categories come from the names alone: worked out in parallel, while
    // making the tiles (which share their tree's ownership) stays on one thread.
    std::vector<SpaceCategory> categories(drafts.size(), SpaceCategory::other);
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, drafts.size(), 4096), [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i != range.end(); ++i) {
                if (const FileNode* node = drafts[i].node) {
                    const Work& folder = folders[drafts[i].folder];
                    categories[i] =
                        adjustedSpaceCategory(folder.state, node->name(), folder.index, node->kind());
                }
            }
        });

    tiles.reserve(drafts.size());
    for (const DraftTile& draft : drafts) {
        const Work& folder = folders[draft.folder];
        const int id = static_cast<int>(tiles.size());
        if (!draft.node) {
            tiles.emplace_back(id, nullptr, draft.rect, folder.depth, draft.size, draft.aggregatedCount,
                               false, folder.node, SpaceCategory::other);
            continue;
        }
        // A handle to the child: the content's own, or one sharing the folder's tree.
        FileNode::Ptr handle =
            folder.content ? folder.content->children[draft.child] : FileNode::Ptr(folder.node, draft.node);
        tiles.emplace_back(id, std::move(handle), draft.rect, folder.depth, draft.size, 0, draft.nests,
                           folder.node, categories[static_cast<size_t>(id)]);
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
