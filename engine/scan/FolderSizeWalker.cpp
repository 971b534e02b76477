#include "scan/FolderSizeWalker.h"

#include "base/Paths.h"
#include "scan/MeasurementPool.h"
#include "sys/DirentBatch.h"
#include "sys/FileDescriptor.h"
#include "sys/InodeKey.h"

#include <oneapi/tbb/task_group.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

namespace dustmere {
namespace {

using TimePoint = std::chrono::system_clock::time_point;

constexpr size_t listingBufferSize = 32 * 1024;

bool isSameEntry(const FileStat& a, const FileStat& b) { return a.device == b.device && a.inode == b.inode; }

// A folder entry that belongs to another mount than the folder it lies in:
// a mount point, a bind mount of the same file system included.
bool isOtherMount(const FileStat& entry, const FileStat& folder) {
    return entry.isMountRoot || entry.device != folder.device ||
           (entry.mountId && folder.mountId && *entry.mountId != *folder.mountId);
}

// The files with several hard links that one measurement met, each counted
// for one owner: the lowest index among the measured entries that hold it,
// whichever task met it first. The bytes are handed out once every task has
// ended. Sharded, so that tasks meeting many such files (a pnpm store)
// seldom wait for each other.
class HardLinkLedger {
public:
    void offer(const FileStat& stat, size_t owner) {
        const InodeKey key{stat.device, stat.inode};
        Shard& shard = shards_[InodeKeyHash{}(key) % shards_.size()];
        std::lock_guard guard(shard.lock);
        auto [claim, inserted] = shard.files.try_emplace(key, Claim{owner, stat.allocated});
        if (!inserted && owner < claim->second.owner) {
            claim->second.owner = owner;
        }
    }

    // Calls add(owner, bytes) for every file met.
    template <class Add>
    void handOut(Add&& add) const {
        for (const Shard& shard : shards_) {
            for (const auto& [key, claim] : shard.files) {
                add(claim.owner, claim.bytes);
            }
        }
    }

private:
    struct Claim {
        size_t owner;
        int64_t bytes;
    };
    struct Shard {
        std::mutex lock; // guards files
        std::unordered_map<InodeKey, Claim, InodeKeyHash> files;
    };
    std::array<Shard, 16> shards_;
};

// What one measurement shares between its tasks.
struct Control {
    const FileSystemCalls& calls;
    const FolderSizeWalker::Options& options;
    MeasurementPool* pool;
    const FolderSizeWalker::IsCancelled& isCancelled;
    HardLinkLedger ledger;
    // Set once the caller has asked to stop: every task ends at its next look.
    std::atomic<bool> stopped{false};

    bool shouldStop() {
        if (stopped.load(std::memory_order_relaxed)) {
            return true;
        }
        if (isCancelled && isCancelled()) {
            stopped.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
};

// What one task has counted so far.
struct Counts {
    int64_t bytes = 0;
    int64_t folderBytes = 0;
    int64_t entries = 0;
    int64_t unreadable = 0;
    bool cancelled = false;
    std::optional<TimePoint> latestAccess;

    // A file or link met below the measured entry `owner`.
    void addLeaf(Control& control, const FileStat& stat, size_t owner) {
        if (control.options.latestAccess && stat.isRegularFile() && stat.hasAccessed &&
            (!latestAccess || stat.accessed > *latestAccess)) {
            latestAccess = stat.accessed;
        }
        if (control.options.countHardLinksOnce && stat.linkCount >= 2) {
            control.ledger.offer(stat, owner);
            return;
        }
        bytes += stat.allocated;
    }

    void addFolder(const FileStat& stat) {
        bytes += stat.allocated;
        folderBytes += stat.allocated;
    }
};

// The size of one measured root, to which each of its tasks adds its counts
// as it ends.
struct Tally {
    std::mutex lock; // guards size
    FolderSize size;

    void add(const Counts& counts) {
        std::lock_guard guard(lock);
        size.bytes += counts.bytes;
        size.folderBytes += counts.folderBytes;
        size.entries += counts.entries;
        size.unreadable += counts.unreadable;
        size.cancelled = size.cancelled || counts.cancelled;
        if (counts.latestAccess && (!size.latestAccess || *counts.latestAccess > *size.latestAccess)) {
            size.latestAccess = counts.latestAccess;
        }
    }
};

std::unique_ptr<std::byte[]> makeListingBuffer() { return std::make_unique_for_overwrite<std::byte[]>(listingBufferSize); }

// Reads the entries of the open folder `fd` and the status of each, and
// hands each entry whose status could be read to `visit(name, stat)`. Counts
// every entry, and asks whether to stop at every `cancellationInterval`-th
// (`sinceCheck` carries the count across folders). Entries that vanished
// meanwhile are passed over; a folder that could not be read in full counts
// once as unreadable. Gives false when the walk is to stop.
template <class Visit>
bool listFolder(Control& control, int fd, std::byte* buffer, Counts& counts, int64_t& sinceCheck, Visit&& visit) {
    bool failed = false;
    bool stop = false;
    for (;;) {
        const long filled = control.calls.readEntries(fd, buffer, listingBufferSize);
        if (filled <= 0) {
            failed = failed || filled < 0;
            break;
        }
        const bool wellFormed = forEachDirent(
            std::span<const std::byte>(buffer, static_cast<size_t>(filled)),
            [&](std::string_view name, const char* zeroTerminated, unsigned char) {
                if (++sinceCheck == FolderSizeWalker::cancellationInterval) {
                    sinceCheck = 0;
                    if (control.shouldStop()) {
                        stop = true;
                        return false;
                    }
                }
                ++counts.entries;
                errno = 0;
                std::optional<FileStat> stat = control.calls.statAt(fd, zeroTerminated);
                if (!stat) {
                    failed = failed || errno != ENOENT;
                    return true;
                }
                visit(name, *stat);
                return true;
            });
        if (stop) {
            counts.cancelled = true;
            break;
        }
        if (!wellFormed) {
            failed = true;
            break;
        }
    }
    if (failed) {
        ++counts.unreadable;
    }
    return !stop;
}

// Opens the subfolder `name` of the open folder `parent` (never through a
// link) and checks that it is still the folder `listed` and on the parent's
// mount. Gives the folder and its status, or -errno (-ESTALE when it changed).
FileDescriptor openSubfolder(const FileSystemCalls& calls, int parentFd, const FileStat& parent, const char* name,
                             const FileStat& listed, FileStat& opened) {
    FileDescriptor fd(calls.openDirectory(parentFd, name));
    if (!fd) {
        return fd;
    }
    std::optional<FileStat> stat = calls.statAt(fd.get(), ".");
    if (!stat || !isSameEntry(*stat, listed) || isOtherMount(*stat, parent)) {
        return FileDescriptor(-ESTALE);
    }
    opened = *stat;
    return fd;
}

// Walks everything below one open folder on an explicit stack, handing
// subfolders to tasks of the pool while it has room.
class SubtreeWalk {
public:
    // Everything met counts for the measured entry `owner`.
    SubtreeWalk(Control& control, Tally& tally, size_t owner, tbb::task_group* group)
        : control_(control), tally_(tally), owner_(owner), group_(group), buffer_(makeListingBuffer()) {}

    // The folder's own blocks are counted by whoever listed it.
    void run(FileDescriptor folder, const FileStat& stat) {
        std::vector<Frame> stack;
        stack.push_back(Frame{std::move(folder), stat, {}, 0});
        size_t firstOpen = 0; // the frames from here to the top hold open descriptors
        bool going = list(stack.back());
        while (going && !stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.subfolders.size()) {
                if (control_.stopped.load(std::memory_order_relaxed)) {
                    counts_.cancelled = true;
                    break;
                }
                const Pending& pending = top.subfolders[top.next++];
                FileStat opened;
                FileDescriptor fd = openSubfolder(control_.calls, top.fd.get(), top.stat, pending.name.c_str(),
                                                  pending.listed, opened);
                if (!fd) {
                    if (fd.get() != -ENOENT) {
                        ++counts_.unreadable;
                    }
                    continue;
                }
                if (handOver(fd, opened)) {
                    continue;
                }
                stack.push_back(Frame{std::move(fd), opened, {}, 0});
                if (stack.size() - firstOpen > std::max<size_t>(control_.options.maximumOpenFolders, 1)) {
                    stack[firstOpen++].fd.reset();
                }
                going = list(stack.back());
                continue;
            }
            // Done with the top folder. The one below it is reached again
            // through ".." when the cap closed it, and must be the same folder.
            Frame done = std::move(stack.back());
            stack.pop_back();
            if (!stack.empty() && !stack.back().fd) {
                if (!reopen(done, stack.back())) {
                    ++counts_.unreadable; // what is left of the folders below is not counted
                    break;
                }
                firstOpen = stack.size() - 1;
            }
        }
        tally_.add(counts_);
    }

private:
    struct Pending {
        std::string name;
        FileStat listed;
    };
    struct Frame {
        FileDescriptor fd; // closed when the cap needed room
        FileStat stat;
        std::vector<Pending> subfolders;
        size_t next = 0;
    };

    bool list(Frame& frame) {
        return listFolder(control_, frame.fd.get(), buffer_.get(), counts_, sinceCheck_,
                          [&](std::string_view name, const FileStat& stat) {
                              if (!stat.isDirectory) {
                                  counts_.addLeaf(control_, stat, owner_);
                              } else if (!isOtherMount(stat, frame.stat)) {
                                  counts_.addFolder(stat);
                                  frame.subfolders.push_back({std::string(name), stat});
                              }
                          });
    }

    bool reopen(const Frame& child, Frame& parent) {
        FileDescriptor again(control_.calls.openDirectory(child.fd.get(), ".."));
        std::optional<FileStat> stat = again ? control_.calls.statAt(again.get(), ".") : std::nullopt;
        if (!stat || !isSameEntry(*stat, parent.stat)) {
            return false;
        }
        parent.fd = std::move(again);
        return true;
    }

    // Starts a task of the pool for the open subfolder when the pool has room.
    bool handOver(FileDescriptor& fd, const FileStat& stat) {
        if (!group_ || !control_.pool->tryReserveTask()) {
            return false;
        }
        walkInTask(control_, tally_, owner_, *group_, std::move(fd), stat);
        return true;
    }

    // Walks the open folder in a task of `group`; the task's place in the
    // pool was reserved by the caller and is given back when it ends.
    static void walkInTask(Control& control, Tally& tally, size_t owner, tbb::task_group& group, FileDescriptor fd,
                           const FileStat& stat) {
        auto folder = std::make_shared<FileDescriptor>(std::move(fd));
        group.run([&control, &tally, owner, &group, folder, stat] {
            struct Release {
                MeasurementPool* pool;
                ~Release() { pool->releaseTask(); }
            } release{control.pool};
            SubtreeWalk(control, tally, owner, &group).run(std::move(*folder), stat);
        });
    }

private:
    Control& control_;
    Tally& tally_;
    size_t owner_;
    tbb::task_group* group_; // null without a pool: everything is walked here
    std::unique_ptr<std::byte[]> buffer_;
    Counts counts_;
    int64_t sinceCheck_ = 0;
};

// Runs `work` with a task group for the walks it starts: on the pool when
// there is one, else on this thread.
template <class Work>
void runWithGroup(MeasurementPool* pool, Work&& work) {
    if (!pool) {
        work(nullptr);
        return;
    }
    pool->execute([&] {
        tbb::task_group group;
        try {
            work(&group);
        } catch (...) {
            group.cancel();
            group.wait();
            throw;
        }
        group.wait();
    });
}

} // namespace

FolderSizeWalker::FolderSizeWalker(Options options, MeasurementPool* pool, FileSystemCalls calls)
    : options_(options), pool_(pool), calls_(std::move(calls)) {}

FolderSize FolderSizeWalker::measure(std::string_view path, const IsCancelled& isCancelled) const {
    Control control{calls_, options_, pool_, isCancelled, {}};
    const std::string normal = normalizePath(path);
    FolderSize size;
    errno = 0;
    const std::optional<FileStat> root = calls_.lstat(normal);
    if (!root) {
        // A folder above it that may not be searched hides whether it exists.
        size.unreadable = errno == ENOENT || errno == ENOTDIR ? 0 : 1;
        return size;
    }
    if (root->isSymlink || !root->isDirectory) {
        size.kind = root->isSymlink ? FolderSize::Kind::link : FolderSize::Kind::file;
        Counts counts;
        counts.addLeaf(control, *root, 0);
        control.ledger.handOut([&](size_t, int64_t bytes) { counts.bytes += bytes; });
        size.bytes = counts.bytes;
        size.latestAccess = counts.latestAccess;
        return size;
    }
    Tally tally;
    tally.size.kind = FolderSize::Kind::folder;
    tally.size.bytes = root->allocated;
    tally.size.folderBytes = root->allocated;
    FileDescriptor folder(calls_.openDirectory(AT_FDCWD, normal.c_str()));
    std::optional<FileStat> opened = folder ? calls_.statAt(folder.get(), ".") : std::nullopt;
    if (!opened || !isSameEntry(*opened, *root)) {
        ++tally.size.unreadable; // unreadable, or replaced since its status was read
        return tally.size;
    }
    runWithGroup(pool_, [&](tbb::task_group* group) {
        SubtreeWalk(control, tally, 0, group).run(std::move(folder), *opened);
    });
    control.ledger.handOut([&](size_t, int64_t bytes) { tally.size.bytes += bytes; });
    return tally.size;
}

FolderSizeWalker::Children FolderSizeWalker::measureChildren(std::string_view path,
                                                             const IsCancelled& isCancelled) const {
    Children result;
    Control control{calls_, options_, pool_, isCancelled, {}};
    const std::string normal = normalizePath(path);
    const std::optional<FileStat> listed = calls_.lstat(normal);
    if (!listed || listed->isSymlink || !listed->isDirectory) {
        return result;
    }
    FileDescriptor folder(calls_.openDirectory(AT_FDCWD, normal.c_str()));
    std::optional<FileStat> opened = folder ? calls_.statAt(folder.get(), ".") : std::nullopt;
    if (!opened || !isSameEntry(*opened, *listed)) {
        result.unreadable = 1;
        return result;
    }
    result.folder = *opened;

    Counts own;
    int64_t sinceCheck = 0;
    std::vector<std::pair<std::string, FileStat>> entries;
    const bool going = listFolder(control, folder.get(), makeListingBuffer().get(), own, sinceCheck,
                                  [&](std::string_view name, const FileStat& stat) {
                                      if (!stat.isDirectory || !isOtherMount(stat, *opened)) {
                                          entries.emplace_back(name, stat);
                                      }
                                  });
    result.listed = true;
    result.unreadable = own.unreadable;
    if (!going) {
        result.cancelled = true;
        return result;
    }

    // Leaves first, here; then every subfolder in a task of its own.
    std::vector<std::unique_ptr<Tally>> tallies(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileStat& stat = entries[i].second;
        tallies[i] = std::make_unique<Tally>();
        FolderSize& size = tallies[i]->size;
        if (stat.isDirectory) {
            size.kind = FolderSize::Kind::folder;
            size.bytes = stat.allocated;
            size.folderBytes = stat.allocated;
            continue;
        }
        size.kind = stat.isSymlink ? FolderSize::Kind::link : FolderSize::Kind::file;
        Counts counts;
        counts.addLeaf(control, stat, i);
        tallies[i]->add(counts);
    }
    auto walkChild = [&](size_t i, tbb::task_group* group) {
        FileStat childStat;
        FileDescriptor child = openSubfolder(calls_, folder.get(), *opened, entries[i].first.c_str(),
                                             entries[i].second, childStat);
        if (!child) {
            if (child.get() != -ENOENT) {
                ++tallies[i]->size.unreadable;
            }
            return;
        }
        SubtreeWalk(control, *tallies[i], i, group).run(std::move(child), childStat);
    };
    runWithGroup(pool_, [&](tbb::task_group* group) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].second.isDirectory) {
                continue;
            }
            if (group) {
                group->run([&walkChild, i, group] { walkChild(i, group); });
            } else {
                walkChild(i, nullptr);
            }
        }
    });

    control.ledger.handOut([&](size_t owner, int64_t bytes) { tallies[owner]->size.bytes += bytes; });

    result.children.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        FolderSize& size = tallies[i]->size;
        result.unreadable += size.unreadable;
        result.cancelled = result.cancelled || size.cancelled;
        result.children.push_back({std::move(entries[i].first), entries[i].second, size});
    }
    return result;
}

} // namespace dustmere
