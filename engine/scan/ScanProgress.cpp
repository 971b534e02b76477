/*
 * Gathers a scan's counters and its live bytes per key under one mutex, and hands them out as
 * copies. Adding live bytes raises the version and puts the key's entry on the changed list, which
 * takeLiveChanges later empties. Taking therefore uses up the changes, while snapshot, liveSizes
 * and liveVersion leave the state as it was.
 */
#include "scan/ScanProgress.h"

namespace dustmere {

ScanProgress::Snapshot ScanProgress::snapshot() const {
    std::lock_guard guard(lock_);
    return state_;
}

ScanProgress::LiveSizes ScanProgress::liveSizes() const {
    std::lock_guard guard(lock_);
    LiveSizes copy{liveVersion_, {}};
    for (const auto& [key, entry] : live_) {
        copy.sizes.emplace(key, entry.bytes);
    }
    return copy;
}

ScanProgress::LiveChanges ScanProgress::takeLiveChanges() {
    LiveChanges changes;
    std::vector<const std::string*> newKeys;
    {
        std::lock_guard guard(lock_);
        changes.version = liveVersion_;
        // Numbers continue from the last take: with 3 keys taken and 5 known, this is 3 and the
        // keys numbered 3 and 4 follow.
        changes.firstNewKey = keysTaken_;
        newKeys.reserve(byNumber_.size() - keysTaken_);
        for (size_t number = keysTaken_; number < byNumber_.size(); ++number) {
            newKeys.push_back(&byNumber_[number]->first);
        }
        keysTaken_ = static_cast<uint32_t>(byNumber_.size());
        changes.sizes.reserve(changed_.size());
        for (LiveTable::value_type* entry : changed_) {
            changes.sizes.emplace_back(entry->second.number, entry->second.bytes);
            // Clearing the flag lets the next addition list the entry again. It must happen under
            // the same lock as emptying the list, or a key could stay marked but unlisted and its
            // later growth would go unreported.
            entry->second.changed = false;
        }
        changed_.clear();
    }
    // A key never changes once added and its entry never moves, so the texts
    // are copied without holding up the scanner.
    size_t bytes = 0;
    for (const std::string* key : newKeys) {
        bytes += key->size();
    }
    changes.newKeys.reserve(newKeys.size(), bytes);
    for (const std::string* key : newKeys) {
        changes.newKeys.add(*key);
    }
    return changes;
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

// The caller must hold lock_. The mutex is not recursive, so addFolder, which already holds it,
// calls this and not addLiveBytes.
void ScanProgress::addLiveBytesLocked(std::string_view key, int64_t bytes) {
    auto it = live_.find(key);
    if (it == live_.end()) {
        // The number is the size of byNumber_ before the push below, so an entry's number is also
        // its index there.
        it = live_.emplace(std::string(key), LiveEntry{.number = static_cast<uint32_t>(byNumber_.size())}).first;
        byNumber_.push_back(&*it);
    }
    LiveEntry& entry = it->second;
    entry.bytes += bytes;
    // A key that grows several times between takes is listed once, and the take reads its latest
    // total.
    if (!entry.changed) {
        entry.changed = true;
        changed_.push_back(&*it);
    }
    ++liveVersion_;
}

void ScanProgress::addFolder(int64_t files, int64_t bytes, std::string_view path,
                             std::optional<std::string_view> liveKey) {
    // One lock spans the counters, the path and the live bytes, so a reader never sees a folder
    // counted without its bytes.
    std::lock_guard guard(lock_);
    state_.filesScanned += files;
    state_.directoriesScanned += 1;
    state_.bytesScanned += bytes;
    state_.currentPath.assign(path);
    // A folder without bytes adds no key and leaves the version alone.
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
