#include "files/LargeFileWalk.h"

#include <algorithm>
#include <span>

namespace dustmere {
namespace {

// Nodes (or items) handled between two looks at the clock.
constexpr int batch = 64;

} // namespace

LargeFileWalk::LargeFileWalk(const FileNode& root, int64_t minSize, bool packagesAsItems,
                             const ExclusionMatcher& exclusions, Goal goal)
    : root_(&root), minSize_(std::max<int64_t>(0, minSize)), packagesAsItems_(packagesAsItems), goal_(goal),
      // A search started inside an excluded folder still finds its files.
      exclusions_(exclusions.forRoot(root.url())), stack_{const_cast<FileNode*>(&root)} {}

bool LargeFileWalk::advance(std::chrono::steady_clock::duration budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        budget >= Clock::time_point::max() - start ? Clock::time_point::max() : start + budget;
    do {
        for (int i = 0; i < batch && phase_ != Phase::done; ++i) {
            if (phase_ == Phase::walking) {
                if (stack_.empty()) {
                    FileNode::sortBySize(std::span(found_));
                    phase_ = goal_ == Goal::items ? Phase::making : Phase::done;
                    items_.reserve(goal_ == Goal::items ? found_.size() : 0);
                    continue;
                }
                FileNode* node = stack_.back();
                stack_.pop_back();
                visit(node);
            } else if (items_.size() < found_.size()) {
                items_.push_back(itemOf(*found_[items_.size()]));
            } else {
                phase_ = Phase::done;
            }
        }
    } while (phase_ != Phase::done && Clock::now() < deadline);
    return done();
}

LargeFileItem LargeFileWalk::itemOf(const FileNode& node) {
    return {.url = node.url(), .size = node.size(), .kind = node.kind(), .isPackage = node.isPackage()};
}

void LargeFileWalk::visit(FileNode* node) {
    // Space that is no item of its own is never offered as a file.
    if (node->size() < minSize_ || node->isSymlink() || node->isDuplicateHardLink() || node->isAggregate() ||
        node->isVirtual()) {
        return;
    }
    const bool isRoot = node == root_;
    if (!isRoot && (exclusions_.matchesName(node->name()) ||
                    (exclusions_.hasFolderRules() && exclusions_.excludesPath(node->url())))) {
        return;
    }
    if (!node->isDirectory() || (!isRoot && node->isPackage() && packagesAsItems_)) {
        found_.push_back(node);
        return;
    }
    // A folder is the sum of its children, which it holds largest first:
    // the first one below the size ends the ones worth entering.
    for (FileNode::Ref child : node->children()) {
        if (child->size() < minSize_) {
            break;
        }
        stack_.push_back(child.get());
    }
}

} // namespace dustmere
