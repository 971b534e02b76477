#include "trash/TrashFolders.h"

#include "base/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace dustmere::trashfolders {
namespace {

constexpr std::string_view otherMountMessage = "It holds another mounted volume, which Dustmere leaves alone.";

std::optional<std::string> removeFolderContents(const TrashSystemCalls& calls, const OpenFolder& folder);

} // namespace

bool onSameMount(const FileStat& a, const FileStat& b) {
    if (a.device != b.device) {
        return false;
    }
    return !a.mountId || !b.mountId || *a.mountId == *b.mountId;
}

int openWithoutLinks(const TrashSystemCalls& calls, std::string_view absolutePath) {
    FileDescriptor current(calls.files.openDirectory(AT_FDCWD, "/"));
    if (!current) {
        return current.get();
    }
    const std::string normal = normalizePath(absolutePath);
    for (std::string_view component : pathComponents(normal)) {
        const std::string name(component);
        int next = calls.files.openDirectory(current.get(), name.c_str());
        if (next < 0) {
            return next;
        }
        current.reset(next);
    }
    return current.release();
}

std::optional<OpenFolder> openOwnedFolder(const TrashSystemCalls& calls, const OpenFolder& parent, const char* name,
                                          uint32_t userID, bool create) {
    if (create) {
        int made = calls.makeDirectory(parent.fd.get(), name, 0700);
        if (made < 0 && made != -EEXIST) {
            return std::nullopt;
        }
    }
    FileDescriptor fd(calls.files.openDirectory(parent.fd.get(), name));
    if (!fd) {
        return std::nullopt;
    }
    std::optional<FileStat> stat = calls.statOpen(fd.get());
    if (!stat || !stat->isDirectory || stat->uid != userID || !onSameMount(*stat, parent.stat)) {
        return std::nullopt;
    }
    return OpenFolder{std::move(fd), *stat};
}

int moveWithoutReplacing(const TrashSystemCalls& calls, int fromFd, const char* from, int toFd, const char* to) {
    std::optional<FileStat> source = calls.files.statAt(fromFd, from);
    if (!source) {
        return -ENOENT;
    }
    if (!source->isDirectory) {
        // A new link fails when the name is taken, so nothing is replaced.
        int linked = calls.link(fromFd, from, toFd, to);
        if (linked == 0) {
            calls.unlink(fromFd, from, 0);
            return 0;
        }
        if (linked == -EEXIST) {
            return linked;
        }
        int placeholder = calls.openFile(toFd, to, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0600);
        if (placeholder < 0) {
            return placeholder;
        }
        FileDescriptor closer(placeholder);
        int moved = calls.rename(fromFd, from, toFd, to, 0);
        if (moved < 0) {
            calls.unlink(toFd, to, 0);
        }
        return moved;
    }
    // A folder may only replace an empty folder, and this one is our own:
    // whatever someone puts into it meanwhile makes the move fail instead.
    int made = calls.makeDirectory(toFd, to, 0700);
    if (made < 0) {
        return made;
    }
    int moved = calls.rename(fromFd, from, toFd, to, 0);
    if (moved < 0) {
        calls.unlink(toFd, to, AT_REMOVEDIR);
    }
    return moved;
}

namespace {

std::optional<std::string> removeFolderContents(const TrashSystemCalls& calls, const OpenFolder& folder) {
    std::optional<std::vector<DirectoryEntry>> entries = readDirectoryEntries(calls.files, folder.fd.get());
    if (!entries) {
        return std::string("Its contents can't be read.");
    }
    std::optional<std::string> firstError;
    for (const DirectoryEntry& entry : *entries) {
        std::optional<std::string> error;
        // What the listing calls a file is unlinked at once; only folders
        // (and entries of unknown type) need a closer look.
        int unlinked = entry.type == DT_DIR || entry.type == DT_UNKNOWN ? -EISDIR
                                                                        : calls.unlink(folder.fd.get(), entry.name.c_str(), 0);
        if (unlinked == -EISDIR) {
            error = removeEntry(calls, folder, entry.name.c_str());
        } else if (unlinked < 0 && unlinked != -ENOENT) {
            error = systemErrorText(unlinked);
        }
        if (error && !firstError) {
            firstError = std::move(error);
        }
    }
    return firstError;
}

} // namespace

std::optional<std::string> removeEntry(const TrashSystemCalls& calls, const OpenFolder& parent, const char* name) {
    std::optional<FileStat> stat = calls.files.statAt(parent.fd.get(), name);
    if (!stat) {
        return std::string("It can't be read.");
    }
    if (!stat->isDirectory) {
        int removed = calls.unlink(parent.fd.get(), name, 0);
        return removed == 0 ? std::nullopt : std::optional<std::string>(systemErrorText(removed));
    }
    if (stat->isMountRoot || !onSameMount(*stat, parent.stat)) {
        return std::string(otherMountMessage);
    }
    FileDescriptor fd(calls.files.openDirectory(parent.fd.get(), name));
    if (!fd) {
        return systemErrorText(fd.get());
    }
    // Checked again on the open folder: it may have been swapped since.
    std::optional<FileStat> opened = calls.statOpen(fd.get());
    if (!opened || opened->isMountRoot || !onSameMount(*opened, parent.stat)) {
        return std::string(otherMountMessage);
    }
    OpenFolder folder{std::move(fd), *opened};
    if (std::optional<std::string> error = removeFolderContents(calls, folder)) {
        return error;
    }
    folder.fd.reset();
    int removed = calls.unlink(parent.fd.get(), name, AT_REMOVEDIR);
    return removed == 0 ? std::nullopt : std::optional<std::string>(systemErrorText(removed));
}

} // namespace dustmere::trashfolders
