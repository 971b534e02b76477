/*
 * Gathers and orders the items a map shows for a folder. Both constructors sort the children and
 * clamp the total at zero; layoutChildren then picks between such a content and the folder's own
 * children. The members functions rely on that largest-first order to find the smallest items.
 */
#include "map/MapContent.h"

#include <algorithm>

namespace dustmere {

MapContent::MapContent(const FileNode& folder, std::vector<FileNode::Ptr> extras) {
    int64_t sum = folder.size();
    // The extras must be summed here, since their handles are moved into `children` below.
    for (const FileNode::Ptr& extra : extras) {
        sum += extra->size();
    }
    const FileNode::ChildRange own = folder.children();
    children.assign(own.begin(), own.end());
    children.insert(children.end(), std::make_move_iterator(extras.begin()), std::make_move_iterator(extras.end()));
    FileNode::sortBySize(children);
    total = std::max<int64_t>(sum, 0);
}

MapContent::MapContent(std::vector<FileNode::Ptr> nodes, std::optional<int64_t> givenTotal)
    : children(std::move(nodes)) {
    FileNode::sortBySize(children);
    int64_t sum = 0;
    if (givenTotal) {
        sum = *givenTotal;
    } else {
        // Reads the member, as `nodes` has already been moved from.
        for (const FileNode::Ptr& child : children) {
            sum += child->size();
        }
    }
    total = std::max<int64_t>(sum, 0);
}

void layoutChildren(const FileNode& folder, const MapContent* content, std::vector<FileNode*>& out) {
    // The raw pointers keep nothing alive, so the folder's tree or the content must outlast the
    // use of `out`.
    out.clear();
    if (content) {
        for (const FileNode::Ptr& child : content->children) {
            out.push_back(child.get());
        }
        return;
    }
    for (FileNode::Ref child : folder.children()) {
        out.push_back(child.get());
    }
}

namespace MapAggregate {

std::vector<FileNode::Ptr> members(std::span<const FileNode::Ptr> children, int count) {
    if (count < 1) {
        return {};
    }
    std::vector<FileNode::Ptr> positive;
    for (const FileNode::Ptr& child : children) {
        if (child->size() > 0) {
            positive.push_back(child);
        }
    }
    size_t keep = std::min(positive.size(), static_cast<size_t>(count));
    // Sizes 9, 5, 2, 0 with a count of 2 leave 9, 5, 2 as positive; the first is erased and 5, 2
    // remain.
    positive.erase(positive.begin(), positive.end() - static_cast<std::ptrdiff_t>(keep));
    return positive;
}

std::vector<FileNode::Ptr> members(FileNode::ChildRange children, int count) {
    const std::vector<FileNode::Ptr> handles(children.begin(), children.end());
    return members(handles, count);
}

} // namespace MapAggregate

} // namespace dustmere
