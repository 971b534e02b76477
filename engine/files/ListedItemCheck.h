#pragma once

#include "base/IsoDate.h"
#include "sys/FileSystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace dustmere {

// The last look at an item a screen listed, just before it is moved: what
// stands at its path now, read through its folders opened one at a time from
// the listed folder down, none of them through a link, compared with what
// the list showed. A folder swapped for a link since the listing, an item of
// another kind (a link, a folder, a file) or another item in its place, and
// a modification date a second or more away either way all count as changed;
// an item that is gone, or can no longer be read, is missing. Each screen
// says these in its own words.
struct ListedItemCheck {
    enum class Kind {
        file,   // a regular file
        folder, // a folder or package, moved as one item
        link,   // a symbolic link, moved as itself
    };
    enum class Result { same, changed, missing };

    struct Listed {
        Kind kind = Kind::file;
        std::optional<TimePoint> modified;
        // The item's device and inode when listed, when the screen keeps them.
        std::optional<std::pair<uint64_t, uint64_t>> deviceAndInode;
    };

    // `root` is the folder the list was made of (or the one file listed).
    static Result check(const std::string& root, const std::string& path, const Listed& listed,
                        const FileSystemCalls& calls = FileSystemCalls::real());
};

} // namespace dustmere
