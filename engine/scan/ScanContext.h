#pragma once

#include "scan/FileTree.h"
#include "scan/ScanOptions.h"
#include "scan/ScanProgress.h"
#include "sys/FileSystemCalls.h"
#include "sys/InodeKey.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dustmere {

// The state that every task of one running scan shares. Created by
// DiskScanner::scan, dropped when the scan returns (after its last task).
class ScanContext final {
public:
    static constexpr size_t maxErrorSamples = 200;

    // `options` already has its exclusions narrowed to the root.
    ScanContext(ScanOptions options, std::unordered_set<uint64_t> devices, ScanProgress& progress,
                std::string rootPath, const FileSystemCalls& calls, std::stop_token stop);

    // Set before any task starts and only read afterwards.
    const ScanOptions& options() const { return options_; }
    const std::unordered_set<uint64_t>& devices() const { return devices_; }
    ScanProgress& progress() const { return progress_; }
    const std::string& rootPath() const { return rootPath_; }
    const FileSystemCalls& calls() const { return calls_; }

    // The caller cancelled, or a sibling task failed and cancelled its group.
    bool isCancelled() const;
    void throwIfCancelled() const;

    // A subfolder gets a child task of its own only while fewer than
    // maxConcurrency such tasks run in the whole scan.
    bool tryTakeSlot();
    void releaseSlot();
    int slotsInUse() const { return slotsInUse_.load(); }

    // Records a file with several links; false when one of its links was
    // counted already (the duplicate is counted).
    bool insertInode(InodeKey key);
    // A folder that could not be listed: counted, the first 200 paths kept,
    // and counted in the progress (never under both locks).
    void recordError(std::string_view path);
    void addExcluded(int64_t count) { excluded_.fetch_add(count, std::memory_order_relaxed); }
    void countBulkListing() { bulkCount_.fetch_add(1, std::memory_order_relaxed); }

    struct Errors {
        int64_t count = 0;
        std::vector<std::string> samples;
    };
    Errors errors() const;
    int64_t duplicates() const;
    int64_t excluded() const { return excluded_.load(); }
    int64_t bulkCount() const { return bulkCount_.load(); }

    // A listing buffer for one walker; buffers are reused within the scan
    // and freed with it.
    std::unique_ptr<std::byte[]> takeBuffer();
    void giveBackBuffer(std::unique_ptr<std::byte[]> buffer);

    // The tree the scan builds, and a writer of it for one walker. A walker
    // gives its writer back when it ends, so that the next one fills the
    // chunks it began rather than starting fresh ones.
    const std::shared_ptr<FileTree>& tree() const { return tree_; }
    std::unique_ptr<FileTree::Writer> takeWriter();
    void giveBackWriter(std::unique_ptr<FileTree::Writer> writer);

private:
    const ScanOptions options_;
    const std::unordered_set<uint64_t> devices_;
    ScanProgress& progress_;
    const std::string rootPath_;
    const FileSystemCalls& calls_;
    const std::stop_token stop_;
    const std::shared_ptr<FileTree> tree_ = FileTree::create();

    // Counters that need no companion data are atomics rather than lock steps.
    std::atomic<int> slotsInUse_{0};
    std::atomic<int64_t> excluded_{0};
    std::atomic<int64_t> bulkCount_{0};

    mutable std::mutex lock_; // guards everything below
    std::unordered_set<InodeKey, InodeKeyHash> seenInodes_;
    int64_t duplicates_ = 0;
    int64_t errorCount_ = 0;
    std::vector<std::string> errorSamples_;
    std::vector<std::unique_ptr<std::byte[]>> freeBuffers_;
    std::vector<std::unique_ptr<FileTree::Writer>> freeWriters_;
};

} // namespace dustmere
