#pragma once

#include "base/IsoDate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A linked git worktree on disk: an extra checkout of a repository, in a
// folder whose ".git" file names its record in the repository.
struct GitWorktree {
    // Who made it, told by where it lies.
    enum class Tool { claudeCode, codex, cursor, conductor, other };
    static constexpr std::array<Tool, 5> allTools{Tool::claudeCode, Tool::codex, Tool::cursor, Tool::conductor,
                                                  Tool::other};

    std::string url;        // the worktree folder, normalised
    std::string repository; // the main working folder, or a bare repository's folder; normalised
    std::string record;     // its folder in the repository's "worktrees" folder, normalised
    std::optional<std::string> branch;     // short for refs/heads/…, else the whole ref
    std::optional<std::string> detachedAt; // the first 7 characters of a commit HEAD holds
    bool isLocked = false;
    Tool tool = Tool::other;
    // The latest modification among the record's index, HEAD and logs/HEAD.
    std::optional<TimePoint> lastUsed;

    GitWorktree(std::string_view url, std::string_view repository, std::string_view record,
                std::optional<std::string> branch, std::optional<std::string> detachedAt, bool isLocked, Tool tool,
                std::optional<TimePoint> lastUsed);

    const std::string& id() const { return url; }
    // The repository folder's name, without a ".git" ending when something
    // is left before it ("app.git" gives "app", ".git" stays).
    std::string repositoryName() const;
    // The folder's name; "parent/name" when the name is the repository's
    // (in any letter case), so checkouts named after their repository stay apart.
    std::string displayName() const;

    bool operator==(const GitWorktree&) const = default;
};

std::string_view toString(GitWorktree::Tool tool);
// Exactly the five raw values.
std::optional<GitWorktree::Tool> gitWorktreeToolFromString(std::string_view raw);
// The heading and symbol of the tool's section, and its id "worktrees-<raw value>".
std::string_view title(GitWorktree::Tool tool);
std::string_view symbol(GitWorktree::Tool tool);
std::string sectionID(GitWorktree::Tool tool);

// The records of one repository whose worktree folders are gone.
struct StaleWorktreeRecords {
    std::string repository;           // as the search was given it, normalised
    std::vector<std::string> records; // by folder name

    const std::string& id() const { return repository; }
    // What clears them, for the user to copy; never run by the program.
    std::string pruneCommand() const;

    bool operator==(const StaleWorktreeRecords&) const = default;
};

struct GitWorktreeInventory {
    std::vector<GitWorktree> worktrees;       // by path, byte order
    std::vector<StaleWorktreeRecords> stale; // by repository path, byte order

    bool operator==(const GitWorktreeInventory&) const = default;
};

} // namespace dustmere
