/*
 * Folds in two passes: the first only counts, so a list with too few small files is left
 * untouched, and the second removes them while adding up their totals for the aggregate.
 */
#include "scan/SmallFileFolding.h"

#include "scan/FileTree.h"

#include <algorithm>

namespace dustmere {

// With a maximum of 0, no file of 0 or more bytes qualifies. The floor of 2 also means that a list
// passing the count in fold is not empty, which front() there needs.
SmallFileFolding::SmallFileFolding(int64_t maximumSize, int minimumCount)
    : maximumSize(std::max<int64_t>(maximumSize, 0)), minimumCount(minimumCount < 3 ? 2 : minimumCount) {}

SmallFileFolding SmallFileFolding::volume() { return SmallFileFolding(65536, 32); }

bool SmallFileFolding::fold(std::vector<FileNode::Ptr>& nodes) const {
    auto isSmall = [this](const FileNode::Ptr& node) {
        return this->isSmall(node->size(), node->isDirectory(), node->isSymlink(), node->isAggregate());
    };
    if (std::count_if(nodes.begin(), nodes.end(), isSmall) < minimumCount) {
        return false;
    }
    // The aggregate goes into the tree of the nodes it stands for.
    std::shared_ptr<FileTree> tree = FileTree::of(*nodes.front()).shared_from_this();
    int64_t count = 0;
    int64_t size = 0;
    int64_t cloned = 0;
    // The tree has to be fetched before this step, since removing the nodes can leave the list
    // empty.
    std::erase_if(nodes, [&](const FileNode::Ptr& node) {
        if (!isSmall(node)) {
            return false;
        }
        ++count;
        size += node->size();
        cloned += node->clonedBytes();
        return true;
    });
    nodes.push_back(tree->make([&](FileTree::Writer& w) { return w.makeAggregate(count, size, cloned); }));
    return true;
}

} // namespace dustmere
