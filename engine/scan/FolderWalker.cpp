#include "scan/FolderWalker.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "scan/LiveScanTree.h"
#include "scan/PathLookupAliases.h"

#include <oneapi/tbb/task_group.h>

#include <fcntl.h>

#include <cerrno>
#include <span>

namespace dustmere {
namespace {

// Folders at these depths keep their descriptor while their subfolders are
// walked; the others are reached from the nearest such ancestor.
constexpr int anchorEvery = 4;

// Gives a child task's slot back however the task ends: run, failed, or
// dropped unrun by a cancelled group (which destroys its function object).
class SlotRelease {
public:
    explicit SlotRelease(ScanContext& context) : context_(&context) {}
    SlotRelease(SlotRelease&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}
    SlotRelease(const SlotRelease&) = delete;
    SlotRelease& operator=(const SlotRelease&) = delete;
    SlotRelease& operator=(SlotRelease&&) = delete;
    ~SlotRelease() {
        if (context_) {
            context_->releaseSlot();
        }
    }

private:
    ScanContext* context_;
};

} // namespace

// One folder being walked. Its node is made when it is popped.
struct FolderWalker::Frame {
    std::string name;
    bool isPackage = false;
    std::string path;
    int depth = 0;
    std::optional<uint64_t> mountId;
    // The folder's own descriptor, kept open only while its subfolders are
    // walked from it; else they are opened from `anchorFd` via `relativePath`.
    FileDescriptor fd;
    int anchorFd = -1;
    std::string relativePath;

    std::vector<FileNode::Ptr> nodes;
    std::vector<PendingFolder> pending;
    size_t next = 0;
    int64_t excluded = 0;
    bool couldNotBeListed = false;

    // Child tasks: each writes the node of pending[i] into taskNodes[i]. The
    // vector is sized before the first task starts and never resized, and is
    // read only after the group's wait.
    std::unique_ptr<tbb::task_group> group;
    std::vector<FileNode::Ptr> taskNodes;
};

FolderWalker::FolderWalker(ScanContext& context) : context_(context), buffer_(context.takeBuffer()) {}

FolderWalker::~FolderWalker() {
    abandonChildTasks();
    context_.giveBackBuffer(std::move(buffer_));
}

FolderWalker::Result FolderWalker::walk(const Location& start) {
    try {
        enter(start, {}, false);
        for (;;) {
            Frame& top = *frames_.back();
            if (top.next < top.pending.size()) {
                stepIntoNextSubfolder(top);
                continue;
            }
            if (top.group) {
                top.group->wait(); // passes on the error of a failed child task
            }
            for (FileNode::Ptr& node : top.taskNodes) {
                if (node) {
                    top.nodes.push_back(std::move(node));
                }
            }
            Result result{std::move(top.nodes), top.couldNotBeListed, top.excluded};
            if (frames_.size() == 1) {
                frames_.pop_back();
                return result;
            }
            FileNode::Ptr node = makeFolderNode(top.name, top.isPackage, std::move(result));
            frames_.pop_back();
            frames_.back()->nodes.push_back(std::move(node));
        }
    } catch (...) {
        abandonChildTasks();
        throw;
    }
}

FileNode::Ptr FolderWalker::makeFolderNode(std::string_view name, bool isPackage, Result result) {
    FileNode::Ptr node = FileNode::makeFolder(name, isPackage, std::move(result.nodes), 0);
    node->setHadError(result.couldNotBeListed);
    if (result.excluded > 0) {
        node->setHasExcludedItems(true);
        node->setContainsExcludedItems(true);
    }
    return node;
}

void FolderWalker::abandonChildTasks() noexcept {
    // Cancel from the innermost folder out, and wait for every task, so no
    // task outlives the walk that started it.
    while (!frames_.empty()) {
        if (tbb::task_group* group = frames_.back()->group.get()) {
            group->cancel();
            try {
                group->wait();
            } catch (...) {
                // The walk is failing already; the first error is passed on.
            }
        }
        frames_.pop_back();
    }
}

void FolderWalker::stepIntoNextSubfolder(Frame& frame) {
    context_.throwIfCancelled();
    const size_t index = frame.next++;
    const PendingFolder& folder = frame.pending[index];
    Location location = locationOf(frame, folder);
    if (frame.pending.size() >= 2 && context_.tryTakeSlot()) {
        SlotRelease slot(context_);
        if (!frame.group) {
            frame.group = std::make_unique<tbb::task_group>();
            frame.taskNodes.resize(frame.pending.size());
        }
        frame.group->run([&context = context_, location = std::move(location), name = folder.name,
                          isPackage = folder.isPackage, out = &frame.taskNodes[index], slot = std::move(slot)] {
            FolderWalker walker(context);
            *out = makeFolderNode(name, isPackage, walker.walk(location));
        });
        return;
    }
    enter(location, folder.name, folder.isPackage);
}

FolderWalker::Location FolderWalker::locationOf(const Frame& parent, const PendingFolder& folder) const {
    Location location;
    location.path = appendingPathComponent(parent.path, folder.name);
    location.mountId = folder.mountId;
    location.depth = parent.depth + 1;
    if (parent.fd) {
        location.anchorFd = parent.fd.get();
        location.relativePath = folder.name;
    } else {
        location.anchorFd = parent.anchorFd;
        location.relativePath = parent.relativePath + "/" + folder.name;
    }
    return location;
}

void FolderWalker::enter(const Location& location, std::string name, bool isPackage) {
    context_.throwIfCancelled();
    auto frame = std::make_unique<Frame>();
    frame->name = std::move(name);
    frame->isPackage = isPackage;
    frame->path = location.path;
    frame->depth = location.depth;
    frame->mountId = location.mountId;
    frame->anchorFd = location.anchorFd;
    frame->relativePath = location.relativePath;

    std::optional<std::vector<RawDirectoryEntry>> entries = readDirectory(*frame, location);
    if (!entries) {
        context_.recordError(frame->path);
        frame->couldNotBeListed = true;
        frame->fd.reset();
        frames_.push_back(std::move(frame));
        return;
    }

    int64_t filesMade = 0;
    int64_t bytesMade = 0;
    frame->nodes.reserve(entries->size());
    for (RawDirectoryEntry& entry : *entries) {
        addEntry(*frame, entry, filesMade, bytesMade);
    }
    spareEntries_ = std::move(*entries);
    spareEntries_.clear();
    if (frame->excluded > 0) {
        context_.addExcluded(frame->excluded);
    }
    const ScanOptions& options = context_.options();
    if (options.smallFileFolding) {
        options.smallFileFolding->fold(frame->nodes);
    }
    std::optional<std::string> liveKey;
    if (options.recordLiveSizes) {
        liveKey = LiveScanTree::liveKey(frame->path, context_.rootPath());
    }
    context_.progress().addFolder(filesMade, bytesMade, frame->path, liveKey);

    // A folder opened by its full path (the fallback) must keep its
    // descriptor: the way through its anchor did not work.
    bool openedFromAnchor = frame->anchorFd == location.anchorFd && frame->relativePath == location.relativePath;
    if (frame->pending.empty() || (location.depth % anchorEvery != 0 && openedFromAnchor)) {
        frame->fd.reset();
    }
    frames_.push_back(std::move(frame));
}

std::optional<std::vector<RawDirectoryEntry>> FolderWalker::readDirectory(Frame& frame, const Location& location) {
    const FileSystemCalls& calls = context_.calls();
    int fd = calls.openDirectory(location.anchorFd, location.relativePath.c_str());
    if (context_.options().useBulkAttributes) {
        if (fd >= 0) {
            frame.fd.reset(fd);
            BulkReadResult bulk = RawDirectoryEntry::readBulk(
                frame.fd.get(), std::span(buffer_.get(), RawDirectoryEntry::bulkBufferSize), calls,
                std::move(spareEntries_));
            if (bulk.status == BulkReadResult::Status::entries) {
                context_.countBulkListing();
                return std::move(bulk.entries);
            }
            if (bulk.status == BulkReadResult::Status::denied) {
                return std::nullopt;
            }
        } else if (-fd == EACCES || -fd == EPERM) {
            return std::nullopt;
        } else if (location.anchorFd != AT_FDCWD) {
            // The other way in: by the full path. It still never follows a
            // link in place of the folder itself.
            int again = calls.openDirectory(AT_FDCWD, frame.path.c_str());
            if (again < 0) {
                return std::nullopt;
            }
            frame.fd.reset(again);
            frame.anchorFd = AT_FDCWD;
            frame.relativePath = frame.path;
        } else {
            return std::nullopt;
        }
    } else {
        if (fd < 0) {
            return std::nullopt;
        }
        frame.fd.reset(fd);
    }
    return RawDirectoryEntry::readPlain(frame.fd.get(), calls);
}

void FolderWalker::addEntry(Frame& frame, RawDirectoryEntry& entry, int64_t& filesMade, int64_t& bytesMade) {
    const ScanOptions& options = context_.options();
    const ExclusionMatcher& matcher = options.exclusions;
    if (!matcher.namePatterns().empty() && matcher.matchesName(entry.name)) {
        ++frame.excluded;
        return;
    }
    std::string childPath;
    auto pathOfChild = [&]() -> const std::string& {
        if (childPath.empty()) {
            childPath = appendingPathComponent(frame.path, entry.name);
        }
        return childPath;
    };
    if (matcher.hasFolderRules() && matcher.excludesPath(pathOfChild())) {
        ++frame.excluded;
        return;
    }

    // The entry's own status, taken once and only when the listing lacks a fact.
    std::optional<FileStat> stat;
    bool statTaken = false;
    auto ownStat = [&]() -> const std::optional<FileStat>& {
        if (!statTaken) {
            statTaken = true;
            stat = context_.calls().statAt(frame.fd.get(), entry.name.c_str());
        }
        return stat;
    };

    bool isSymlink = entry.isSymlink;
    bool isDirectory = entry.isDirectory;
    if (entry.needsStat) {
        isSymlink = ownStat() && ownStat()->isSymlink;
        isDirectory = ownStat() && !isSymlink && ownStat()->isDirectory;
    }

    if (isDirectory) {
        if (!options.excludedPaths.empty() && options.excludedPaths.contains(pathOfChild())) {
            return;
        }
        if (frame.path == "/" && PathLookupAliases::isNeverWalked(pathOfChild())) {
            return;
        }
        std::optional<uint64_t> mountId = entry.mountId;
        if (!options.crossVolumes) {
            std::optional<uint64_t> device = entry.device;
            bool isMountRoot = entry.isMountRoot;
            if (!device && ownStat()) {
                device = ownStat()->device;
                mountId = ownStat()->mountId;
                isMountRoot = ownStat()->isMountRoot;
            }
            if (!device || !context_.devices().contains(*device)) {
                return;
            }
            // A mount point stays out even on the root's own device (a bind
            // mount would be walked twice), unless its device was named.
            bool isMountPoint = isMountRoot || (mountId && frame.mountId && *mountId != *frame.mountId);
            if (isMountPoint && !options.additionalDevices.contains(*device)) {
                return;
            }
        }
        // Linux file systems have no packages.
        frame.pending.push_back({std::move(entry.name), entry.isPackage.value_or(false), mountId});
        return;
    }

    int64_t allocated = 0;
    if (entry.needsStat && ownStat()) {
        allocated = ownStat()->allocated;
    } else if (entry.allocatedSize) {
        allocated = *entry.allocatedSize;
    } else if (ownStat()) {
        allocated = ownStat()->allocated;
    }

    bool isFurtherLink = false;
    if (options.countHardLinksOnce && !isSymlink) {
        std::optional<uint64_t> links = entry.linkCount;
        if (!links && ownStat()) {
            links = ownStat()->linkCount;
        }
        if (links && *links >= 2) {
            std::optional<uint64_t> device = entry.device;
            std::optional<uint64_t> inode = entry.inode;
            if ((!device || !inode) && ownStat()) {
                device = device ? device : ownStat()->device;
                inode = inode ? inode : ownStat()->inode;
            }
            if (device && inode && !context_.insertInode({*device, *inode})) {
                isFurtherLink = true;
                allocated = 0;
            }
        }
    }

    int64_t cloned = 0;
    if (!isFurtherLink && entry.privateSize && *entry.privateSize >= 0) {
        cloned = std::max<int64_t>(allocated - *entry.privateSize, 0);
    }
    FileNode::Ptr node = FileNode::makeFile(entry.name, allocated, isSymlink, {}, cloned);
    if (isFurtherLink) {
        node->setIsDuplicateHardLink(true);
    }
    frame.nodes.push_back(std::move(node));
    ++filesMade;
    bytesMade += allocated;
}

} // namespace dustmere
