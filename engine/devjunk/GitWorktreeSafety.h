#pragma once

#include "devjunk/GitWorktree.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dustmere {

// Whether git may be run in a worktree, and whether a folder may go to the
// Trash as one.
struct GitWorktreeSafety {
    // The largest configuration file that is read.
    static constexpr size_t maxConfigBytes = 1'048'575;
    // Whether an item is at a path, its last component not followed.
    using Exists = std::function<bool(const std::string& path)>;
    static bool itemExists(const std::string& path);

    // The common git folder a record names in its "commondir", else the
    // folder two levels up.
    static std::string commonDirectory(std::string_view record);

    // Whether running git in the worktree can only read: every configuration
    // file git would read there is absent or accepted by isRiskyConfig, is
    // UTF-8 and at most maxConfigBytes long (never read past that). The files
    // are taken both as the worktree's record names them and as git itself
    // finds them from the folder's ".git" file (links and ".." resolved as
    // the system does, the record itself standing as the common folder when
    // it names none); git is not run when the folder's ".git" no longer
    // leads to the worktree's record, or when either way cannot be followed.
    static bool canInspect(const GitWorktree& worktree, const Exists& exists = itemExists);

    // Refuses a configuration that pulls in other files (include and
    // includeIf sections) or defines a content filter command other than the
    // exact ones Git LFS writes. Keys after a section header on its line
    // count, as git reads them.
    static bool isRiskyConfig(std::string_view text);

    // A linked worktree folder (its record names it back) at least two
    // folders below the resolved home, outside the home's Library folder,
    // not locked and no mount point.
    static bool isRemovable(std::string_view folder, std::string_view home);
};

} // namespace dustmere
