#include "sys/FileStat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <limits>

namespace dustmere {
namespace {

constexpr unsigned wantedFields =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME |
    STATX_ATIME | STATX_CTIME | STATX_BTIME | STATX_MNT_ID;

// The time, held at the first or last moment a time point can hold: ext4
// and tmpfs store dates up to 2446 and beyond, and nanoseconds since 1970
// overflow in 2262.
std::chrono::system_clock::time_point timePointOf(const struct statx_timestamp& time) {
    using Clock = std::chrono::system_clock;
    constexpr int64_t lastSecond =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max().time_since_epoch()).count();
    if (time.tv_sec >= lastSecond) {
        return Clock::time_point::max();
    }
    if (time.tv_sec <= -lastSecond) {
        return Clock::time_point::min();
    }
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(time.tv_sec) +
                                                                         std::chrono::nanoseconds(time.tv_nsec)));
}

} // namespace

bool FileStat::isRegularFile() const { return (mode & S_IFMT) == S_IFREG; }

FileStat FileStat::fromStatx(const struct statx& status) {
    FileStat stat;
    stat.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    stat.inode = status.stx_ino;
    stat.linkCount = status.stx_nlink;
    // A block count no disk holds (a file system may report anything) is
    // held at the 64-bit limit rather than wrapped round.
    constexpr uint64_t mostBlocks = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 512;
    stat.allocated = status.stx_blocks > mostBlocks ? std::numeric_limits<int64_t>::max()
                                                    : static_cast<int64_t>(status.stx_blocks * 512);
    stat.mode = status.stx_mode;
    stat.isDirectory = (status.stx_mode & S_IFMT) == S_IFDIR;
    stat.isSymlink = (status.stx_mode & S_IFMT) == S_IFLNK;
    stat.uid = status.stx_uid;
    stat.size = static_cast<int64_t>(status.stx_size);
    stat.hasModified = (status.stx_mask & STATX_MTIME) != 0;
    stat.hasAccessed = (status.stx_mask & STATX_ATIME) != 0;
    if (stat.hasModified) {
        stat.modified = timePointOf(status.stx_mtime);
    }
    if (stat.hasAccessed) {
        stat.accessed = timePointOf(status.stx_atime);
    }
    stat.changed = timePointOf(status.stx_ctime);
    if (status.stx_mask & STATX_BTIME) {
        stat.created = timePointOf(status.stx_btime);
    }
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

std::optional<FileStat> FileStat::ofOpen(int fd) {
    struct statx status;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, wantedFields, &status) != 0) {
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
