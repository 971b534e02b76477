/*
 * Both scans hand ProjectFolderWalk a visitor that records git repositories and rule matches in a
 * ProjectScan and tells the walk which folders to go into. The tree scan takes names and sizes
 * from FileNode and turns to the disk only for markers, while the disk scan works from each
 * folder's raw listing and measures a match through a callback. Artifacts are sorted once the walk
 * has ended. Worktree filtering is a separate step over a finished list.
 */
#include "devjunk/ProjectArtifactFinder.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/DirectorySize.h"
#include "devjunk/ProjectFolderWalk.h"
#include "scan/FileNode.h"

#include <algorithm>

namespace dustmere {
namespace {

using Catalog = ProjectArtifactCatalog;

constexpr std::string_view gitFolderName = ".git";

// A folder that matched no rule: whether a search goes into it.
bool isSearched(std::string_view name) {
    // The two sets differ in case rules, so only the first lookup gets the lower-cased name.
    return !name.starts_with('.') && !Catalog::nonProjectFolderNames().contains(lowercased(name)) &&
           !Catalog::dependencyFolderNames().contains(name);
}

// The first of the rule's markers, in its order, among the names.
const std::string* firstMarker(const ProjectArtifactRule& rule, const Catalog::NameSet& names) {
    for (const std::string& marker : rule.markers) {
        if (names.contains(marker)) {
            return &marker;
        }
    }
    return nullptr;
}

} // namespace

ProjectScan ProjectArtifactFinder::scanTree(const FileNode& root, int64_t minimumSize,
                                            const ProjectArtifactCatalog::Exists& exists) {
    ProjectScan scan;
    // The names beside the children being looked at, made once per folder and
    // only when one of them carries an artifact name.
    const FileNode* namedFolder = nullptr;
    Catalog::NameSet siblingNames;
    ProjectFolderWalk::tree(root, [&](const FileNode& folder, const FileNode& child) {
        const std::string_view name = child.name();
        // The walk offers folders only, so a .git that is a plain file, as in a linked worktree or
        // a submodule, records nothing.
        if (name == gitFolderName) {
            scan.repositories.push_back(folder.url());
            return false;
        }
        if (Catalog::allFolderNames().contains(name)) {
            // The walk visits all children of one folder in a row, so one set and the folder's
            // address are enough as a cache: a second artifact name in the same folder reuses the
            // names.
            if (namedFolder != &folder) {
                namedFolder = &folder;
                siblingNames.clear();
                for (FileNode::Ref sibling : folder.children()) {
                    siblingNames.emplace(sibling->name());
                }
            }
            const std::string url = child.url();
            const ProjectArtifactRule* rule = Catalog::matchingRule(name, siblingNames);
            if (!rule) {
                rule = Catalog::matchingRuleOnDisk(url, exists);
            }
            if (rule) {
                if (child.size() >= minimumSize) {
                    scan.artifacts.emplace_back(url, rule->id, child.size());
                }
                // A matched folder is closed to the walk even when it was too small to record, so
                // nothing inside it can turn up as an artifact.
                return false;
            }
        }
        // Skipping by size relies on a folder's size covering everything below it. A repository
        // inside a skipped folder is not reported either.
        return isSearched(name) && child.size() >= minimumSize;
    });
    ProjectArtifact::sort(scan.artifacts);
    return scan;
}

ProjectScan ProjectArtifactFinder::scanDisk(const std::vector<std::string>& roots, int maximumDepth,
                                            int64_t minimumSize, const IsCancelled& isCancelled, const SizeOf& sizeOf) {
    ProjectScan scan;
    Catalog::NameSet siblingNames;
    ProjectFolderWalk::disk(roots, maximumDepth, isCancelled,
                            [&](const ProjectFolderWalk::Listed& folder, std::vector<std::string>& subfolders) {
        // All names are gathered before any folder is judged, since a marker may be listed after
        // the folder it vouches for.
        siblingNames.clear();
        for (const RawDirectoryEntry& entry : folder.entries) {
            siblingNames.emplace(entry.name);
        }
        for (const RawDirectoryEntry& entry : folder.entries) {
            // Entries passed over here still count as sibling names, so a linked marker can match
            // a rule.
            if (entry.needsStat || !entry.isDirectory || entry.isSymlink) {
                continue;
            }
            if (entry.name == gitFolderName) {
                scan.repositories.push_back(folder.path);
                continue;
            }
            if (entry.isPackage.value_or(false)) {
                continue;
            }
            // A match below the minimum size also stays out of the subfolders, because the search
            // test hangs on there being no rule.
            if (const ProjectArtifactRule* rule = Catalog::matchingRule(entry.name, siblingNames)) {
                const std::string url = appendingPathComponent(folder.path, entry.name);
                const int64_t size = sizeOf(url);
                if (size >= minimumSize) {
                    // The dereference below relies on matchingRule giving a rule only when one of
                    // its markers is in these same names.
                    const std::string* marker = firstMarker(*rule, siblingNames);
                    scan.artifacts.emplace_back(url, rule->id, size,
                                                modificationDate(appendingPathComponent(folder.path, *marker)));
                }
            } else if (isSearched(entry.name)) {
                subfolders.push_back(entry.name);
            }
        }
    });
    ProjectArtifact::sort(scan.artifacts);
    return scan;
}

std::vector<ProjectArtifact> ProjectArtifactFinder::excludingWorktrees(std::vector<ProjectArtifact> artifacts,
                                                                       const std::vector<std::string>& worktreeFolders) {
    if (worktreeFolders.empty()) {
        return artifacts;
    }
    std::vector<std::string> folders;
    for (const std::string& folder : worktreeFolders) {
        folders.push_back(normalizePath(folder));
    }
    std::erase_if(artifacts, [&](const ProjectArtifact& artifact) {
        // Strictly inside means that for a worktree /w/a, /w/a/build is dropped but an artifact at
        // /w/a itself stays.
        return std::any_of(folders.begin(), folders.end(),
                           [&](const std::string& folder) { return isStrictlyInside(artifact.url, folder); });
    });
    return artifacts;
}

std::optional<TimePoint> ProjectArtifactFinder::modificationDate(const std::string& path) {
    return DirectorySize::modificationDate(path);
}

} // namespace dustmere
