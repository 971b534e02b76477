#pragma once

#include "files/DownloadsScanner.h"
#include "locations/UserFolders.h"

#include <string>
#include <vector>

namespace dustmere {

// One read of the user's Downloads folder: which folder it is, whether it
// could be listed, and its items. The folder is the one user-dirs.dirs names
// (a link to it followed once, so that the items are listed and later moved
// by the folder's own path); one that user-dirs.dirs turns off, or that
// resolves to "/" or to a folder holding the home, is never listed.
struct DownloadsFolder {
    enum class State {
        listed,    // the items, possibly none
        missing,   // nothing is there (or no folder)
        denied,    // it is there but may not be read
        turnedOff, // the user's folders name none
    };

    State state = State::missing;
    std::string folder; // as the user knows it (before links are resolved)
    std::vector<DownloadEntry> entries;

    static DownloadsFolder read(const UserFolders& folders, const DownloadsScanner::IsCancelled& isCancelled,
                                const DownloadsScanner::FolderSize& folderSize,
                                const DownloadsScanner& scanner = DownloadsScanner());
};

} // namespace dustmere
