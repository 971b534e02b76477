/*
 * Moves an item into the Trash by writing its info file first and then renaming the item into
 * files/, and can rename it back. The home Trash serves items on its own mount; others go to a
 * Trash at the top of their volume, and nothing is copied between volumes here. The item is
 * addressed through its opened parent folder, so the check and the rename act in the same place.
 * The exclusively created info file reserves a name, and each failure after that point removes it
 * again.
 */
#include "trash/FreedesktopTrash.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "sys/ItemFolder.h"
#include "trash/ItemFingerprint.h"
#include "trash/SweepRestorer.h"
#include "trash/TrashFolders.h"
#include "trash/TrashInfo.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dustmere {
namespace {

using trashfolders::OpenFolder;

constexpr int maximumNameAttempts = 10000;
constexpr size_t maximumNameBytes = 255;
constexpr std::string_view infoSuffix = ".trashinfo";

// A Trash folder opened for one move, with its files/ and info/ folders.
struct OpenTrash {
    std::string path;
    std::string topDirectory; // empty for the home Trash
    OpenFolder files;
    OpenFolder info;
};

// The n-th name to try: "report.pdf", "report.2.pdf", "report.3.pdf", …,
// shortened (at a character boundary) so that the info file's name fits.
std::string candidateName(std::string_view name, int n) {
    // The number goes before the last extension only: "archive.tar.gz" becomes "archive.tar.2.gz".
    // A name with no dot, or only a leading one, is all stem, so ".bashrc" becomes ".bashrc.2".
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) {
        dot = name.size();
    }
    std::string stem(name.substr(0, dot));
    std::string tail;
    if (n > 1) {
        tail.push_back('.');
        tail.append(std::to_string(n));
    }
    tail.append(name.substr(dot));
    // 255 - 10 leaves 245 bytes. A 251-byte stem with ".pdf" is cut to 241 bytes on the first try
    // and to 239 with ".2.pdf".
    const size_t room = maximumNameBytes - infoSuffix.size();
    if (stem.size() + tail.size() > room) {
        // The stem gives way first, but at least one byte of it stays; when the extension alone
        // fills the room, the tail is shortened as well.
        size_t keep = tail.size() < room ? room - tail.size() : 1;
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) {
            --keep; // do not cut a UTF-8 sequence in two
        }
        stem.resize(std::min(keep, stem.size()));
        if (stem.size() + tail.size() > room) {
            tail.resize(room - stem.size());
        }
    }
    return stem + tail;
}

// A write may take only part of the text, so the rest is offered again until none is left. On
// failure errno is still that of the write, and the caller relies on it.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Creates the missing folders of an absolute path with mode 0700, as the
// XDG rules ask for the user's data folders.
void createFolders(const TrashSystemCalls& calls, const std::string& path) {
    std::string prefix;
    for (std::string_view component : pathComponents(path)) {
        prefix += '/';
        prefix += component;
        // The result is ignored on purpose: most parents exist already and give -EEXIST, and a
        // real failure shows when the caller opens the full path.
        calls.makeDirectory(AT_FDCWD, prefix.c_str(), 0700);
    }
}

std::optional<OpenTrash> withFolders(const TrashSystemCalls& calls, OpenFolder trash, std::string path,
                                     std::string topDirectory, uint32_t userID) {
    // Both folders or nothing: with only one of them, an item and its info file could not be kept
    // as a pair. Descriptors already opened are closed on return.
    std::optional<OpenFolder> files = trashfolders::openOwnedFolder(calls, trash, "files", userID, true);
    std::optional<OpenFolder> info = trashfolders::openOwnedFolder(calls, trash, "info", userID, true);
    if (!files || !info) {
        return std::nullopt;
    }
    return OpenTrash{std::move(path), std::move(topDirectory), std::move(*files), std::move(*info)};
}

std::optional<OpenTrash> openHomeTrash(const FreedesktopTrash::Environment& env) {
    const std::string path = normalizePath(env.homeTrash);
    // The data folder may be reached through links the user set up; the
    // Trash folder itself must be a real folder of the user's.
    FileDescriptor fd(env.calls.files.openDirectory(AT_FDCWD, path.c_str()));
    // Only a missing Trash is created. Any other error, such as a refused permission, leaves the
    // descriptor invalid and ends in no Trash below.
    if (fd.get() == -ENOENT) {
        createFolders(env.calls, path);
        fd.reset(env.calls.files.openDirectory(AT_FDCWD, path.c_str()));
    }
    std::optional<FileStat> stat = fd ? env.calls.statOpen(fd.get()) : std::nullopt;
    if (!stat || !stat->isDirectory || stat->uid != env.userID) {
        return std::nullopt;
    }
    return withFolders(env.calls, OpenFolder{std::move(fd), *stat}, path, {}, env.userID);
}

std::optional<OpenTrash> openVolumeTrash(const FreedesktopTrash::Environment& env, const std::string& top) {
    // Everything below is opened relative to this descriptor, so the whole search stays on the
    // volume found here.
    FileDescriptor topFd(trashfolders::openWithoutLinks(env.calls, top));
    std::optional<FileStat> topStat = topFd ? env.calls.statOpen(topFd.get()) : std::nullopt;
    if (!topStat) {
        return std::nullopt;
    }
    OpenFolder topFolder{std::move(topFd), *topStat};
    // For user 1000 on /mnt/usb the candidates are /mnt/usb/.Trash/1000 and then
    // /mnt/usb/.Trash-1000.
    const std::string uid = std::to_string(env.userID);

    // $topdir/.Trash/$uid, when .Trash is a real, sticky folder of the volume.
    if (std::optional<FileStat> shared = env.calls.files.statAt(topFolder.fd.get(), ".Trash");
        shared && shared->isDirectory && (shared->mode & S_ISVTX) && trashfolders::onSameMount(*shared, *topStat)) {
        FileDescriptor sharedFd(env.calls.files.openDirectory(topFolder.fd.get(), ".Trash"));
        std::optional<FileStat> opened = sharedFd ? env.calls.statOpen(sharedFd.get()) : std::nullopt;
        // Repeated on the opened folder, since the name could have come to mean another folder
        // after the first look. The sticky bit matters because it keeps users from renaming or
        // removing each other's entries in a shared folder.
        if (opened && (opened->mode & S_ISVTX) && trashfolders::onSameMount(*opened, *topStat)) {
            OpenFolder sharedFolder{std::move(sharedFd), *opened};
            if (auto mine = trashfolders::openOwnedFolder(env.calls, sharedFolder, uid.c_str(), env.userID, true)) {
                if (auto trash = withFolders(env.calls, std::move(*mine), appendingPathComponent(top, ".Trash/" + uid),
                                             top, env.userID)) {
                    // A failure at any step of the shared folder falls through to the private one
                    // instead of giving up.
                    return trash;
                }
            }
        }
    }
    // Else $topdir/.Trash-$uid, a folder of the user's own.
    const std::string name = ".Trash-" + uid;
    if (auto mine = trashfolders::openOwnedFolder(env.calls, topFolder, name.c_str(), env.userID, true)) {
        return withFolders(env.calls, std::move(*mine), appendingPathComponent(top, name), top, env.userID);
    }
    return std::nullopt;
}

// Whether the item lies on the mount of the home Trash. Without a mount
// table, the devices decide.
bool onHomeTrashMount(const FreedesktopTrash::Environment& env, const std::vector<MountEntry>& mounts,
                      const std::string& realItemPath, const FileStat& item) {
    // Links are resolved because mount points are compared with real paths, and the item's path
    // arrives with its parents resolved too.
    const std::string homeTrash = resolvingSymlinks(env.homeTrash);
    std::optional<MountEntry> itemMount = MountTable::containing(mounts, realItemPath);
    std::optional<MountEntry> homeMount = MountTable::containing(mounts, homeTrash);
    if (itemMount && homeMount) {
        // Mount IDs are compared rather than devices: two bind mounts of one file system share a
        // device, yet a rename between them fails with EXDEV.
        return itemMount->mountId == homeMount->mountId;
    }
    std::string existing = homeTrash;
    std::optional<FileStat> home = env.calls.files.lstat(existing);
    // The home Trash may not exist yet, so its nearest existing ancestor stands in: without
    // ~/.local/share/Trash, the device of ~/.local/share is compared. The climb ends at "/" at the
    // latest.
    while (!home && existing != "/") {
        existing = parentPath(existing);
        home = env.calls.files.lstat(existing);
    }
    return home && home->device == item.device;
}

std::string systemError(int negativeErrno) {
    return negativeErrno == -EXDEV ? std::string(FreedesktopTrash::otherVolumeMessage) : systemErrorText(negativeErrno);
}

} // namespace

// The mount table reader and the clock are stored as functions and called during each move, so a
// volume mounted later is still seen.
FreedesktopTrash::FreedesktopTrash()
    : env_{defaultHomeTrash(), static_cast<uint32_t>(::getuid()), MountTable::read, TrashSystemCalls::real(),
           [] { return std::chrono::system_clock::now(); }} {}

FreedesktopTrash::FreedesktopTrash(Environment environment) : env_(std::move(environment)) {}

std::string FreedesktopTrash::defaultHomeTrash() { return appendingPathComponent(dataHomeDirectory(), "Trash"); }

TrashMoveResult FreedesktopTrash::moveToTrash(const std::string& path,
                                              const std::optional<ItemIdentity>& expected) const {
    const std::string item = normalizePath(path);
    // The root has no parent folder to be renamed out of.
    if (item == "/") {
        return TrashMoveResult::failed(std::string(noTrashMessage));
    }
    // Everything from here on is relative to the folder opened now, so that
    // the item checked is the item moved, however long its path.
    std::optional<ItemFolder> folder = ItemFolder::open(item);
    std::optional<FileStat> stat =
        folder ? env_.calls.files.statAt(folder->fd(), folder->name().c_str()) : std::nullopt;
    // An item that was expected but whose folder cannot be opened is refused, not merely failed.
    // Without a recorded identity, the same situation ends in the plain failure further down.
    if (expected) {
        std::optional<std::string_view> mismatch =
            folder ? expected->mismatch(*folder, stat) : std::optional(ItemFingerprint::missingReason);
        if (mismatch) {
            return TrashMoveResult::refusedWith(std::string(*mismatch));
        }
    }
    if (!stat) {
        return TrashMoveResult::failed(std::string(missingMessage));
    }

    const std::vector<MountEntry> mounts = env_.mounts ? env_.mounts() : std::vector<MountEntry>{};
    // Where the item really is: its parent folders may be links (a volume
    // reached through a linked folder), while the item itself is never followed.
    const std::string real = resolvingParentSymlinks(item);
    std::optional<OpenTrash> trash;
    if (onHomeTrashMount(env_, mounts, real, *stat)) {
        trash = openHomeTrash(env_);
    } else {
        std::optional<MountEntry> mount = MountTable::containing(mounts, real);
        if (!mount) {
            return TrashMoveResult::failed(std::string(noTrashMessage));
        }
        // The top folder of a volume cannot be moved into a Trash that lies inside it.
        if (!isStrictlyInside(real, mount->mountPoint)) {
            return TrashMoveResult::failed(std::string(mountPointMessage));
        }
        trash = openVolumeTrash(env_, mount->mountPoint);
    }
    if (!trash) {
        return TrashMoveResult::failed(std::string(noTrashMessage));
    }
    // Parts of one mount can have different devices, as Btrfs subvolumes do. Found here, this
    // fails before an info file is written; for the home Trash it is left to the rename to report.
    if (!trash->topDirectory.empty() && trash->files.stat.device != stat->device) {
        return TrashMoveResult::failed(std::string(otherVolumeMessage));
    }

    TrashInfo info;
    if (trash->topDirectory.empty()) {
        // The home Trash records the absolute path as the caller gave it, normalized but with its
        // links unresolved.
        info.path = item;
    } else {
        // Relative to the volume's top folder, which strictly holds it.
        info.path = real.substr(trash->topDirectory == "/" ? 1 : trash->topDirectory.size() + 1);
    }
    // Taken once, before the attempts, so that the text is the same whichever name is used in the
    // end.
    info.deletionDate = TrashInfo::localDate(env_.now());
    const std::string text = info.text();
    const std::string original(lastPathComponent(item));

    for (int attempt = 1; attempt <= maximumNameAttempts; ++attempt) {
        const std::string name = candidateName(original, attempt);
        const std::string infoName = name + std::string(infoSuffix);
        // The info file reserves the name: created only when nobody has it.
        int infoFd = env_.calls.openFile(trash->info.fd.get(), infoName.c_str(),
                                         O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0600);
        if (infoFd == -EEXIST) {
            continue;
        }
        if (infoFd < 0) {
            // Unlike a taken name, an error such as a full disk is not cured by another name, so
            // the search ends.
            return TrashMoveResult::failed(systemErrorText(infoFd));
        }
        // Has to run on every way out after this point except a completed move; otherwise the
        // Trash would list an item it does not hold and the name would stay taken.
        auto dropInfo = [&] { env_.calls.unlink(trash->info.fd.get(), infoName.c_str(), 0); };
        {
            // The inner block closes the info file before the item is moved.
            FileDescriptor infoFile(infoFd);
            if (!writeAll(infoFile.get(), text)) {
                // Saved first, because closing and unlinking may both change errno.
                int error = -errno;
                infoFile.reset();
                dropInfo();
                return TrashMoveResult::failed(systemErrorText(error));
            }
        }
        if (env_.calls.files.statAt(trash->files.fd.get(), name.c_str())) {
            dropInfo(); // a leftover without an info file: leave it, take the next name
            continue;
        }
        const char* itemName = folder->name().c_str();
        // The look at files/ above cannot rule out that something takes the name in between;
        // RENAME_NOREPLACE makes the kernel refuse in that case, and the loop goes on to the next
        // name.
        int moved = env_.calls.rename(folder->fd(), itemName, trash->files.fd.get(), name.c_str(), RENAME_NOREPLACE);
        // A file system that does not support the flag answers EINVAL, so the move is tried
        // without it by other means.
        if (moved == -EINVAL) {
            moved = trashfolders::moveWithoutReplacing(env_.calls, folder->fd(), itemName, trash->files.fd.get(),
                                                       name.c_str());
        }
        if (moved == -EEXIST) {
            dropInfo();
            continue;
        }
        if (moved < 0) {
            dropInfo();
            return TrashMoveResult::failed(systemError(moved));
        }
        // The location carries the name really used, such as "files/report.2.pdf". The folder's
        // identity goes along so that a later putBack can tell whether the same folder is still
        // there.
        return TrashMoveResult::movedTo(appendingPathComponent(trash->path, "files/" + name),
                                        ItemIdentity::folderOf(folder->stat()));
    }
    // Reached only when all 10000 names were taken.
    return TrashMoveResult::failed(std::string(nameTakenMessage));
}

std::optional<std::string> FreedesktopTrash::putBack(const std::string& trashed, const std::string& destination,
                                                     const std::optional<TrashIdentity>& originalFolder) const {
    int error = 0;
    std::optional<ItemFolder> from = ItemFolder::open(trashed, &error);
    if (!from) {
        return systemError(error);
    }
    std::optional<ItemFolder> to = ItemFolder::open(destination, &error);
    // Any outcome but a clear match counts as the folder being gone, so the item is never put into
    // a different folder that took over the path. Without a recorded folder, it is enough that the
    // destination's folder opens.
    if (!to || (originalFolder && TrashIdentity::match(originalFolder, ItemIdentity::folderOf(to->stat())) !=
                                      TrashIdentity::Match::same)) {
        return std::string(SweepRestorer::folderGoneText);
    }
    // The name comes from the destination, so an item stored as "report.2.pdf" can return as
    // "report.pdf". Something already standing there is not replaced.
    int moved = env_.calls.rename(from->fd(), from->name().c_str(), to->fd(), to->name().c_str(), RENAME_NOREPLACE);
    if (moved == -EINVAL) {
        moved = trashfolders::moveWithoutReplacing(env_.calls, from->fd(), from->name().c_str(), to->fd(),
                                                   to->name().c_str());
    }
    if (moved == -EEXIST || moved == -ENOTEMPTY) {
        return std::string(nameTakenMessage);
    }
    if (moved < 0) {
        return systemError(moved);
    }
    // The info file beside files/ goes with it, so the desktop no longer lists it.
    if (lastPathComponent(parentPath(normalizePath(trashed))) == "files") {
        // Resolved from the open files/ folder: "report.2.pdf" leads to
        // "../info/report.2.pdf.trashinfo". The result is ignored because the item is already
        // back, and a leftover info file does not undo that.
        const std::string info = "../info/" + from->name() + std::string(infoSuffix);
        env_.calls.unlink(from->fd(), info.c_str(), 0);
    }
    return std::nullopt;
}

} // namespace dustmere
