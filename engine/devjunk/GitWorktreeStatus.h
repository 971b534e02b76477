#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The git state of one worktree, as one run of git saw it.
struct GitWorktreeStatus {
    int64_t changed = 0;   // tracked files that differ from HEAD or the index
    int64_t untracked = 0;
    // Commits HEAD reaches that no branch, remote-tracking branch or tag does.
    int64_t unreferencedCommits = 0;

    int64_t uncommitted() const { return changed + untracked; }
    bool isClean() const { return changed == 0 && untracked == 0 && unreferencedCommits == 0; }

    // Opens every git command line: no file-system monitor, no hooks.
    static constexpr std::array<std::string_view, 4> safePrefix{"-c", "core.fsmonitor=false", "-c",
                                                                "core.hooksPath=/dev/null"};
    // For /usr/bin/git. Submodules are left out of the status: git would
    // run in each with that submodule's own configuration, which nothing
    // has checked.
    static std::vector<std::string> statusArguments(std::string_view worktree);
    // Prints one number: the commits of HEAD that no ref reaches.
    static std::vector<std::string> unreferencedCommitsArguments(std::string_view worktree);
    // Counts the lines of `git status --porcelain`: "??" untracked, "!!"
    // ignored (not counted), any other line one change; lines shorter than
    // three characters are no entries. unreferencedCommits stays 0.
    static GitWorktreeStatus parsePorcelain(std::string_view output);

    bool operator==(const GitWorktreeStatus&) const = default;
};

} // namespace dustmere
