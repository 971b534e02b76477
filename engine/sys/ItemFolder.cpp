/*
 * Reaches an item through an open descriptor of its parent folder, so that paths longer than the
 * kernel accepts still work. ItemFolder::open normalises the path, opens the parent with
 * openFolderAlongPath and keeps the item's last name; later reads of the item go through that
 * descriptor. statAlongPath takes this route only for long paths and asks for short ones directly.
 */
#include "sys/ItemFolder.h"

#include "base/Paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>

namespace dustmere {
namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// Well inside PATH_MAX with its terminating zero; a name is at most 255 bytes,
// so a stretch always holds at least one whole name.
constexpr size_t stretchLimit = PATH_MAX - 256;

} // namespace

int openFolderAlongPath(std::string_view absolutePath) {
    const std::string path = normalizePath(absolutePath);
    if (path.size() < stretchLimit) {
        int fd = ::open(path.c_str(), folderFlags);
        return fd >= 0 ? fd : -errno;
    }
    FileDescriptor current;
    size_t start = 0;
    while (start < path.size()) {
        // The longest stretch of whole names from `start` that fits.
        size_t end = path.size();
        if (end - start >= stretchLimit) {
            // For a 5000-byte path the first cut falls on the last slash at or before byte 3840,
            // and the next round takes the rest. The slash itself is dropped, which makes later
            // stretches relative to `current`. With no slash after `start`, one name alone exceeds
            // the limit and cannot be split.
            end = path.rfind('/', start + stretchLimit);
            if (end == std::string::npos || end <= start) {
                return -ENAMETOOLONG;
            }
        }
        std::string stretch = path.substr(start, end - start);
        if (stretch.empty()) {
            stretch = "/";
        }
        int next = ::openat(current ? current.get() : AT_FDCWD, stretch.c_str(), folderFlags);
        if (next < 0) {
            return -errno;
        }
        // Replaced only now, because the openat above still needed the previous folder's
        // descriptor.
        current.reset(next);
        start = end + 1;
    }
    return current.release();
}

std::optional<ItemFolder> ItemFolder::open(std::string_view path, int* error) {
    auto fail = [error](int value) {
        if (error) {
            *error = value;
        }
        return std::nullopt;
    };
    if (path.empty() || path.front() != '/') {
        return fail(-EINVAL);
    }
    const std::string item = normalizePath(path);
    if (item == "/") {
        return fail(-EINVAL);
    }
    FileDescriptor fd(openFolderAlongPath(parentPath(item)));
    if (!fd) {
        return fail(fd.get());
    }
    // Read from the descriptor, not the path, so that status and folder match even if the path is
    // swapped meanwhile.
    std::optional<FileStat> stat = FileStat::ofOpen(fd.get());
    if (!stat) {
        return fail(-errno);
    }
    return ItemFolder(std::move(fd), *stat, std::string(lastPathComponent(item)));
}

ItemFolder::ItemFolder(FileDescriptor fd, FileStat stat, std::string name)
    : fd_(std::move(fd)), stat_(stat), name_(std::move(name)) {}

std::optional<FileStat> ItemFolder::item() const { return FileStat::lstatAt(fd_.get(), name_.c_str()); }

std::optional<FileStat> statAlongPath(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    const std::string item = normalizePath(path);
    if (item.size() < stretchLimit) {
        return FileStat::lstat(item);
    }
    std::optional<ItemFolder> folder = ItemFolder::open(item);
    return folder ? folder->item() : std::nullopt;
}

} // namespace dustmere
