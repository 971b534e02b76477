/*
 * Runs git on a linked worktree and turns its output into a status, giving up with nothing as soon
 * as a step fails. The safety check comes before the first process is started, and a second
 * command runs only for a checkout on no branch.
 */
#include "devjunk/WorktreeGit.h"

#include "devjunk/GitWorktreeSafety.h"

#include "base/Text.h"

#include <unistd.h>

#include <charconv>
#include <sys/stat.h>

namespace dustmere::app {

bool WorktreeGit::isAvailable() const {
    struct stat status {};
    // The execute bit alone is not enough, since directories carry it too. stat follows symbolic
    // links, so a link to a regular file passes.
    return path.is_absolute() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<GitWorktreeStatus> WorktreeGit::status(const GitWorktree& worktree, std::stop_token stop) const {
    if (!GitWorktreeSafety::canInspect(worktree)) {
        return std::nullopt;
    }
    const std::optional<ProcessRunner::Output> changes =
        ProcessRunner::run(path, GitWorktreeStatus::statusArguments(worktree.url), timeout, stop);
    if (!changes || changes->status != 0) {
        return std::nullopt;
    }
    GitWorktreeStatus result = GitWorktreeStatus::parsePorcelain(changes->standardOutputText());
    // On a branch the commit count keeps the value the parsed status came with.
    if (worktree.branch) {
        return result;
    }
    // This run gets the full time-out again, so a call can block for up to twice that long.
    const std::optional<ProcessRunner::Output> count =
        ProcessRunner::run(path, GitWorktreeStatus::unreferencedCommitsArguments(worktree.url), timeout, stop);
    if (!count || count->status != 0) {
        return std::nullopt;
    }
    result.unreferencedCommits = parseCount(count->standardOutputText());
    return result;
}

// from_chars takes a minus but no plus, so the plus is removed first; the check after it stops
// "+-5" from being read as -5. "+12" gives 12, while "12a" leaves text unread and gives 0.
int64_t WorktreeGit::parseCount(std::string_view text) {
    std::string_view number = trimmedWhitespace(text);
    if (number.starts_with('+')) {
        number.remove_prefix(1);
        if (number.starts_with('-')) {
            return 0;
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() && !number.empty() ? value : 0;
}

} // namespace dustmere::app
