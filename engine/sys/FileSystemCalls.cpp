#include "sys/FileSystemCalls.h"

#include "sys/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace dustmere {
namespace {

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// openat2 refuses every symbolic link on the way (not only the last one).
// Kernels before 5.6, and sandboxes that filter the call, lack it: then the
// path is opened one component at a time. Probed once, so that a refusal of
// one folder is never mistaken for a missing call.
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

bool hasDotDotComponent(std::string_view path) {
    for (size_t start = 0; start <= path.size();) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

int openDirectoryBelow(int directoryFd, const char* path) {
    static const bool hasOpenat2 = probeOpenat2();
    if (!hasOpenat2) {
        return openDirectoryStepwise(directoryFd, path);
    }
    open_how how{};
    how.flags = directoryFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    // Staying beneath the folder costs a lock shared by the whole system on
    // every call; only a ".." component could leave it (links are refused).
    if (hasDotDotComponent(path)) {
        how.resolve |= RESOLVE_BENEATH;
    }
    long fd = ::syscall(SYS_openat2, directoryFd, path, &how, sizeof how);
    return fd >= 0 ? static_cast<int>(fd) : -errno;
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

int openDirectoryStepwise(int directoryFd, const char* path) {
    FileDescriptor current;
    int at = directoryFd;
    const std::string_view whole(path);
    for (size_t start = 0; start < whole.size();) {
        size_t slash = whole.find('/', start);
        size_t end = slash == std::string_view::npos ? whole.size() : slash;
        if (end > start) {
            const std::string component(whole.substr(start, end - start));
            int next = ::openat(at, component.c_str(), directoryFlags);
            if (next < 0) {
                int error = errno;
                struct stat status {};
                if (error == ENOTDIR && ::fstatat(at, component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(status.st_mode)) {
                    error = ELOOP;
                }
                return -error;
            }
            current.reset(next);
            at = current.get();
        }
        start = end + 1;
    }
    if (!current) {
        int fd = ::openat(directoryFd, path, directoryFlags);
        return fd >= 0 ? fd : -errno;
    }
    return current.release();
}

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
