#include "files/ListedItemCheck.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>

namespace dustmere {
namespace {

// A link where a folder stood means the path leads elsewhere now; any other
// failure to open a folder (gone, unreadable) means the item can't be read.
ListedItemCheck::Result openFailure(int negativeErrno) {
    return negativeErrno == -ELOOP || negativeErrno == -ENOTDIR ? ListedItemCheck::Result::changed
                                                                : ListedItemCheck::Result::missing;
}

// At least a second apart, for any two time points (their difference may not
// fit in one).
bool secondOrMoreApart(TimePoint a, TimePoint b) {
    __int128 difference = static_cast<__int128>(a.time_since_epoch().count()) - b.time_since_epoch().count();
    if (difference < 0) {
        difference = -difference;
    }
    return difference >= std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(1)).count();
}

bool isOfKind(const FileStat& status, ListedItemCheck::Kind kind) {
    switch (kind) {
    case ListedItemCheck::Kind::file: return status.isRegularFile();
    case ListedItemCheck::Kind::folder: return status.isDirectory && !status.isSymlink;
    case ListedItemCheck::Kind::link: return status.isSymlink;
    }
    return false;
}

} // namespace

ListedItemCheck::Result ListedItemCheck::check(const std::string& rootPath, const std::string& itemPath,
                                               const Listed& listed, const FileSystemCalls& calls) {
    const std::string root = normalizePath(rootPath);
    const std::string path = normalizePath(itemPath);
    // The listed folder is opened as the listing opened it; below it no
    // folder may be a link. The one file of a listing of a file is read as
    // the listing read it.
    std::optional<FileStat> status;
    if (!isStrictlyInside(path, root)) {
        status = calls.statAt(AT_FDCWD, path.c_str());
    } else {
        FileDescriptor top(calls.openDirectory(AT_FDCWD, root.c_str()));
        if (!top) {
            return openFailure(top.release());
        }
        const std::string parent = parentPath(path);
        FileDescriptor folder;
        if (parent != root) {
            const std::string below = parent.substr(root == "/" ? 1 : root.size() + 1);
            folder.reset(calls.openDirectory(top.get(), below.c_str()));
            if (!folder) {
                return openFailure(folder.release());
            }
        }
        const std::string name(lastPathComponent(path));
        status = calls.statAt(folder ? folder.get() : top.get(), name.c_str());
    }
    if (!status) {
        return Result::missing;
    }
    if (!isOfKind(*status, listed.kind)) {
        return Result::changed;
    }
    if (listed.deviceAndInode && *listed.deviceAndInode != std::pair(status->device, status->inode)) {
        return Result::changed;
    }
    if (!listed.modified) {
        return Result::same;
    }
    if (!status->hasModified) {
        return Result::missing;
    }
    return secondOrMoreApart(status->modified, *listed.modified) ? Result::changed : Result::same;
}

} // namespace dustmere
