#pragma once

#include "files/DownloadEntry.h"
#include "files/FileMetadata.h"
#include "sys/FileSystemCalls.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Lists the top level of one folder (the user's Downloads) as DownloadEntry
// values: hidden items and downloads still in progress left out, a folder
// sized by the caller's walk, anything else (a link included) by its own
// allocated bytes, each with where it came from. Keeps no state and never
// writes to the disk; blocks while it reads, so it runs off the main thread.
class DownloadsScanner {
public:
    // Extensions of downloads still being written, compared in lower case.
    static constexpr std::array<std::string_view, 5> partialExtensions{"download", "crdownload", "part", "partial",
                                                                       "opdownload"};

    using IsCancelled = std::function<bool()>;
    using FolderSize = std::function<int64_t(const std::string& path)>;

    struct Listing {
        std::vector<DownloadEntry> entries; // in the folder's listing order
        bool listed = false;                // false: the folder could not be opened or read
    };

    explicit DownloadsScanner(FileMetadata metadata = FileMetadata(),
                              FileSystemCalls calls = FileSystemCalls::real());

    // The items of `folder` (never opened through a link), in listing order.
    // `isCancelled` is asked before each item: a yes gives what was gathered.
    // An item whose status cannot be read is left out.
    Listing scan(const std::string& folder, const IsCancelled& isCancelled, const FolderSize& folderSize) const;

    // Never listed: names beginning with a dot, and in-progress downloads.
    static bool isListed(std::string_view name);

private:
    FileMetadata metadata_;
    FileSystemCalls calls_;
};

} // namespace dustmere
