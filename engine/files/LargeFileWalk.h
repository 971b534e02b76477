#pragma once

#include "files/LargeFileItem.h"
#include "scan/ExclusionMatcher.h"
#include "scan/FileNode.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dustmere {

// The large-file search's walk over the scan tree, in steps: a caller on the
// thread that owns the tree (the main thread) spreads it over turns of its
// event loop, so that a cold tree of millions of nodes never holds that
// thread for more than a step. Between steps the caller may change the tree;
// a walk over a changed tree gives what it reads, and the caller drops it.
//
// The walk goes depth first with an explicit stack and enters only folders
// of at least the minimum size (see LargeFileFinder::candidates), then orders
// the candidates largest first and makes their items, also in steps.
class LargeFileWalk {
public:
    // How far a walk goes: its ordered candidates, or their items as well.
    enum class Goal { candidates, items };

    // The root's tree must outlive the walk.
    LargeFileWalk(const FileNode& root, int64_t minSize, bool packagesAsItems, const ExclusionMatcher& exclusions,
                  Goal goal = Goal::items);

    // Works until the walk is done or `budget` has passed, and at least a
    // few nodes each time; true once done.
    bool advance(std::chrono::steady_clock::duration budget);
    bool done() const { return phase_ == Phase::done; }

    // Once done: the candidates, largest first, equal sizes in natural
    // name order, and (with that goal) their items without dates, in the
    // same order.
    std::vector<FileNode::Ref> candidates() const { return {found_.begin(), found_.end()}; }
    std::vector<LargeFileItem> takeItems() { return std::move(items_); }

    // The item of a node: its path, size, kind and package flag, no dates.
    static LargeFileItem itemOf(const FileNode& node);

private:
    enum class Phase { walking, making, done };

    void visit(FileNode* node);

    const FileNode* root_;
    int64_t minSize_;
    bool packagesAsItems_;
    Goal goal_;
    ExclusionMatcher exclusions_;
    Phase phase_ = Phase::walking;
    std::vector<FileNode*> stack_;
    std::vector<FileNode*> found_;
    std::vector<LargeFileItem> items_;
};

} // namespace dustmere
