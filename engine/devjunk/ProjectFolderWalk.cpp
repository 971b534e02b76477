/*
 * Both walks keep their pending folders on a vector used as a stack, and the caller's visitor
 * decides what is entered. The disk walk also carries each folder's depth and remembers the paths
 * it has listed.
 */
#include "devjunk/ProjectFolderWalk.h"

#include "base/Paths.h"
#include "scan/FileNode.h"

#include <unordered_set>
#include <utility>

namespace dustmere {

void ProjectFolderWalk::tree(const FileNode& root, const VisitNode& visit) {
    std::vector<const FileNode*> work{&root};
    while (!work.empty()) {
        const FileNode* folder = work.back();
        work.pop_back();
        for (FileNode::Ref child : folder->children()) {
            if (child->isDirectory() && !child->isPackage() && visit(*folder, *child)) {
                work.push_back(child.get());
            }
        }
    }
}

void ProjectFolderWalk::disk(const std::vector<std::string>& roots, int maximumDepth, const IsCancelled& isCancelled,
                             const VisitFolder& visit) {
    std::vector<std::pair<std::string, int>> work;
    for (const std::string& root : roots) {
        work.emplace_back(normalizePath(root), 0);
    }
    std::unordered_set<std::string> listed;
    std::vector<std::string> subfolders;
    while (!work.empty()) {
        if (isCancelled && isCancelled()) {
            return;
        }
        // Moved out before the pop, which destroys the element.
        auto [folder, depth] = std::move(work.back());
        work.pop_back();
        // With roots /a and /a/b, the folder /a/b can come up twice; the second time it is
        // dropped.
        if (!listed.insert(folder).second) {
            continue;
        }
        const BulkReadResult listing = RawDirectoryEntry::readTypes(folder);
        if (listing.status != BulkReadResult::Status::entries) {
            continue;
        }
        subfolders.clear();
        // Listed holds references to these locals, so a visitor must not keep it after returning.
        visit(Listed{folder, depth, listing.entries}, subfolders);
        // With a maximum of 1, a root's subfolders are listed at depth 1, but theirs are not.
        if (depth < maximumDepth) {
            for (const std::string& name : subfolders) {
                work.emplace_back(appendingPathComponent(folder, name), depth + 1);
            }
        }
    }
}

} // namespace dustmere
