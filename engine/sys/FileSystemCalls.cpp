#include "sys/FileSystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dustmere {
namespace {

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// openat2 refuses every symbolic link on the way (not only the last one) and
// any step out of the folder. Kernels before 5.6, and sandboxes that filter
// the call, lack it: then plain openat, which checks the last component only,
// is the best there is. Probed once, so that a refusal of one folder is never
// mistaken for a missing call.
bool probeOpenat2() {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
    if (fd < 0) {
        return false;
    }
    ::close(static_cast<int>(fd));
    return true;
}

int openDirectoryBelow(int directoryFd, const char* path) {
    static const bool hasOpenat2 = probeOpenat2();
    if (hasOpenat2) {
        open_how how{};
        how.flags = directoryFlags;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
        long fd = ::syscall(SYS_openat2, directoryFd, path, &how, sizeof how);
        return fd >= 0 ? static_cast<int>(fd) : -errno;
    }
    int fd = ::openat(directoryFd, path, directoryFlags);
    return fd >= 0 ? fd : -errno;
}

int openDirectoryAt(int directoryFd, const char* path) {
    // A single name needs no path walk: O_NOFOLLOW covers it.
    if (directoryFd != AT_FDCWD && std::strchr(path, '/') != nullptr) {
        return openDirectoryBelow(directoryFd, path);
    }
    int fd = ::openat(directoryFd, path, directoryFlags);
    return fd >= 0 ? fd : -errno;
}

long readEntriesOf(int fd, std::byte* buffer, size_t size) {
    ssize_t filled = ::getdents64(fd, buffer, size);
    return filled >= 0 ? static_cast<long>(filled) : -errno;
}

} // namespace

const FileSystemCalls& FileSystemCalls::real() {
    static const FileSystemCalls calls{
        .openDirectory = openDirectoryAt,
        .readEntries = readEntriesOf,
        .statAt = [](int directoryFd, const char* name) { return FileStat::lstatAt(directoryFd, name); },
        .lstat = [](const std::string& path) { return FileStat::lstat(path); },
    };
    return calls;
}

} // namespace dustmere
