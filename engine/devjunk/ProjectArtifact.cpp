/*
 * Builds, redates and orders the records of artifact folders found in projects. Changes go through
 * the constructor and yield a new value, so the path stays normalised and a negative size becomes
 * 0. A missing date is filled in from the marker files that the catalog names for the artifact's
 * rule.
 */
#include "devjunk/ProjectArtifact.h"

#include "base/Paths.h"
#include "devjunk/DirectorySize.h"
#include "devjunk/ItemOrder.h"
#include "devjunk/ProjectArtifactCatalog.h"

#include <algorithm>

namespace dustmere {

ProjectArtifact::ProjectArtifact(std::string_view url, std::string ruleID, int64_t size,
                                 std::optional<TimePoint> modified)
    : url(normalizePath(url)), ruleID(std::move(ruleID)), size(std::max<int64_t>(size, 0)), modified(modified) {}

std::string ProjectArtifact::projectURL() const { return parentPath(url); }

std::string ProjectArtifact::projectName() const { return std::string(lastPathComponent(projectURL())); }

// A caller that changes only the size must pass the current date along, or the result is undated.
ProjectArtifact ProjectArtifact::updating(std::optional<int64_t> newSize, std::optional<TimePoint> newModified) const {
    return ProjectArtifact(url, ruleID, newSize.value_or(size), newModified);
}

ProjectArtifact ProjectArtifact::refreshingModified() const {
    if (modified) {
        return *this;
    }
    const ProjectArtifactRule* rule = ProjectArtifactCatalog::rule(ruleID);
    if (!rule) {
        return *this;
    }
    const std::string project = projectURL();
    // For "python-venv", pyproject.toml is tried before requirements.txt, and the first date found
    // ends the search.
    for (const std::string& marker : rule->markers) {
        if (std::optional<TimePoint> date = DirectorySize::modificationDate(appendingPathComponent(project, marker))) {
            return updating(std::nullopt, date);
        }
    }
    return *this;
}

void ProjectArtifact::sort(std::vector<ProjectArtifact>& artifacts) {
    sortLargestFirstThenByPath(
        artifacts, [](const ProjectArtifact& artifact) { return artifact.size; },
        [](const ProjectArtifact& artifact) -> const std::string& { return artifact.url; });
}

} // namespace dustmere
