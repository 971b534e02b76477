#include "sys/FileStat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace dustmere {
namespace {

constexpr unsigned wantedFields =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME |
    STATX_CTIME |
    STATX_MNT_ID;

} // namespace

bool FileStat::isRegularFile() const { return (mode & S_IFMT) == S_IFREG; }

FileStat FileStat::fromStatx(const struct statx& status) {
    FileStat stat;
    stat.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    stat.inode = status.stx_ino;
    stat.linkCount = status.stx_nlink;
    stat.allocated = static_cast<int64_t>(status.stx_blocks * 512);
    stat.mode = status.stx_mode;
    stat.isDirectory = (status.stx_mode & S_IFMT) == S_IFDIR;
    stat.isSymlink = (status.stx_mode & S_IFMT) == S_IFLNK;
    stat.uid = status.stx_uid;
    stat.size = static_cast<int64_t>(status.stx_size);
    stat.modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(status.stx_mtime.tv_sec) +
                                                                        std::chrono::nanoseconds(status.stx_mtime.tv_nsec)));
    stat.changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(status.stx_ctime.tv_sec) +
                                                                        std::chrono::nanoseconds(status.stx_ctime.tv_nsec)));
    if (status.stx_mask & STATX_MNT_ID) {
        stat.mountId = status.stx_mnt_id;
    }
    stat.isMountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return stat;
}

std::optional<FileStat> FileStat::lstatAt(int directoryFd, const char* name) {
    struct statx status; // filled by the call: a scan makes one per item
    // glibc falls back to fstatat where the kernel has no statx.
    if (::statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wantedFields, &status) != 0) {
        return std::nullopt;
    }
    return fromStatx(status);
}

std::optional<FileStat> FileStat::lstat(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return lstatAt(AT_FDCWD, path.c_str());
}

std::optional<FileStat> FileStat::stat(const std::string& path) {
    struct statx status;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, wantedFields, &status) != 0) {
        return std::nullopt;
    }
    return fromStatx(status);
}

} // namespace dustmere
