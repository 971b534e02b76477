/*
 * Finds linked git worktrees by reading git's own files, without running git. A worktree counts
 * only when its ".git" file names a record and that record's "gitdir" file names the same worktree
 * back; recordForWorktree makes this check for both searches. scanRepository starts from a
 * repository's records and also notices those whose folders are gone, while scanToolRoots starts
 * from folders where tools keep their checkouts. inventory runs the first and then the second, and
 * merges them by path.
 */
#include "devjunk/GitWorktreeFinder.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/DirectorySize.h"
#include "scan/RawDirectoryEntry.h"
#include "sys/FileStat.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

namespace dustmere {
namespace {

// Uses lstat, so a link counts as there even when its target is missing.
bool itemIsThere(const std::string& path) { return FileStat::lstat(path).has_value(); }

// The entries of a folder that are folders themselves, never links; none
// when it cannot be listed.
std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    BulkReadResult listing = RawDirectoryEntry::readTypes(folder);
    if (listing.status != BulkReadResult::Status::entries) {
        return names;
    }
    for (RawDirectoryEntry& entry : listing.entries) {
        // Hidden folders and entries marked needsStat are left out too, so neither search enters
        // them or reads them as records.
        if (!entry.name.starts_with('.') && !entry.needsStat && entry.isDirectory && !entry.isSymlink) {
            names.push_back(std::move(entry.name));
        }
    }
    return names;
}

// Counts characters as userCharacters splits them, not bytes, so a multi-byte character is not cut
// in half.
std::string firstCharacters(std::string_view text, size_t count) {
    std::string result;
    const std::vector<std::string_view> characters = userCharacters(text);
    for (size_t i = 0; i < characters.size() && i < count; ++i) {
        result += characters[i];
    }
    return result;
}

} // namespace

// Reads the path on the first line of a small git file; the rest is ignored. Relative paths are
// taken from `base`, which must be the folder git means for that file: the worktree for ".git",
// the record for "gitdir" and "commondir".
std::optional<std::string> GitWorktreeFinder::readPointerFile(std::string_view file, std::string_view base) {
    const std::optional<std::string> text = readUserFileAtMost(std::string(file), maximumPointerBytes);
    // System calls end a path at the first NUL, so text holding one could name a different file
    // than the string does.
    if (!text || !isValidUtf8(*text) || text->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> lines = splitLines(*text);
    std::string_view line = lines.empty() ? std::string_view() : lines.front();
    // The prefix is optional because a worktree's ".git" file has it, while the files in a record
    // hold the bare path.
    if (line.starts_with("gitdir:")) {
        line.remove_prefix(7);
    }
    line = trimmedSpacesAndTabs(line);
    if (line.empty()) {
        return std::nullopt;
    }
    return normalizePath(line.starts_with('/') ? std::string(line) : appendingPathComponent(base, line));
}

bool GitWorktreeFinder::isItem(std::string_view path, ItemType type) {
    const std::optional<FileStat> stat = FileStat::lstat(std::string(path));
    if (!stat) {
        return false;
    }
    // A link to a folder is refused as a directory, so the searches do not follow links in place
    // of real folders.
    return type == ItemType::regularFile ? stat->isRegularFile() : stat->isDirectory && !stat->isSymlink;
}

std::optional<TimePoint> GitWorktreeFinder::modificationDate(std::string_view name, std::string_view folder) {
    return DirectorySize::modificationDate(appendingPathComponent(folder, name));
}

std::optional<std::string> GitWorktreeFinder::recordForWorktree(std::string_view folder) {
    const std::string worktree = normalizePath(folder);
    const std::string gitFile = appendingPathComponent(worktree, ".git");
    // An ordinary checkout has a ".git" folder here instead of a file and ends at this test.
    if (!isItem(gitFile, ItemType::regularFile)) {
        return std::nullopt;
    }
    const std::optional<std::string> record = readPointerFile(gitFile, worktree);
    // The parent's name separates worktrees from submodules, whose ".git" file points into a
    // "modules" folder instead.
    if (!record || lastPathComponent(parentPath(*record)) != "worktrees" || !isItem(*record, ItemType::directory)) {
        return std::nullopt;
    }
    const std::string gitdirFile = appendingPathComponent(*record, "gitdir");
    if (!isItem(gitdirFile, ItemType::regularFile)) {
        return std::nullopt;
    }
    // Both sides get their parent links resolved before they are compared, since git may have
    // recorded the folder by another route than the one used here.
    const std::optional<std::string> named = readPointerFile(gitdirFile, *record);
    // A record names one worktree: a folder that claims another's record is none.
    if (!named || resolvingParentSymlinks(*named) != resolvingParentSymlinks(gitFile)) {
        return std::nullopt;
    }
    return record;
}

// Without a readable "commondir" the git folder is taken to lie two levels above the record:
// "/r/.git/worktrees/a" gives "/r/.git", and so the repository "/r". A bare repository such as
// "/r/app.git" is returned itself.
std::string GitWorktreeFinder::repositoryForRecord(std::string_view record) {
    const std::string common = readPointerFile(appendingPathComponent(record, "commondir"), record)
                                   .value_or(parentPath(parentPath(normalizePath(record))));
    return lastPathComponent(common) == ".git" ? parentPath(common) : common;
}

GitWorktree::Tool GitWorktreeFinder::tool(std::string_view folder, std::string_view home) {
    const std::vector<std::string> components = lowercasedPathComponents(folder);
    // The ".claude/worktrees" pair counts at any depth and outside the home too, so it is tested
    // before the home check. Writing i + 1 < size() also keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        if (components[i] == ".claude" && components[i + 1] == "worktrees") {
            return GitWorktree::Tool::claudeCode;
        }
    }
    const std::vector<std::string> homeComponents = lowercasedPathComponents(home);
    // The size test must come first: std::equal reads as many components as the home has and would
    // run past the end of a shorter path.
    if (components.size() <= homeComponents.size() ||
        !std::equal(homeComponents.begin(), homeComponents.end(), components.begin())) {
        return GitWorktree::Tool::other;
    }
    const std::vector<std::string> below(components.begin() + static_cast<std::ptrdiff_t>(homeComponents.size()),
                                         components.end());
    for (const ToolRoot& root : toolRoots) {
        const std::vector<std::string_view> pieces = pathComponents(root.path);
        // The folder must lie below the root, so the root itself is not attributed to its tool.
        // Case is ignored on both sides, and the first matching root wins.
        if (below.size() > pieces.size() &&
            std::equal(pieces.begin(), pieces.end(), below.begin(),
                       [](std::string_view piece, const std::string& component) { return lowercased(piece) == component; })) {
            return root.tool;
        }
    }
    return GitWorktree::Tool::other;
}

// Expects a record already matched to the folder and does not check the pair again. Files it
// cannot read only leave fields unset; they do not make it fail.
GitWorktree GitWorktreeFinder::makeWorktree(std::string_view folder, std::string_view recordPath,
                                            std::string_view home) {
    const std::string record = normalizePath(recordPath);
    std::optional<std::string> branch;
    std::optional<std::string> detachedAt;
    const std::optional<std::string> head =
        readUserFileAtMost(appendingPathComponent(record, "HEAD"), maximumPointerBytes);
    if (head && isValidUtf8(*head)) {
        std::string_view text = trimmedWhitespace(*head);
        if (text.starts_with("ref:")) {
            text = trimmedSpacesAndTabs(text.substr(4));
            constexpr std::string_view localBranches = "refs/heads/";
            // "ref: refs/heads/fix/login" gives "fix/login"; a ref outside refs/heads/ keeps its
            // full name, so it cannot pass for a local branch.
            branch = std::string(text.starts_with(localBranches) ? text.substr(localBranches.size()) : text);
        } else if (!text.empty()) {
            detachedAt = firstCharacters(text, 7);
        }
    }
    std::optional<TimePoint> lastUsed;
    for (std::string_view name : {"index", "HEAD", "logs/HEAD"}) {
        if (const std::optional<TimePoint> date = modificationDate(name, record)) {
            // The first date found seeds the maximum and missing files are skipped; if none of the
            // three can be dated, lastUsed stays unset.
            lastUsed = std::max(lastUsed.value_or(*date), *date);
        }
    }
    // The presence of "locked" is the lock; its text, where git keeps an optional reason, is not
    // read.
    return GitWorktree(folder, repositoryForRecord(record), record, std::move(branch), std::move(detachedAt),
                       itemIsThere(appendingPathComponent(record, "locked")), tool(folder, home), lastUsed);
}

std::optional<GitWorktree> GitWorktreeFinder::worktreeAt(std::string_view folder, std::string_view home) {
    const std::optional<std::string> record = recordForWorktree(folder);
    if (!record) {
        return std::nullopt;
    }
    return makeWorktree(normalizePath(folder), *record, home);
}

GitWorktreeFinder::RepositoryScan GitWorktreeFinder::scanRepository(std::string_view repositoryPath,
                                                                    std::string_view home) {
    const std::string repository = normalizePath(repositoryPath);
    const std::string dotGit = appendingPathComponent(repository, ".git");
    // With no ".git" folder inside, the path is treated as the git folder itself, which is how a
    // bare repository is laid out.
    const std::string gitFolder = isItem(dotGit, ItemType::directory) ? dotGit : repository;
    const std::string records = appendingPathComponent(gitFolder, "worktrees");
    std::vector<std::string> names = subfolderNames(records);
    // Sorting by name gives the stale records a fixed order, whatever order the folder was listed
    // in.
    std::sort(names.begin(), names.end());
    RepositoryScan scan;
    for (const std::string& name : names) {
        const std::string record = appendingPathComponent(records, name);
        const std::optional<std::string> gitFile = readPointerFile(appendingPathComponent(record, "gitdir"), record);
        // A record whose pointer cannot be read is neither a worktree nor stale, because where its
        // folder was is unknown.
        if (!gitFile) {
            continue;
        }
        const std::string folder = parentPath(*gitFile);
        // Both must be gone before a record counts as stale. A folder that is still there without
        // its ".git" file is skipped by the check below instead.
        if (!itemIsThere(*gitFile) && !itemIsThere(folder)) {
            scan.staleRecords.push_back(record);
            continue;
        }
        const std::optional<std::string> named = recordForWorktree(folder);
        // Two records may name the same folder, but its ".git" file names only one of them; the
        // other is passed over here.
        if (named && resolvingParentSymlinks(*named) == resolvingParentSymlinks(record)) {
            scan.worktrees.push_back(makeWorktree(folder, record, home));
        }
    }
    return scan;
}

std::vector<GitWorktree> GitWorktreeFinder::scanToolRoots(std::string_view home, const IsCancelled& isCancelled) {
    std::vector<GitWorktree> found;
    const std::string homeFolder = normalizePath(home);
    for (const ToolRoot& root : toolRoots) {
        // A stack of folders still to list, each with its level below the root, takes the place of
        // recursion.
        std::vector<std::pair<std::string, int>> work{{appendingPathComponent(homeFolder, root.path), 0}};
        while (!work.empty()) {
            auto [folder, level] = std::move(work.back());
            work.pop_back();
            if (isCancelled && isCancelled()) {
                // Cancelling keeps what was found so far, so the list may be partial.
                return found;
            }
            for (const std::string& name : subfolderNames(folder)) {
                const std::string child = appendingPathComponent(folder, name);
                // A worktree is not searched further, so checkouts nested inside it are not found
                // this way.
                if (const std::optional<std::string> record = recordForWorktree(child)) {
                    found.push_back(makeWorktree(child, *record, homeFolder));
                } else if (level + 1 < root.depth) {
                    work.emplace_back(child, level + 1);
                }
            }
        }
    }
    return found;
}

GitWorktreeInventory GitWorktreeFinder::inventory(const std::vector<std::string>& repositories, std::string_view home,
                                                  const IsCancelled& isCancelled) {
    std::map<std::string, GitWorktree> worktrees; // by path, byte order
    std::set<std::string> scanned;
    GitWorktreeInventory result;
    for (const std::string& repositoryPath : repositories) {
        if (isCancelled && isCancelled()) {
            break;
        }
        const std::string repository = normalizePath(repositoryPath);
        // insert reports false for a path already scanned, so a repository given twice, or in two
        // spellings that normalise alike, adds its stale records once.
        if (!scanned.insert(repository).second) {
            continue;
        }
        RepositoryScan scan = scanRepository(repository, home);
        for (GitWorktree& worktree : scan.worktrees) {
            // The key is copied first because the move in the next line may empty the worktree's
            // own url.
            const std::string key = worktree.url;
            worktrees.insert_or_assign(key, std::move(worktree));
        }
        if (!scan.staleRecords.empty()) {
            result.stale.push_back(StaleWorktreeRecords{repository, std::move(scan.staleRecords)});
        }
    }
    // This also runs after a cancelled loop above, but asks isCancelled itself before listing each
    // folder.
    for (GitWorktree& worktree : scanToolRoots(home, isCancelled)) {
        const std::string key = worktree.url;
        worktrees.try_emplace(key, std::move(worktree)); // one found through its repository keeps that reading
    }
    // The map iterates in key order, which gives the worktrees their order by path without another
    // sort.
    for (auto& [path, worktree] : worktrees) {
        result.worktrees.push_back(std::move(worktree));
    }
    // The stale entries were collected in the order the repositories were given, so they need a
    // sort of their own.
    std::stable_sort(result.stale.begin(), result.stale.end(),
                     [](const StaleWorktreeRecords& a, const StaleWorktreeRecords& b) { return a.repository < b.repository; });
    return result;
}

} // namespace dustmere
