/*
 * Finds projects whose node_modules folder is large enough to report, either in a tree already
 * scanned or by walking the disk. Both searches give ProjectFolderWalk a callback that records
 * projects and picks the folders to enter next, then sort what was collected. The tree search
 * takes sizes from its nodes and leaves projects undated, while the disk search calls the given
 * sizing function and dates by package.json.
 */
#include "devjunk/NodeModulesFinder.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/DirectorySize.h"
#include "devjunk/ProjectFolderWalk.h"
#include "scan/FileNode.h"

#include <algorithm>
#include <utility>

namespace dustmere {
namespace {

// The comparison is strict, so equal sizes tie and the stable sort keeps them as found: 5, 9, 5
// becomes 9, the first 5, the second 5.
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
    ProjectFolderWalk::tree(root, [&](const FileNode& folder, const FileNode& child) {
        if (child.size() < minimumSize) {
            return false; // nothing below a smaller folder can reach the minimum
        }
        // The size test came first, so a folder below the minimum is never recorded. Returning
        // false keeps node_modules folders nested in this one from being listed as projects.
        if (child.name() == "node_modules") {
            projects.emplace_back(folder.url(), child.size());
            return false;
        }
        return true;
    });
    sortLargestFirst(projects);
    return projects;
}

std::vector<NodeModulesProject> NodeModulesFinder::scanDisk(const std::vector<std::string>& roots, int maximumDepth,
                                                            int64_t minimumSize, const IsCancelled& isCancelled,
                                                            const SizeOf& sizeOf) {
    std::vector<NodeModulesProject> projects;
    ProjectFolderWalk::disk(roots, maximumDepth, isCancelled,
                            [&](const ProjectFolderWalk::Listed& folder, std::vector<std::string>& subfolders) {
        bool hasNodeModules = false;
        bool hasPackageJson = false;
        for (const RawDirectoryEntry& entry : folder.entries) {
            hasNodeModules = hasNodeModules || entry.name == "node_modules";
            hasPackageJson = hasPackageJson || entry.name == "package.json";
        }
        if (hasNodeModules && hasPackageJson) {
            // Only a folder holding both names is sized, and package.json is dated only once the
            // size reaches the minimum.
            const int64_t size = sizeOf(appendingPathComponent(folder.path, "node_modules"));
            if (size >= minimumSize) {
                projects.emplace_back(folder.path, size,
                                      DirectorySize::modificationDate(appendingPathComponent(folder.path, "package.json")));
            }
        }
        // A project's other subfolders are still queued, so a package inside a workspace can
        // become a project of its own. An entry whose type is not yet known is passed over, and an
        // unknown package flag counts as no package. Names are lower-cased because the skipped set
        // is: "Library" must match "library".
        for (const RawDirectoryEntry& entry : folder.entries) {
            if (!entry.needsStat && entry.isDirectory && !entry.isSymlink && !entry.isPackage.value_or(false) &&
                !entry.name.starts_with('.') && !skippedNames().contains(lowercased(entry.name))) {
                subfolders.push_back(entry.name);
            }
        }
    });
    sortLargestFirst(projects);
    return projects;
}

} // namespace dustmere
