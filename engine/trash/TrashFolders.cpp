/*
 * Opens, moves, removes and measures entries relative to open folders, so that each step acts on
 * the folder that was checked and not on whatever its path now names. openOwnedFolder and
 * openWithoutLinks supply such folders with their checks. removeEntry and measureEntry settle
 * single entries themselves and hand folders to FolderTreeWalk, steering it with two callbacks:
 * visit decides whether an entry is finished or must be entered, and leave runs on the way out of
 * a folder.
 */
#include "trash/TrashFolders.h"

#include "base/Paths.h"
#include "trash/FolderTreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace dustmere::trashfolders {
namespace {

std::optional<std::string> errorUnlessGone(int result) {
    // An entry that is already gone counts as removed, since the aim is reached whoever deleted
    // it.
    return result == 0 || result == -ENOENT ? std::nullopt : std::optional<std::string>(systemErrorText(result));
}

} // namespace

bool onSameMount(const FileStat& a, const FileStat& b) {
    if (a.device != b.device) {
        return false;
    }
    // A bind mount has the same device number as its source, so the mount IDs decide where both
    // are known. If either is missing, the equal device has to do.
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
        // Each name is opened inside the folder before it. For /mnt/usb a link is therefore
        // refused at mnt as well as at usb, whereas opening the path in one go would guard only
        // its last part.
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
        // A folder that already exists is fine here, because it must pass the same owner and mount
        // checks below as a new one.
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
            // The old name goes only once the new one stands, so the file has a name at every
            // moment.
            calls.unlink(fromFd, from, 0);
            return 0;
        }
        // A taken name ends the move. Other errors, such as a file system without hard links, lead
        // on to the placeholder.
        if (linked == -EEXIST) {
            return linked;
        }
        // O_EXCL makes this fail when the name is taken, so the rename below replaces a file
        // created here.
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
        // AT_REMOVEDIR deletes only an empty folder, so anything put into the placeholder
        // meanwhile stays.
        calls.unlink(toFd, to, AT_REMOVEDIR);
    }
    return moved;
}

std::optional<std::string> removeEntry(const TrashSystemCalls& calls, const OpenFolder& parent, const char* name,
                                       uint32_t userID) {
    std::optional<FileStat> stat = calls.files.statAt(parent.fd.get(), name);
    if (!stat) {
        return std::string("It can't be read.");
    }
    if (!stat->isDirectory) {
        return errorUnlessGone(calls.unlink(parent.fd.get(), name, 0));
    }
    auto visit = [&calls](const OpenFolder& folder, const DirectoryEntry& entry) -> FolderTreeWalk::Step {
        // What the listing calls a file is unlinked at once; only folders
        // (and entries of unknown type) need a closer look.
        if (entry.type != DT_DIR && entry.type != DT_UNKNOWN) {
            int unlinked = calls.unlink(folder.fd.get(), entry.name.c_str(), 0);
            // EISDIR means that the entry is a folder after all, whatever the listing said; it
            // then takes the path for folders below.
            if (unlinked != -EISDIR) {
                return FolderTreeWalk::Step::done(errorUnlessGone(unlinked));
            }
        }
        std::optional<FileStat> stat = calls.files.statAt(folder.fd.get(), entry.name.c_str());
        if (!stat) {
            return FolderTreeWalk::Step::done(std::string("It can't be read."));
        }
        if (!stat->isDirectory) {
            return FolderTreeWalk::Step::done(errorUnlessGone(calls.unlink(folder.fd.get(), entry.name.c_str(), 0)));
        }
        return FolderTreeWalk::Step::into(*stat);
    };
    auto leave = [&calls](const OpenFolder& below, const std::string& folder, bool complete) {
        // A folder is removed after its contents, and only if all of them went. Trying it
        // otherwise would fail as not empty and hide the real reason.
        return complete ? errorUnlessGone(calls.unlink(below.fd.get(), folder.c_str(), AT_REMOVEDIR)) : std::nullopt;
    };
    FolderTreeWalk walk(calls, {.userID = userID, .makeOwnFoldersWritable = true}, visit, leave);
    return walk.walk(parent, name, *stat);
}

int64_t measureEntry(const TrashSystemCalls& calls, const std::string& path) {
    const std::string item = normalizePath(path);
    if (item == "/") {
        return 0;
    }
    FileDescriptor parentFd(calls.files.openDirectory(AT_FDCWD, parentPath(item).c_str()));
    std::optional<FileStat> parentStat = parentFd ? calls.statOpen(parentFd.get()) : std::nullopt;
    const std::string name(lastPathComponent(item));
    std::optional<FileStat> stat = parentFd ? calls.files.statAt(parentFd.get(), name.c_str()) : std::nullopt;
    if (!parentStat || !stat) {
        return 0;
    }
    // Something mounted on the item belongs to another file system, and removing the item would
    // not free that space.
    if (stat->isMountRoot || !onSameMount(*stat, *parentStat)) {
        return 0;
    }
    // A link counts as the link itself, whatever it points to.
    int64_t total = stat->allocated;
    if (!stat->isDirectory) {
        return total;
    }
    std::set<std::pair<uint64_t, uint64_t>> hardLinksSeen;
    auto visit = [&](const OpenFolder& folder, const DirectoryEntry& entry) -> FolderTreeWalk::Step {
        std::optional<FileStat> child = calls.files.statAt(folder.fd.get(), entry.name.c_str());
        if (!child || child->isMountRoot || !onSameMount(*child, folder.stat)) {
            return FolderTreeWalk::Step::done();
        }
        if (child->isDirectory) {
            total += child->allocated;
            return FolderTreeWalk::Step::into(*child);
        }
        // Files with one link skip the set, which keeps it small. A file with three names in the
        // tree adds its bytes at the first and nothing at the other two; the device is part of the
        // key because inode numbers are unique only within one file system.
        if (child->linkCount < 2 || hardLinksSeen.emplace(child->device, child->inode).second) {
            total += child->allocated;
        }
        return FolderTreeWalk::Step::done();
    };
    // Measuring has nothing to do on the way out, as a folder's own bytes were added when it was
    // entered.
    auto leave = [](const OpenFolder&, const std::string&, bool) { return std::optional<std::string>(); };
    // What cannot be read counts as nothing; the measure is what could be seen.
    FolderTreeWalk(calls, {}, visit, leave).walk(OpenFolder{std::move(parentFd), *parentStat}, name, *stat);
    return total;
}

} // namespace dustmere::trashfolders
