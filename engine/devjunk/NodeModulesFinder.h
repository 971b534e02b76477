#pragma once

#include "base/IsoDate.h"
#include "devjunk/DeveloperJunkSection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class FileNode;

// A Node.js project whose installed packages take space: a folder holding
// "node_modules" (beside a "package.json", where the disk is searched).
struct NodeModulesProject {
    std::string projectURL; // normalised
    int64_t size = 0;       // bytes of its node_modules folder
    std::optional<TimePoint> modified; // of its package.json, when known

    NodeModulesProject(std::string_view projectURL, int64_t size, std::optional<TimePoint> modified = std::nullopt);

    const std::string& id() const { return projectURL; }
    std::string nodeModulesURL() const;
    // Its node_modules folder as a regenerable item named after the project.
    DeveloperJunkItem junkItem() const;

    bool operator==(const NodeModulesProject&) const = default;
};

// Finds such projects in a scanned tree or on disk. Both results are largest
// first; equal sizes keep the order they were found in.
struct NodeModulesFinder {
    // The folder names the disk search never enters, lower case.
    static const std::set<std::string, std::less<>>& skippedNames();

    // Reads no disk: every node_modules folder of at least `minimumSize`,
    // below folders that are themselves at least that large.
    static std::vector<NodeModulesProject> scanTree(const FileNode& root, int64_t minimumSize);

    using IsCancelled = std::function<bool()>;
    using SizeOf = std::function<int64_t(const std::string& folder)>;
    // Walks down from each root, at most `maximumDepth` folders below it,
    // never into hidden folders, links, skipped names or node_modules, and
    // sizes with `sizeOf` each node_modules folder that sits beside a
    // package.json. A cancelled search gives what it found so far.
    static std::vector<NodeModulesProject> scanDisk(const std::vector<std::string>& roots, int maximumDepth,
                                                    int64_t minimumSize, const IsCancelled& isCancelled,
                                                    const SizeOf& sizeOf);
};

} // namespace dustmere
