#include "scan/ScanProgress.h"

namespace dustmere {

ScanProgress::Snapshot ScanProgress::snapshot() const {
    std::lock_guard guard(lock_);
    return state_;
}

ScanProgress::LiveSizes ScanProgress::liveSizes() const {
    std::lock_guard guard(lock_);
    return {liveVersion_, live_};
}

int64_t ScanProgress::liveVersion() const {
    std::lock_guard guard(lock_);
    return liveVersion_;
}

void ScanProgress::addLiveBytes(std::string_view key, int64_t bytes) {
    if (bytes <= 0) {
        return;
    }
    std::lock_guard guard(lock_);
    addLiveBytesLocked(key, bytes);
}

void ScanProgress::addLiveBytesLocked(std::string_view key, int64_t bytes) {
    auto it = live_.find(key);
    if (it == live_.end()) {
        live_.emplace(std::string(key), bytes);
    } else {
        it->second += bytes;
    }
    ++liveVersion_;
}

void ScanProgress::addFolder(int64_t files, int64_t bytes, std::string_view path,
                             std::optional<std::string_view> liveKey) {
    std::lock_guard guard(lock_);
    state_.filesScanned += files;
    state_.directoriesScanned += 1;
    state_.bytesScanned += bytes;
    state_.currentPath.assign(path);
    if (liveKey && bytes > 0) {
        addLiveBytesLocked(*liveKey, bytes);
    }
}

void ScanProgress::addRootFile(int64_t bytes, std::string_view path) {
    std::lock_guard guard(lock_);
    state_.filesScanned += 1;
    state_.bytesScanned += bytes;
    state_.currentPath.assign(path);
}

void ScanProgress::addError() {
    std::lock_guard guard(lock_);
    state_.errorCount += 1;
}

} // namespace dustmere
