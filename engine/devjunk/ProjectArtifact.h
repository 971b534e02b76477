#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One build-artifact folder found in a project.
struct ProjectArtifact {
    std::string url; // normalised
    std::string ruleID;
    int64_t size = 0; // allocated bytes of the folder and all below it; never negative
    // Of the project's marker file, when it could be read.
    std::optional<TimePoint> modified;

    ProjectArtifact(std::string_view url, std::string ruleID, int64_t size,
                    std::optional<TimePoint> modified = std::nullopt);

    const std::string& id() const { return url; }
    // The folder that holds the artifact, and its name.
    std::string projectURL() const;
    std::string projectName() const;

    // The same artifact with another size (the old one when none is given)
    // and the given date (none clears it).
    ProjectArtifact updating(std::optional<int64_t> size, std::optional<TimePoint> modified) const;
    // Dated by the first of its rule's markers, in the rule's order, whose
    // date can be read now; unchanged when it has a date already, its rule is
    // unknown or no marker gives one.
    ProjectArtifact refreshingModified() const;

    // Larger sizes first, equal sizes by path (code point order of the
    // composed text, case kept); stable.
    static void sort(std::vector<ProjectArtifact>& artifacts);

    bool operator==(const ProjectArtifact&) const = default;
};

// What a project search found.
struct ProjectScan {
    std::vector<ProjectArtifact> artifacts; // see ProjectArtifact::sort
    // Folders that directly hold a ".git" folder, in the order met.
    std::vector<std::string> repositories;

    bool operator==(const ProjectScan&) const = default;
};

} // namespace dustmere
