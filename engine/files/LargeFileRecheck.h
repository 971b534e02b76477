#pragma once

#include "files/LargeFileItem.h"
#include "sys/FileSystemCalls.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dustmere {

// What the Large & Old Files list showed of each file, compared with the disk
// just before the file is moved to the Trash, so that only what the user saw
// is moved. The file is read through its folders opened one at a time from
// the scanned folder down, none of them through a link: a folder swapped for
// a link since the scan, or a file replaced by a link or a folder (a package
// by a file), counts as changed, and so does a modification date that moved
// by a second or more either way. A file that is gone, or that can no longer
// be read (its folder became unreadable), no longer exists as listed.
//
// Copies share one record, so a check is cheap to hand to a batch run; it
// may be called on any thread.
class LargeFileRecheck {
public:
    static constexpr std::string_view missingReason = "it no longer exists";
    static constexpr std::string_view changedReason = "it changed since the list was made";

    // `scanRoot` is the folder the items were found in (or the one file
    // scanned). When two items share a path, the first one's record is kept.
    LargeFileRecheck(std::string scanRoot, std::span<const LargeFileItem> items,
                     FileSystemCalls calls = FileSystemCalls::real());

    // Why the item at `path` must stay where it is; nothing for a path that
    // was not listed, and for a listed one that is as it was.
    std::optional<std::string> reason(std::string_view path) const;

private:
    struct Listed {
        bool isFolder = false; // a package, moved as one item
        std::optional<TimePoint> modified;
    };
    struct Record {
        std::string root;
        std::map<std::string, Listed, std::less<>> items;
        FileSystemCalls calls;
    };

    static std::optional<std::string_view> check(const Record& record, const std::string& path, const Listed& listed);

    std::shared_ptr<const Record> record_;
};

} // namespace dustmere
