/*
 * Holds what the tasks of one scan share: the count of running child tasks, the inodes already
 * seen, the errors, and spare buffers and writers. The slot count is an atomic, while the inodes,
 * errors and spares sit behind one mutex that is held for short steps only. A slot must be
 * released by whoever took it, or the scan runs with fewer child tasks from then on.
 */
#include "scan/ScanContext.h"

#include "base/CancellationError.h"
#include "scan/RawDirectoryEntry.h"

#include <oneapi/tbb/task_group.h>

namespace dustmere {

ScanContext::ScanContext(ScanOptions options, std::unordered_set<uint64_t> devices, ScanProgress& progress,
                         std::string rootPath, const FileSystemCalls& calls, std::stop_token stop)
    : options_(std::move(options)), devices_(std::move(devices)), progress_(progress), rootPath_(std::move(rootPath)),
      calls_(calls), stop_(std::move(stop)) {}

bool ScanContext::isCancelled() const {
    // The second test concerns the group of the calling task, so two tasks may get different
    // answers at the same moment.
    return stop_.stop_requested() || tbb::is_current_task_group_canceling();
}

void ScanContext::throwIfCancelled() const {
    if (isCancelled()) {
        throw CancellationError();
    }
}

bool ScanContext::tryTakeSlot() {
    // A setting of 0 or less still allows one slot.
    int limit = std::max(options_.maxConcurrency, 1);
    int inUse = slotsInUse_.load(std::memory_order_relaxed);
    while (inUse < limit) {
        // With a limit of 4 and two tasks that both read 3, one gets the slot; the other's
        // exchange fails, reloads 4 and ends the loop.
        if (slotsInUse_.compare_exchange_weak(inUse, inUse + 1, std::memory_order_acq_rel)) {
            return true;
        }
    }
    return false;
}

void ScanContext::releaseSlot() { slotsInUse_.fetch_sub(1, std::memory_order_acq_rel); }

bool ScanContext::insertInode(InodeKey key) {
    std::lock_guard guard(lock_);
    // Test and insert are one step under the lock, so of two tasks that meet links of the same
    // file only one gets true.
    if (seenInodes_.insert(key).second) {
        return true;
    }
    ++duplicates_;
    return false;
}

void ScanContext::recordError(std::string_view path) {
    {
        std::lock_guard guard(lock_);
        // The count goes on past maxErrorSamples; only the list of paths stops growing.
        ++errorCount_;
        if (errorSamples_.size() < maxErrorSamples) {
            errorSamples_.emplace_back(path);
        }
    }
    progress_.addError();
}

ScanContext::Errors ScanContext::errors() const {
    std::lock_guard guard(lock_);
    return {errorCount_, errorSamples_};
}

int64_t ScanContext::duplicates() const {
    std::lock_guard guard(lock_);
    return duplicates_;
}

std::unique_ptr<std::byte[]> ScanContext::takeBuffer() {
    {
        std::lock_guard guard(lock_);
        if (!freeBuffers_.empty()) {
            std::unique_ptr<std::byte[]> buffer = std::move(freeBuffers_.back());
            freeBuffers_.pop_back();
            return buffer;
        }
    }
    // Allocated after the lock is dropped, so that other tasks need not wait for it.
    return std::make_unique_for_overwrite<std::byte[]>(RawDirectoryEntry::bulkBufferSize);
}

void ScanContext::giveBackBuffer(std::unique_ptr<std::byte[]> buffer) {
    std::lock_guard guard(lock_);
    // Must have room for bulkBufferSize bytes, since the next taker gets it without a check.
    freeBuffers_.push_back(std::move(buffer));
}

std::unique_ptr<FileTree::Writer> ScanContext::takeWriter() {
    {
        std::lock_guard guard(lock_);
        if (!freeWriters_.empty()) {
            std::unique_ptr<FileTree::Writer> writer = std::move(freeWriters_.back());
            freeWriters_.pop_back();
            return writer;
        }
    }
    return std::make_unique<FileTree::Writer>(*tree_);
}

void ScanContext::giveBackWriter(std::unique_ptr<FileTree::Writer> writer) {
    std::lock_guard guard(lock_);
    // The writers are made on *tree_; tree_ is declared before this list and so is released after
    // it.
    freeWriters_.push_back(std::move(writer));
}

} // namespace dustmere
