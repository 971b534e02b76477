#pragma once

#include "sys/FileStat.h"
#include "sys/FileSystemCalls.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class MeasurementPool;

// What a FolderSizeWalker counts, and how.
struct FolderSizeOptions {
    bool countHardLinksOnce = true;
    // Keep the latest access time of the regular files met.
    bool latestAccess = false;
    // Folders one task keeps open; deeper ones are reached again by "..".
    size_t maximumOpenFolders = 16;
};

// What a walk found at one path.
struct FolderSize {
    enum class Kind {
        missing,
        folder,
        file, // anything that is neither a folder nor a symbolic link
        link, // a symbolic link, measured as itself and never followed
    };

    Kind kind = Kind::missing;
    // Allocated bytes, as `du` counts them: files, links and the folders'
    // own blocks, the root's included; a file with several hard links once.
    int64_t bytes = 0;
    // Of `bytes`, the folders' own blocks, the root's included.
    int64_t folderBytes = 0;
    int64_t entries = 0; // entries met below the root
    // Folders (or entries) that could not be read, or changed while they
    // were walked: what they hold is missing from `bytes`.
    int64_t unreadable = 0;
    bool cancelled = false; // the walk stopped early; `bytes` is what it had
    // The latest access time of the regular files met, when asked for.
    std::optional<std::chrono::system_clock::time_point> latestAccess;

    bool exists() const { return kind != Kind::missing; }
    // What the files and links below take: nothing for a tree of empty
    // folders, though du counts their blocks.
    int64_t contentBytes() const { return bytes - folderBytes; }
    bool isPartial() const { return unreadable > 0 || cancelled; }
    bool operator==(const FolderSize&) const = default;
};

// The one walker that answers "how big is this folder": getdents64 on folders
// opened relative to their parent, the status of each entry taken relative
// to its open folder without following it. It never follows a symbolic link
// (a folder swapped for one between listing and opening is refused), never
// enters another mount, holds a bounded number of folders open however deep
// the tree (a folder closed on the way down is reopened as ".." of its child
// and must be the very folder it was), and asks whether to stop every 2,048
// entries. With a pool, subfolders are walked in tasks of the pool.
class FolderSizeWalker {
public:
    using Options = FolderSizeOptions;
    // Asked every `cancellationInterval` entries, from any thread of the
    // pool; answering true stops the walk with what it has.
    using IsCancelled = std::function<bool()>;
    static constexpr int64_t cancellationInterval = 2048;

    explicit FolderSizeWalker(Options options = Options(), MeasurementPool* pool = nullptr,
                              FileSystemCalls calls = FileSystemCalls::real());

    // The size of what lies at `path`: a folder with everything below it, a
    // file, or a link as itself. The last component is never followed.
    FolderSize measure(std::string_view path, const IsCancelled& isCancelled = {}) const;

    // One entry of a folder with its own size.
    struct Child {
        std::string name; // raw bytes
        FileStat stat;    // as listed
        FolderSize size;
    };
    struct Children {
        bool listed = false; // the folder was opened and read
        FileStat folder;
        std::vector<Child> children; // listing order; other mounts left out
        int64_t unreadable = 0;      // summed over the folder and its children
        bool cancelled = false;
    };
    // Lists the folder at `path` (never through a link) and measures each
    // entry in it, in parallel on the pool. A file with several hard links
    // counts once between them all, for the first child in listing order
    // that holds it (as `du -s` given the children in that order counts it),
    // whichever task meets it first: the children's sizes add up to the
    // folder's size without its own blocks, the same on every run.
    Children measureChildren(std::string_view path, const IsCancelled& isCancelled = {}) const;

private:
    Options options_;
    MeasurementPool* pool_;
    FileSystemCalls calls_;
};

} // namespace dustmere
