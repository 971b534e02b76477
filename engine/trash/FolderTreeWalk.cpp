/*
 * Walks a folder tree depth first on a stack of frames, handing each entry to the visitor and each
 * finished folder to the leave callback. A folder is entered only after its status has been
 * checked both as listed and as opened, and its entries are read in full at that point. Failures
 * do not end the walk: the first is remembered, and the folders above are marked incomplete. The
 * exception is a folder that cannot be found again on the way up, which ends it at once.
 */
#include "trash/FolderTreeWalk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace dustmere::trashfolders {

// A folder opened and listed, or why it could not be.
struct FolderTreeWalk::Entered {
    // Empty exactly when entering failed; `error` then holds the reason.
    std::optional<OpenFolder> folder;
    std::vector<DirectoryEntry> entries;
    std::string error;

    static Entered failed(std::string error) { return {std::nullopt, {}, std::move(error)}; }
};

namespace {

// One folder on the walk's stack.
struct Frame {
    std::string name; // its name inside the folder below it on the stack
    OpenFolder folder; // its descriptor is closed when the cap needed room
    std::vector<DirectoryEntry> entries;
    // Index of the next entry to visit, which lets the walk resume here after a child folder has
    // been finished.
    size_t next = 0;
    bool complete = true; // nothing inside failed
};

} // namespace

bool isSameEntry(const FileStat& a, const FileStat& b) { return a.device == b.device && a.inode == b.inode; }

FolderTreeWalk::FolderTreeWalk(const TrashSystemCalls& calls, Options options, VisitEntry visit, LeaveFolder leave)
    : calls_(calls), options_(options), visit_(std::move(visit)), leave_(std::move(leave)) {
    // With a cap of 0 the walk would close the folder it had just pushed and then hand the visitor
    // a closed descriptor.
    options_.maximumOpenFolders = std::max<size_t>(options_.maximumOpenFolders, 1);
}

// True when even one of the owner's three bits is missing: 0500 qualifies, 0700 does not.
bool FolderTreeWalk::isOwnFolderLackingAccess(const FileStat& stat) const {
    return options_.makeOwnFoldersWritable && stat.isDirectory && stat.uid == options_.userID &&
           (stat.mode & S_IRWXU) != S_IRWXU;
}

int FolderTreeWalk::openGrantingAccess(const OpenFolder& parent, const std::string& name,
                                       const FileStat& listed) const {
    int fd = calls_.files.openDirectory(parent.fd.get(), name.c_str());
    // Only a refused permission on the user's own folder is worth a second try; any other result,
    // success included, goes back as it is.
    if (fd != -EACCES || !isOwnFolderLackingAccess(listed)) {
        return fd;
    }
    // A folder of the user's that not even its owner may read: the permission
    // is given to the inode just checked, never to whatever has the name now.
    FileDescriptor handle(calls_.openFile(parent.fd.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW, 0));
    // O_PATH needs no read permission on the folder itself, so even a folder of mode 0000 can be
    // held and examined here.
    std::optional<FileStat> stat = handle ? calls_.statOpen(handle.get()) : std::nullopt;
    if (!stat || !isSameEntry(*stat, listed) || stat->isMountRoot || !onSameMount(*stat, parent.stat) ||
        !isOwnFolderLackingAccess(*stat)) {
        // The first attempt's -EACCES is reported, since nothing has been changed.
        return fd;
    }
    // The other bits stay as they were: 0055 becomes 0755, and a sticky or set-group-ID bit
    // survives.
    if (int changed = calls_.changeMode(handle.get(), (stat->mode & 07777) | S_IRWXU); changed < 0) {
        return changed;
    }
    // An O_PATH descriptor cannot list entries, so the folder is opened afresh as "." of itself,
    // which cannot lead to a different inode.
    return calls_.files.openDirectory(handle.get(), ".");
}

FolderTreeWalk::Entered FolderTreeWalk::enter(const OpenFolder& parent, const std::string& name,
                                              const FileStat& listed) const {
    if (listed.isMountRoot || !onSameMount(listed, parent.stat)) {
        return Entered::failed(std::string(otherMountMessage));
    }
    FileDescriptor fd(openGrantingAccess(parent, name, listed));
    if (!fd) {
        // A failed open leaves its negative errno in the descriptor object, which is where the
        // text comes from.
        return Entered::failed(systemErrorText(fd.get()));
    }
    // Checked again once open: something may have been mounted over it, or
    // it may have been swapped for another folder, since it was listed.
    std::optional<FileStat> opened = calls_.statOpen(fd.get());
    if (!opened || !opened->isDirectory) {
        return Entered::failed(std::string(changedMessage));
    }
    if (opened->isMountRoot || !onSameMount(*opened, parent.stat)) {
        return Entered::failed(std::string(otherMountMessage));
    }
    if (!isSameEntry(*opened, listed)) {
        return Entered::failed(std::string(changedMessage));
    }
    // A folder of mode 0500 opens without trouble, yet nothing inside it could be removed, so the
    // write bit is added here too.
    if (isOwnFolderLackingAccess(*opened)) {
        const mode_t mode = (opened->mode & 07777) | S_IRWXU;
        if (int changed = calls_.changeMode(fd.get(), mode); changed < 0) {
            return Entered::failed(systemErrorText(changed));
        }
        // The kept status follows the change, with the file type bits above 07777 untouched.
        opened->mode = (opened->mode & ~07777u) | mode;
    }
    std::optional<std::vector<DirectoryEntry>> entries = readDirectoryEntries(calls_.files, fd.get());
    if (!entries) {
        return Entered::failed(std::string(unreadableMessage));
    }
    return {OpenFolder{std::move(fd), *opened}, std::move(*entries), {}};
}

std::optional<std::string> FolderTreeWalk::walk(const OpenFolder& parent, const std::string& name,
                                                const FileStat& listed) const {
    Entered first = enter(parent, name, listed);
    if (!first.folder) {
        return first.error;
    }
    std::vector<Frame> stack;
    stack.push_back({name, std::move(*first.folder), std::move(first.entries)});
    // With a cap of 2, pushing a third frame closes frame 0 and moves this to 1. The top frame is
    // open whenever the loop starts a round.
    size_t firstOpen = 0; // the frames from here to the top hold open descriptors
    std::optional<std::string> firstError;
    auto note = [&](std::string error) {
        if (!firstError) {
            firstError = std::move(error);
        }
    };

    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.entries.size()) {
            const DirectoryEntry& entry = top.entries[top.next++];
            Step step = visit_(top.folder, entry);
            if (step.error) {
                note(std::move(*step.error));
                top.complete = false;
            } else if (step.enter) {
                std::string childName = entry.name;
                Entered child = enter(top.folder, childName, *step.enter);
                if (!child.folder) {
                    note(std::move(child.error));
                    top.complete = false;
                    // The child never got a frame, so the leave callback is not called for it.
                    continue;
                }
                // May move the frames in memory, after which `top` and `entry` must not be used;
                // the name was copied beforehand for the new frame to own.
                stack.push_back({std::move(childName), std::move(*child.folder), std::move(child.entries)});
                if (stack.size() - firstOpen > options_.maximumOpenFolders) {
                    stack[firstOpen++].folder.fd.reset();
                }
            }
            continue;
        }

        // Every entry of the top folder has been dealt with: leave it.
        Frame done = std::move(stack.back());
        stack.pop_back();
        const OpenFolder* below = &parent;
        if (!stack.empty()) {
            Frame& frame = stack.back();
            // Only closed frames are left. With a cap of 1 and two frames, firstOpen is 1; after
            // the pop the size is 1 as well, so the parent has to be reopened through the child's
            // "..".
            if (firstOpen >= stack.size()) {
                FileDescriptor again(calls_.files.openDirectory(done.folder.fd.get(), ".."));
                std::optional<FileStat> stat = again ? calls_.statOpen(again.get()) : std::nullopt;
                if (!stat || !isSameEntry(*stat, frame.folder.stat) || !onSameMount(*stat, frame.folder.stat)) {
                    note(std::string(changedMessage));
                    // Without a verified parent no further folder can be left properly, so the
                    // leave callback runs neither for this one nor for those above it.
                    return firstError;
                }
                frame.folder.fd = std::move(again);
                firstOpen = stack.size() - 1;
            }
            below = &frame.folder;
        }
        // Not earlier, because ".." above is reached through this descriptor.
        done.folder.fd.reset();
        std::optional<std::string> error = leave_(*below, done.name, done.complete);
        if (error) {
            note(std::move(*error));
        }
        // Passed up one level at a time, so one failure deep down makes every folder above it
        // incomplete by the time it is left.
        if (!stack.empty() && (error || !done.complete)) {
            stack.back().complete = false;
        }
    }
    return firstError;
}

} // namespace dustmere::trashfolders
