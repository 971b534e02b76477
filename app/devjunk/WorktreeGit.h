#pragma once

#include "devjunk/GitWorktree.h"
#include "devjunk/GitWorktreeStatus.h"
#include "sys/ProcessRunner.h"

#include <filesystem>
#include <optional>
#include <stop_token>

namespace dustmere::app {

// git, asked what a linked worktree holds that no branch does: changed and
// untracked files, and for a checkout on no branch the commits no ref
// reaches. Only ever read-only commands, and only in a worktree whose
// configuration cannot make git run anything (GitWorktreeSafety).
struct WorktreeGit {
    std::filesystem::path path = "/usr/bin/git";
    ProcessRunner::Seconds timeout{30};

    // Whether git can be run at all: an executable file at `path`.
    bool isAvailable() const;

    // Nothing when the worktree may not be inspected, git cannot be run, a
    // run exits with another status than 0, takes longer than the time-out
    // or is stopped through `stop`: whatever a run started is stopped with it.
    // Blocks, so never on the main thread.
    std::optional<GitWorktreeStatus> status(const GitWorktree& worktree, std::stop_token stop = {}) const;

    // A count as git prints it: an optional sign and digits within 64 bits,
    // white space around; anything else counts 0.
    static int64_t parseCount(std::string_view text);
};

} // namespace dustmere::app
