#include "devjunk/GitWorktreeSafety.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "devjunk/GitWorktreeFinder.h"
#include "devjunk/RemovalPlace.h"
#include "sys/FileStat.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <set>

namespace dustmere {
namespace {

// The place the system reaches by the path, every link and ".." resolved in
// turn, as git resolves the folders it is led to (never lexically).
std::optional<std::string> physicalPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    char resolved[PATH_MAX];
    if (::realpath(std::string(path).c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// A small file read as git reads its pointer files: whole, links followed.
std::optional<std::string> readGitPointer(const std::string& path) {
    std::optional<std::string> text = readFileAtMost(path, GitWorktreeFinder::maximumPointerBytes);
    if (!text || text->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

std::string joined(std::string_view folder, std::string_view path) {
    return path.starts_with('/') ? std::string(path) : std::string(folder) + "/" + std::string(path);
}

struct GitFolders {
    std::string gitFolder;    // the worktree's own: where config.worktree is
    std::string commonFolder; // where config is
};

// The folders git uses when run in `worktree`: the ".git" file must begin
// with "gitdir: " and loses its trailing white space; "commondir" loses its
// trailing line ends only; relative paths are taken from the folder holding
// the file; without "commondir" the git folder is its own common folder.
std::optional<GitFolders> gitFoldersOf(const std::string& worktree) {
    const std::string gitFile = appendingPathComponent(worktree, ".git");
    if (!GitWorktreeFinder::isItem(gitFile, GitWorktreeFinder::ItemType::regularFile)) {
        return std::nullopt;
    }
    std::optional<std::string> pointer = readGitPointer(gitFile);
    constexpr std::string_view prefix = "gitdir: ";
    if (!pointer || !pointer->starts_with(prefix)) {
        return std::nullopt;
    }
    std::string_view named = std::string_view(*pointer).substr(prefix.size());
    while (!named.empty() && std::string_view(" \t\n\v\f\r").find(named.back()) != std::string_view::npos) {
        named.remove_suffix(1);
    }
    const std::optional<std::string> gitFolder = physicalPath(joined(worktree, named));
    if (!gitFolder) {
        return std::nullopt;
    }
    const std::string commondirFile = *gitFolder + "/commondir";
    if (!FileStat::lstat(commondirFile)) {
        return GitFolders{*gitFolder, *gitFolder};
    }
    std::optional<std::string> common = readGitPointer(commondirFile);
    if (!common) {
        return std::nullopt;
    }
    while (!common->empty() && (common->back() == '\n' || common->back() == '\r')) {
        common->pop_back();
    }
    std::optional<std::string> commonFolder = physicalPath(joined(*gitFolder, *common));
    if (!commonFolder) {
        return std::nullopt;
    }
    return GitFolders{*gitFolder, std::move(*commonFolder)};
}

// A configuration file that may be read as git would: absent, or a regular
// file of at most the limit, UTF-8 and accepted.
bool isAcceptableConfig(const std::string& path, const GitWorktreeSafety::Exists& exists) {
    if (!exists(path)) {
        return true;
    }
    const std::optional<std::string> text = readUserFileAtMost(path, GitWorktreeSafety::maxConfigBytes);
    return text && isValidUtf8(*text) && !GitWorktreeSafety::isRiskyConfig(*text);
}

// Where a section header that starts the text ends: after its "]", a quoted
// subsection (with its backslash escapes) passed over; npos without one.
size_t headerEnd(std::string_view text) {
    bool quoted = false;
    for (size_t i = 1; i < text.size(); ++i) {
        if (quoted) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                quoted = false;
            }
        } else if (text[i] == '"') {
            quoted = true;
        } else if (text[i] == ']') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::string_view trimmedDoubleQuotes(std::string_view text) {
    const size_t first = text.find_first_not_of('"');
    return first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of('"') - first + 1);
}

// The filter commands Git LFS itself writes ("git lfs install", with and
// without --skip-smudge), in both spellings of the command.
bool isLfsCommand(std::string_view key, std::string_view value) {
    static const std::set<std::string, std::less<>> clean{"git-lfs clean -- %f", "git lfs clean -- %f"};
    static const std::set<std::string, std::less<>> smudge{"git-lfs smudge -- %f", "git lfs smudge -- %f",
                                                           "git-lfs smudge --skip -- %f", "git lfs smudge --skip -- %f"};
    static const std::set<std::string, std::less<>> process{"git-lfs filter-process", "git lfs filter-process",
                                                            "git-lfs filter-process --skip",
                                                            "git lfs filter-process --skip"};
    const auto& accepted = key == "clean" ? clean : key == "smudge" ? smudge : process;
    return accepted.contains(value);
}

} // namespace

bool GitWorktreeSafety::itemExists(const std::string& path) { return FileStat::lstat(path).has_value(); }

std::string GitWorktreeSafety::commonDirectory(std::string_view record) {
    return GitWorktreeFinder::readPointerFile(appendingPathComponent(record, "commondir"), record)
        .value_or(parentPath(parentPath(normalizePath(record))));
}

bool GitWorktreeSafety::canInspect(const GitWorktree& worktree, const Exists& exists) {
    const std::optional<GitFolders> git = gitFoldersOf(worktree.url);
    if (!git || physicalPath(worktree.record) != git->gitFolder) {
        return false;
    }
    const std::set<std::string> configs{
        appendingPathComponent(commonDirectory(worktree.record), "config"),
        appendingPathComponent(worktree.record, "config.worktree"),
        git->commonFolder + "/config",
        git->gitFolder + "/config.worktree",
    };
    for (const std::string& config : configs) {
        if (!isAcceptableConfig(config, exists)) {
            return false;
        }
    }
    return true;
}

bool GitWorktreeSafety::isRiskyConfig(std::string_view text) {
    std::string section;
    for (std::string_view line : splitLines(text)) {
        std::string_view rest = trimmedSpacesAndTabs(line);
        // A header may be followed on its line by another header or a key.
        while (!rest.empty() && !rest.starts_with('#') && !rest.starts_with(';')) {
            if (rest.starts_with('[')) {
                const size_t end = headerEnd(rest);
                section = lowercased(rest.substr(0, end));
                if (section.starts_with("[include")) {
                    return true;
                }
                rest = end == std::string_view::npos ? std::string_view() : trimmedSpacesAndTabs(rest.substr(end));
                continue;
            }
            if (section.starts_with("[filter")) {
                const std::vector<std::string_view> pieces = splitAtFirstEquals(rest);
                if (!pieces.empty()) {
                    const std::string key = lowercased(trimmedSpacesAndTabs(pieces[0]));
                    if (key == "clean" || key == "smudge" || key == "process") {
                        const std::string_view value =
                            pieces.size() > 1 ? trimmedDoubleQuotes(trimmedSpacesAndTabs(pieces[1])) : std::string_view();
                        if (!isLfsCommand(key, value)) {
                            return true;
                        }
                    }
                }
            }
            break;
        }
    }
    return false;
}

bool GitWorktreeSafety::isRemovable(std::string_view folder, std::string_view home) {
    const RemovalPlace place(folder, home);
    if (!place.isTwoFoldersBelowHome() || place.isInHomeLibrary() || place.isMountPoint()) {
        return false;
    }
    const std::optional<std::string> record = GitWorktreeFinder::recordForWorktree(normalizePath(folder));
    return record && !FileStat::lstat(appendingPathComponent(*record, "locked"));
}

} // namespace dustmere
