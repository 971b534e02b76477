#include "map/ExpandedLookup.h"

namespace dustmere {
namespace {

// One component whose path is its folder's path, a "/" and itself once
// normalised: no "/" inside, and not ".", ".." or empty.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

} // namespace

PathNameTree::Place ExpandedLookup::placeOf(const FileNode& folder) {
    // Up to the nearest folder worked out already, or to one found from its
    // path; then down again, each folder from its parent's place. A loop, not
    // a call a level: a tree can be hundreds of thousands of levels deep.
    unknown_.clear();
    const FileNode* node = &folder;
    PathNameTree::Place place = PathNameTree::nowhere;
    for (;;) {
        if (const Known& known = known_[slotOf(node)]; known.node) {
            place = known.place;
            break;
        }
        const FileNode::Ref parent = node->parentRef();
        if (!parent || node->rootURL() || !isPlainName(node->name())) {
            place = tree_.find(ExpandedFolders::key(node->url()));
            remember(node, place);
            break;
        }
        unknown_.push_back(node);
        node = parent.get();
    }
    for (auto below = unknown_.rbegin(); below != unknown_.rend(); ++below) {
        if (place != PathNameTree::nowhere) {
            place = tree_.child(place, (*below)->name());
        }
        remember(*below, place);
    }
    return place;
}

size_t ExpandedLookup::slotOf(const FileNode* node) const {
    const size_t mask = known_.size() - 1;
    size_t slot = static_cast<size_t>((reinterpret_cast<uintptr_t>(node) * 0x9e3779b97f4a7c15ULL) >> 32) & mask;
    while (known_[slot].node && known_[slot].node != node) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void ExpandedLookup::remember(const FileNode* node, PathNameTree::Place place) {
    if (2 * (knownCount_ + 1) > known_.size()) {
        std::vector<Known> kept(known_.size() * 2);
        std::swap(kept, known_);
        for (const Known& known : kept) {
            if (known.node) {
                known_[slotOf(known.node)] = known;
            }
        }
    }
    known_[slotOf(node)] = {node, place};
    ++knownCount_;
}

} // namespace dustmere
