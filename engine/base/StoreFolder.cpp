/*
 * Opens a folder once and then does its work relative to that descriptor, so that a later change
 * to the path cannot redirect it. Opening splits the path in two: the folders above are reached by
 * the ordinary route, and the last component is opened by a helper that refuses links. Subfolders
 * go through the same helper. Failures travel as a negative errno in place of the descriptor and
 * become an error code at the edge.
 */
#include "base/StoreFolder.h"

#include "base/FileIO.h"
#include "base/Paths.h"
#include "sys/ItemFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace dustmere {
namespace {

std::error_code errorOf(int value) { return {value, std::generic_category()}; }

// The folder `name` inside the open folder, never through a link; -errno on failure.
int openInside(int parentFd, const std::string& name, bool create) {
    // An existing entry is no failure here: the open below finds out whether it is really a
    // folder.
    if (create && ::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        return -errno;
    }
    int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        return fd;
    }
    // Saved at once, because the fstatat call below may overwrite errno.
    int error = errno;
    struct stat status {};
    if (error == ENOTDIR && ::fstatat(parentFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
        error = ELOOP; // some kernels say "not a folder" of a link opened as one
    }
    return -error;
}

} // namespace

StoreFolder::StoreFolder(std::string path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}

std::optional<StoreFolder> StoreFolder::open(const std::string& path, bool create, std::error_code& error) {
    const std::string folder = normalizePath(path);
    // The root has no last component to open inside a parent.
    if (folder == "/") {
        error = errorOf(EINVAL);
        return std::nullopt;
    }
    const std::string above = parentPath(folder);
    if (create) {
        if (std::error_code made = createPrivateFolders(above)) {
            error = made;
            return std::nullopt;
        }
    }
    FileDescriptor parent(openFolderAlongPath(above));
    if (!parent) {
        // A failed descriptor still carries the negative errno, so negating it gives the error
        // back.
        error = errorOf(-parent.get());
        return std::nullopt;
    }
    FileDescriptor fd(openInside(parent.get(), std::string(lastPathComponent(folder)), create));
    if (!fd) {
        error = errorOf(-fd.get());
        return std::nullopt;
    }
    error.clear();
    return StoreFolder(folder, std::move(fd));
}

// The name should be a single component, as O_NOFOLLOW concerns only the last one of a path.
std::optional<StoreFolder> StoreFolder::subfolder(std::string_view name, bool create, std::error_code& error) const {
    FileDescriptor fd(openInside(fd_.get(), std::string(name), create));
    if (!fd) {
        error = errorOf(-fd.get());
        return std::nullopt;
    }
    error.clear();
    return StoreFolder(appendingPathComponent(path_, name), std::move(fd));
}

std::optional<std::vector<std::string>> StoreFolder::names() const {
    // A description of its own, so that each listing starts at the beginning.
    int fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    // On success the stream owns the descriptor and closedir closes both. If fdopendir fails, the
    // descriptor is still ours to close.
    std::unique_ptr<DIR, CloseDir> dir(fd >= 0 ? ::fdopendir(fd) : nullptr);
    if (!dir) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

bool StoreFolder::contains(std::string_view name) const {
    struct stat status {};
    // The entry itself is examined, so a link whose target is gone still counts as present.
    return ::fstatat(fd_.get(), std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::error_code StoreFolder::write(std::string_view name, std::string_view contents) const {
    return writeFileAtomicallyAt(fd_.get(), name, contents);
}

std::optional<std::string> StoreFolder::read(std::string_view name, std::error_code* error) const {
    return readStoredFileAt(fd_.get(), name, error);
}

bool StoreFolder::remove(std::string_view name) const {
    // Without AT_REMOVEDIR this refuses a folder; given a link, it removes the link and leaves the
    // target alone.
    return ::unlinkat(fd_.get(), std::string(name).c_str(), 0) == 0;
}

bool StoreFolder::removeEmptyFolder(std::string_view name) const {
    // The system refuses a folder that still has entries, so nothing inside can be lost.
    return ::unlinkat(fd_.get(), std::string(name).c_str(), AT_REMOVEDIR) == 0;
}

} // namespace dustmere
