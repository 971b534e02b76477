/*
 * Wraps the raw POSIX and Linux file calls so that an error comes back as a negative number in the
 * return value, and callers need not consult errno. The table built by real() is the production
 * set; folder listing goes through whatever FileSystemCalls it is handed, so a replaced call takes
 * effect there too. The negative numbers can be turned into readable text at the end.
 */
#include "sys/TrashSystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace dustmere {
namespace {

// Must wrap the call directly, before anything else can overwrite errno: a failed call with errno
// 2 becomes -2, while descriptor 7 or a plain 0 passes through.
int result(int value) { return value >= 0 ? value : -errno; }

int changeModeOf(int fd, mode_t mode) {
    if (::fchmod(fd, mode) == 0) {
        return 0;
    }
    if (errno != EBADF) {
        return -errno;
    }
    // A descriptor opened with O_PATH takes no fchmod; its /proc link leads to
    // the very same inode, never to whatever has its name now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return result(::chmod(self.c_str(), mode));
}

} // namespace

const TrashSystemCalls& TrashSystemCalls::real() {
    static const TrashSystemCalls calls{
        .files = FileSystemCalls::real(),
        .statOpen = FileStat::ofOpen,
        .openFile = [](int fd, const char* name, int flags, mode_t mode) {
            // O_CLOEXEC is added whatever the caller asked for, so no descriptor opened here leaks
            // into a program started later.
            return result(::openat(fd, name, flags | O_CLOEXEC, mode));
        },
        .makeDirectory = [](int fd, const char* name, mode_t mode) { return result(::mkdirat(fd, name, mode)); },
        .rename = [](int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
            return result(::renameat2(fromFd, from, toFd, to, flags));
        },
        .link = [](int fromFd, const char* from, int toFd, const char* to) {
            return result(::linkat(fromFd, from, toFd, to, 0));
        },
        .unlink = [](int fd, const char* name, int flags) { return result(::unlinkat(fd, name, flags)); },
        .changeMode = changeModeOf,
    };
    return calls;
}

std::optional<std::vector<DirectoryEntry>> readDirectoryEntries(const FileSystemCalls& calls, int directoryFd) {
    std::vector<DirectoryEntry> entries;
    // The kernel packs whole dirent64 records into these bytes, and the cast below needs their
    // alignment.
    alignas(dirent64) std::byte buffer[32768];
    for (;;) {
        long filled = calls.readEntries(directoryFd, buffer, sizeof buffer);
        if (filled < 0) {
            return std::nullopt;
        }
        if (filled == 0) {
            return entries;
        }
        for (long offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            std::string_view name(entry->d_name);
            if (name != "." && name != "..") {
                // The name is copied because the next read overwrites the buffer it lies in.
                entries.push_back({std::string(name), entry->d_type});
            }
            // Records differ in length, so only d_reclen leads to the next one.
            offset += entry->d_reclen;
        }
    }
}

std::string systemErrorText(int negativeErrno) {
    return std::system_category().message(-negativeErrno);
}

} // namespace dustmere
