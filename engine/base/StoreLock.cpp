/*
 * Takes two locks in a fixed order: a mutex found by the folder's path, then a flock on a file in
 * that folder. Callers must check error() after construction, since a failure of the second leaves
 * the first held.
 */
#include "base/StoreLock.h"

#include "base/StoreFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dustmere {
namespace {

std::mutex& folderMutex(const std::string& folder) {
    // The registry only grows, by one entry per store folder.
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> mutexes;
    std::lock_guard guard(registryMutex);
    std::unique_ptr<std::mutex>& mutex = mutexes[folder];
    if (!mutex) {
        mutex = std::make_unique<std::mutex>();
    }
    return *mutex;
}

} // namespace

StoreLock::StoreLock(const StoreFolder& folder) : inProcess_(folderMutex(folder.path())) {
    fd_ = ::openat(folder.fd(), fileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = {errno, std::generic_category()};
        return;
    }
    struct stat status {};
    // Only a regular file will do as the lock; anything else at that name is reported as an
    // invalid argument.
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        error_ = std::make_error_code(std::errc::invalid_argument);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Waits until other holders let go; a signal that interrupts the wait just starts it again.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = {errno, std::generic_category()};
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

// The mutex member is released after this body, so the flock goes first.
StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the flock
    }
}

} // namespace dustmere
