#pragma once

#include "devjunk/ProjectArtifactCatalog.h"

#include <string_view>

namespace dustmere {

// Whether a path may go to the Trash as a project build artifact, judged by
// the path as it is at the moment of asking (never by what a search recorded).
struct ProjectArtifactSafety {
    // The path, its parent folders' links resolved and its last component
    // kept, must: carry an artifact folder name; lie at least two folders
    // below the resolved home, component by component exactly; not lie in
    // the home's Library folder (any case), below a hidden folder or inside a
    // dependency folder; not be a mount point; and have a marker of a rule
    // claiming its name beside it (asked of `exists`). Protected system
    // places are the sweep gate's to refuse, before it asks here.
    static bool isRemovable(std::string_view path, std::string_view home,
                            const ProjectArtifactCatalog::Exists& exists = ProjectArtifactCatalog::itemExists);
};

} // namespace dustmere
