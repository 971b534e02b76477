#pragma once

#include "base/SafetyLevel.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One kind of folder that a project tool fills beside its manifest file:
// installed dependencies or build output that the tool makes again.
struct ProjectArtifactRule {
    std::string id; // also the id of its section and the rule of its artifacts
    std::string title;
    std::vector<std::string> folderNames; // exact, case counts
    // One of these must sit beside the folder; tried in this order.
    std::vector<std::string> markers;
    SafetyLevel level = SafetyLevel::regenerates;
    std::string reason;
    std::string symbol;

    bool claims(std::string_view folderName) const;

    bool operator==(const ProjectArtifactRule&) const = default;
};

// The built-in rules and the folder names the project searches go by. Built
// once, read from any thread.
struct ProjectArtifactCatalog {
    using NameSet = std::set<std::string, std::less<>>;
    // Whether an item exists at a path.
    using Exists = std::function<bool(const std::string& path)>;

    // In the order they are tried: where two rules claim a folder name, the
    // earlier one wins (a "build" beside a Gradle file and a pubspec.yaml is
    // Gradle's).
    static const std::vector<ProjectArtifactRule>& rules();
    // Every name some rule claims: whether a folder can be an artifact at all.
    static const NameSet& allFolderNames();
    // Folders of installed or built code, compared exactly: never searched,
    // and nothing inside one is removed as an artifact of its own.
    static const NameSet& dependencyFolderNames();
    // Folders of a home that hold no projects, compared lower-cased.
    static const NameSet& nonProjectFolderNames();

    static const ProjectArtifactRule* rule(std::string_view id);
    // The rule of a folder named `folderName` whose siblings are `siblingNames`.
    static const ProjectArtifactRule* matchingRule(std::string_view folderName, const NameSet& siblingNames);
    // The same, asking `exists` about each marker beside the folder at `folder`.
    static const ProjectArtifactRule* matchingRuleOnDisk(std::string_view folder, const Exists& exists);

    // The existence check of the searches and the safety rule: an item is at
    // the path, links followed (a marker that is a dangling link is none).
    static bool itemExists(const std::string& path);
};

} // namespace dustmere
