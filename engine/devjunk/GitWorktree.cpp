/*
 * Describes git worktrees and the tools that made them, and derives the names shown for them. The
 * paths are normalised on construction, so the name functions and comparisons work on one
 * spelling. A tool's raw name serves both for parsing and as the end of its section id.
 */
#include "devjunk/GitWorktree.h"

#include "base/Paths.h"
#include "base/RawValues.h"
#include "base/ShellQuoting.h"
#include "base/Text.h"

namespace dustmere {
namespace {

// This table and the two below are indexed by the enumerator's value, so their order must match
// the declaration of Tool; a new tool needs an entry at the same place in each.
constexpr std::array<std::string_view, 5> toolNames{"claudeCode", "codex", "cursor", "conductor", "other"};
constexpr std::array<std::string_view, 5> toolTitles{"Claude Code Worktrees", "Codex Worktrees", "Cursor Worktrees",
                                                     "Conductor Workspaces", "Other Git Worktrees"};
constexpr std::array<std::string_view, 5> toolSymbols{"sparkle", "terminal", "cursorarrow.rays", "rectangle.3.group",
                                                      "arrow.triangle.branch"};

} // namespace

GitWorktree::GitWorktree(std::string_view url, std::string_view repository, std::string_view record,
                         std::optional<std::string> branch, std::optional<std::string> detachedAt, bool isLocked,
                         Tool tool, std::optional<TimePoint> lastUsed)
    : url(normalizePath(url)), repository(normalizePath(repository)), record(normalizePath(record)),
      branch(std::move(branch)), detachedAt(std::move(detachedAt)), isLocked(isLocked), tool(tool),
      lastUsed(lastUsed) {}

std::string GitWorktree::repositoryName() const {
    std::string_view name = lastPathComponent(repository);
    // At least five characters are needed so that something remains: "a.git" gives "a", while
    // ".git" is kept whole.
    if (name.size() >= 5 && name.ends_with(".git")) {
        name.remove_suffix(4);
    }
    return std::string(name);
}

std::string GitWorktree::displayName() const {
    const std::string_view name = lastPathComponent(url);
    // For the repository "/src/App", a worktree at "/wt/fix/app" is shown as "fix/app", and one at
    // "/wt/login" as "login".
    if (lowercased(name) == lowercased(repositoryName())) {
        return std::string(lastPathComponent(parentPath(url))) + "/" + std::string(name);
    }
    return std::string(name);
}

std::string_view toString(GitWorktree::Tool tool) { return toolNames[static_cast<size_t>(tool)]; }

std::optional<GitWorktree::Tool> gitWorktreeToolFromString(std::string_view raw) {
    return caseNamed<GitWorktree::Tool>(toolNames, raw);
}

std::string_view title(GitWorktree::Tool tool) { return toolTitles[static_cast<size_t>(tool)]; }

std::string_view symbol(GitWorktree::Tool tool) { return toolSymbols[static_cast<size_t>(tool)]; }

std::string sectionID(GitWorktree::Tool tool) { return "worktrees-" + std::string(toString(tool)); }

std::string StaleWorktreeRecords::pruneCommand() const {
    // The path is quoted because the user pastes this into a shell, where a space would otherwise
    // split it into two arguments.
    return "git -C " + shellQuoted(repository) + " worktree prune";
}

} // namespace dustmere
