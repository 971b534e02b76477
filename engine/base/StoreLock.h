#pragma once

#include <mutex>
#include <string>
#include <system_error>

namespace dustmere {

class StoreFolder;

// Holds one store folder for a read-change-write, against the other threads
// of this process (one mutex per folder, whichever store value asks) and
// against other processes (an exclusive flock on ".lock" in the open folder,
// opened without following a link and created 0600).
class StoreLock {
public:
    explicit StoreLock(const StoreFolder& folder);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static constexpr const char* fileName = ".lock";

    // Why the lock file could not be opened or locked; the process's lock is
    // held all the same. Writers refuse to go on without it.
    std::error_code error() const { return error_; }

private:
    std::unique_lock<std::mutex> inProcess_;
    int fd_ = -1;
    std::error_code error_;
};

} // namespace dustmere
