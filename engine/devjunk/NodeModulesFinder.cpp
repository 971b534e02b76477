#include "devjunk/NodeModulesFinder.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/DirectorySize.h"
#include "scan/FileNode.h"
#include "scan/RawDirectoryEntry.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace dustmere {
namespace {

void sortLargestFirst(std::vector<NodeModulesProject>& projects) {
    std::stable_sort(projects.begin(), projects.end(),
                     [](const NodeModulesProject& a, const NodeModulesProject& b) { return a.size > b.size; });
}

} // namespace

NodeModulesProject::NodeModulesProject(std::string_view projectURL, int64_t size, std::optional<TimePoint> modified)
    : projectURL(normalizePath(projectURL)), size(size), modified(modified) {}

std::string NodeModulesProject::nodeModulesURL() const { return appendingPathComponent(projectURL, "node_modules"); }

DeveloperJunkItem NodeModulesProject::junkItem() const {
    return DeveloperJunkItem(nodeModulesURL(), size, SafetyLevel::regenerates,
                             std::string(DeveloperJunkTexts::nodeModulesReason), modified, false,
                             std::string(lastPathComponent(projectURL)));
}

const std::set<std::string, std::less<>>& NodeModulesFinder::skippedNames() {
    static const std::set<std::string, std::less<>> names{
        "library", ".trash", "applications", "pictures", "music", "movies", ".git", ".cache", "node_modules"};
    return names;
}

std::vector<NodeModulesProject> NodeModulesFinder::scanTree(const FileNode& root, int64_t minimumSize) {
    std::vector<NodeModulesProject> projects;
    std::vector<const FileNode*> work{&root};
    while (!work.empty()) {
        const FileNode* node = work.back();
        work.pop_back();
        for (FileNode::Ref child : node->children()) {
            if (!child->isDirectory() || child->isPackage() || child->size() < minimumSize) {
                continue; // nothing below a smaller folder can reach the minimum
            }
            if (child->name() == "node_modules") {
                projects.emplace_back(node->url(), child->size());
            } else {
                work.push_back(child.get());
            }
        }
    }
    sortLargestFirst(projects);
    return projects;
}

std::vector<NodeModulesProject> NodeModulesFinder::scanDisk(const std::vector<std::string>& roots, int maximumDepth,
                                                            int64_t minimumSize, const IsCancelled& isCancelled,
                                                            const SizeOf& sizeOf) {
    std::vector<NodeModulesProject> projects;
    std::vector<std::pair<std::string, int>> work;
    for (const std::string& root : roots) {
        work.emplace_back(normalizePath(root), 0);
    }
    std::unordered_set<std::string> visited;
    while (!work.empty()) {
        if (isCancelled && isCancelled()) {
            break;
        }
        auto [folder, depth] = std::move(work.back());
        work.pop_back();
        if (!visited.insert(folder).second) {
            continue;
        }
        BulkReadResult listing = RawDirectoryEntry::readBulk(folder);
        if (listing.status != BulkReadResult::Status::entries) {
            continue; // unreadable: skipped with everything below it
        }
        bool hasNodeModules = false;
        bool hasPackageJson = false;
        for (const RawDirectoryEntry& entry : listing.entries) {
            hasNodeModules = hasNodeModules || entry.name == "node_modules";
            hasPackageJson = hasPackageJson || entry.name == "package.json";
        }
        if (hasNodeModules && hasPackageJson) {
            const int64_t size = sizeOf(appendingPathComponent(folder, "node_modules"));
            if (size >= minimumSize) {
                projects.emplace_back(folder, size,
                                      DirectorySize::modificationDate(appendingPathComponent(folder, "package.json")));
            }
        }
        if (depth >= maximumDepth) {
            continue;
        }
        for (const RawDirectoryEntry& entry : listing.entries) {
            if (entry.needsStat || !entry.isDirectory || entry.isSymlink || entry.isPackage.value_or(false) ||
                entry.name.starts_with('.') || skippedNames().contains(lowercased(entry.name))) {
                continue;
            }
            work.emplace_back(appendingPathComponent(folder, entry.name), depth + 1);
        }
    }
    sortLargestFirst(projects);
    return projects;
}

} // namespace dustmere
