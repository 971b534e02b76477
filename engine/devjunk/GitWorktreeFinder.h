#pragma once

#include "base/IsoDate.h"
#include "devjunk/GitWorktree.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Finds linked git worktrees, and the records of those whose folders are
// gone, from git's own small files alone; git is never run.
//
// Git's layout as read here: a linked worktree is a folder whose ".git" is a
// regular file naming ("gitdir: <path>") its record folder, which lies in
// the "worktrees" folder of the repository's common git folder and holds
// "gitdir" (the path of the worktree's ".git" file), "commondir" (the common
// git folder, as a rule "../.."), "HEAD", "index", "logs/HEAD" and, when the
// worktree is locked, "locked". Paths compare exactly: on this system a
// folder spelled in other letter case is another folder.
struct GitWorktreeFinder {
    // Where tools keep their worktrees below the home, and how many folder
    // levels below that place are looked at.
    struct ToolRoot {
        GitWorktree::Tool tool;
        std::string_view path;
        int depth;
    };
    static constexpr std::array<ToolRoot, 3> toolRoots{ToolRoot{GitWorktree::Tool::codex, ".codex/worktrees", 2},
                                                       ToolRoot{GitWorktree::Tool::cursor, ".cursor/worktrees", 2},
                                                       ToolRoot{GitWorktree::Tool::conductor, "conductor", 3}};
    // Pointer files larger than this are no pointers.
    static constexpr size_t maximumPointerBytes = 4095;

    using IsCancelled = std::function<bool()>;

    // The worktrees of each repository (folders that hold a ".git"), each
    // repository once, then those below the tool roots that no repository
    // gave; the stale records by repository. `isCancelled` is asked before
    // each repository and each folder of the tool roots; a cancelled search
    // gives what it found, sorted.
    static GitWorktreeInventory inventory(const std::vector<std::string>& repositories, std::string_view home,
                                          const IsCancelled& isCancelled = {});

    struct RepositoryScan {
        std::vector<GitWorktree> worktrees;
        std::vector<std::string> staleRecords; // by folder name
    };
    // The records in the repository's "worktrees" folder: those whose
    // worktree names them back, and those whose worktree folder is gone. A
    // record whose folder is there but no longer points back is in neither.
    static RepositoryScan scanRepository(std::string_view repository, std::string_view home);
    static std::vector<GitWorktree> scanToolRoots(std::string_view home, const IsCancelled& isCancelled = {});

    static std::optional<GitWorktree> worktreeAt(std::string_view folder, std::string_view home);
    // The record of a linked worktree folder whose record names the folder's
    // ".git" file back; none for anything else.
    static std::optional<std::string> recordForWorktree(std::string_view folder);
    // The main working folder, or the common git folder itself when it is not
    // named ".git" (a bare repository).
    static std::string repositoryForRecord(std::string_view record);
    static GitWorktree makeWorktree(std::string_view folder, std::string_view record, std::string_view home);

    // The path a one-line path file names: its first non-empty line without
    // a leading "gitdir:", trimmed of spaces and tabs, taken from `base` when
    // relative, normalised. None when the file is a link, no regular file,
    // larger than maximumPointerBytes, no UTF-8, holds a NUL, or names nothing.
    static std::optional<std::string> readPointerFile(std::string_view file, std::string_view base);

    // Told by the folder's place alone, no link resolved: inside a
    // ".claude/worktrees" folder anywhere (any letter case), below one of the
    // tool roots, else other.
    static GitWorktree::Tool tool(std::string_view folder, std::string_view home);

    // The modification date of the item `name` in `folder`, not followed.
    static std::optional<TimePoint> modificationDate(std::string_view name, std::string_view folder);

    enum class ItemType { regularFile, directory };
    // Whether the item itself (a link is never followed) has the type.
    static bool isItem(std::string_view path, ItemType type);
};

} // namespace dustmere
