/*
 * Builds the argument lists for two git commands run in a worktree and turns the text of the first
 * one's output into counts. Both lists come from one helper, so a change to the shared options
 * reaches both commands.
 */
#include "devjunk/GitWorktreeStatus.h"

#include "base/Text.h"

namespace dustmere {
namespace {

// Git takes these options only ahead of the subcommand, so `command` goes last.
std::vector<std::string> commandLine(std::string_view worktree, std::initializer_list<std::string_view> command) {
    std::vector<std::string> arguments(GitWorktreeStatus::safePrefix.begin(), GitWorktreeStatus::safePrefix.end());
    arguments.insert(arguments.end(), {"--no-optional-locks", "-C", std::string(worktree)});
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

} // namespace

std::vector<std::string> GitWorktreeStatus::statusArguments(std::string_view worktree) {
    return commandLine(worktree, {"status", "--porcelain", "--untracked-files=normal", "--ignore-submodules=all"});
}

std::vector<std::string> GitWorktreeStatus::unreferencedCommitsArguments(std::string_view worktree) {
    return commandLine(worktree, {"rev-list", "--count", "HEAD", "--not", "--branches", "--remotes", "--tags"});
}

GitWorktreeStatus GitWorktreeStatus::parsePorcelain(std::string_view output) {
    GitWorktreeStatus status;
    for (std::string_view line : splitLines(output)) {
        // Lines of 3 to 11 bytes have their user characters counted, since a few bytes may form
        // fewer than three; longer lines pass on size alone.
        if (line.size() < 3 || (line.size() < 12 && userCharacters(line).size() < 3)) {
            continue;
        }
        if (line.starts_with("??")) {
            ++status.untracked;
        } else if (!line.starts_with("!!")) {
            ++status.changed;
        }
    }
    return status;
}

} // namespace dustmere
