#include "scan/FolderWalker.h"

#include "base/CancellationError.h"
#include "base/Paths.h"
#include "scan/LiveScanTree.h"
#include "scan/PathLookupAliases.h"

#include <oneapi/tbb/task_group.h>

#include <fcntl.h>

#include <algorithm>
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

// One folder being walked. Its children are given to it when it is popped.
struct FolderWalker::Frame {
    FileNode* folder = nullptr;
    std::string path;
    int depth = 0;
    std::optional<uint64_t> mountId;
    // The folder's own descriptor, kept open only while its subfolders are
    // walked from it; else they are opened from `anchorFd` via `relativePath`.
    FileDescriptor fd;
    int anchorFd = -1;
    std::string relativePath;

    std::vector<FileNode*> nodes;
    std::vector<PendingFolder> pending;
    size_t next = 0;
    int64_t excluded = 0;
    bool couldNotBeListed = false;

    // Child tasks: each writes the node of pending[i] into taskNodes[i]. The
    // vector is sized before the first task starts and never resized, and is
    // read only after the group's wait.
    std::unique_ptr<tbb::task_group> group;
    std::vector<FileNode*> taskNodes;
};

FolderWalker::FolderWalker(ScanContext& context)
    : context_(context), writer_(context.takeWriter()), buffer_(context.takeBuffer()) {}

FolderWalker::~FolderWalker() {
    abandonChildTasks();
    context_.giveBackBuffer(std::move(buffer_));
    context_.giveBackWriter(std::move(writer_));
}

void FolderWalker::walk(const Location& start, FileNode& folder) {
    try {
        enter(start, folder);
        for (;;) {
            Frame& top = *frames_.back();
            if (top.next < top.pending.size()) {
                stepIntoNextSubfolder(top);
                continue;
            }
            if (top.group) {
                top.group->wait(); // passes on the error of a failed child task
            }
            for (FileNode* node : top.taskNodes) {
                if (node) {
                    top.nodes.push_back(node);
                }
            }
            finish(top);
            frames_.pop_back();
            if (frames_.empty()) {
                return;
            }
        }
    } catch (...) {
        abandonChildTasks();
        throw;
    }
}

void FolderWalker::finish(Frame& frame) {
    FileNode& folder = *frame.folder;
    folder.setHadError(frame.couldNotBeListed);
    if (frame.excluded > 0) {
        folder.setHasExcludedItems(true);
        folder.setContainsExcludedItems(true);
    }
    writer_->setChildren(folder, frame.nodes, 0);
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
            frame.taskNodes.assign(frame.pending.size(), nullptr);
        }
        frame.group->run([&context = context_, location = std::move(location), name = folder.name,
                          isPackage = folder.isPackage, out = &frame.taskNodes[index], slot = std::move(slot)] {
            FolderWalker walker(context);
            FileNode* node = walker.writer().makeFolder(name, isPackage);
            walker.walk(location, *node);
            *out = node;
        });
        return;
    }
    FileNode* node = writer_->makeFolder(folder.name, folder.isPackage);
    frame.nodes.push_back(node);
    enter(location, *node);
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

void FolderWalker::enter(const Location& location, FileNode& folder) {
    context_.throwIfCancelled();
    auto frame = std::make_unique<Frame>();
    frame->folder = &folder;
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
    listedFiles_.clear();
    for (size_t i = 0; i < entries->size(); ++i) {
        addEntry(*frame, i, (*entries)[i], filesMade, bytesMade);
    }
    makeFileNodes(*frame, *entries);
    spareEntries_ = std::move(*entries); // the next listing writes over them
    if (frame->excluded > 0) {
        context_.addExcluded(frame->excluded);
    }
    const ScanOptions& options = context_.options();
    std::optional<std::string> liveKey;
    if (options.recordLiveSizes) {
        liveKey = LiveScanTree::liveKey(frame->path, context_.rootPath());
    }
    context_.progress().addFolder(filesMade, bytesMade, frame->path, liveKey);

    // A folder opened step by step from its anchor keeps its descriptor: its
    // subfolders are opened from it rather than by the way that failed.
    bool openedFromAnchor = frame->anchorFd == location.anchorFd && frame->relativePath == location.relativePath;
    if (frame->pending.empty() || (location.depth % anchorEvery != 0 && openedFromAnchor)) {
        frame->fd.reset();
    }
    frames_.push_back(std::move(frame));
}

int FolderWalker::openDirectory(Frame& frame, const Location& location) {
    const FileSystemCalls& calls = context_.calls();
    int fd = calls.openDirectory(location.anchorFd, location.relativePath.c_str());
    if (fd >= 0 || -fd == EACCES || -fd == EPERM || location.anchorFd == AT_FDCWD ||
        location.relativePath.find('/') == std::string::npos) {
        return fd;
    }
    // The path below the anchor did not open in one step. Take it one
    // component at a time, each opened without following a link, rather
    // than by the full path, whose earlier components could be links now.
    FileDescriptor step;
    int at = location.anchorFd;
    for (std::string_view component : pathComponents(location.relativePath)) {
        int next = calls.openDirectory(at, std::string(component).c_str());
        if (next < 0) {
            return next;
        }
        step.reset(next);
        at = step.get();
    }
    frame.anchorFd = -1; // the folder is its own anchor now
    frame.relativePath.clear();
    return step.release();
}

std::optional<std::vector<RawDirectoryEntry>> FolderWalker::readDirectory(Frame& frame, const Location& location) {
    const FileSystemCalls& calls = context_.calls();
    int fd = openDirectory(frame, location);
    if (fd < 0) {
        return std::nullopt;
    }
    frame.fd.reset(fd);
    if (context_.options().useBulkAttributes) {
        BulkReadResult bulk =
            RawDirectoryEntry::readBulk(frame.fd.get(), std::span(buffer_.get(), RawDirectoryEntry::bulkBufferSize),
                                        calls, std::move(spareEntries_));
        if (bulk.status == BulkReadResult::Status::entries) {
            context_.countBulkListing();
            return std::move(bulk.entries);
        }
        if (bulk.status == BulkReadResult::Status::denied) {
            return std::nullopt;
        }
    }
    return RawDirectoryEntry::readPlain(frame.fd.get(), calls);
}

void FolderWalker::addEntry(Frame& frame, size_t index, RawDirectoryEntry& entry, int64_t& filesMade,
                            int64_t& bytesMade) {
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
    listedFiles_.push_back({index, allocated, cloned, isSymlink, isFurtherLink});
    ++filesMade;
    bytesMade += allocated;
}

void FolderWalker::makeFileNodes(Frame& frame, const std::vector<RawDirectoryEntry>& entries) {
    // Folding is decided before any node is made, so that the small files
    // of a folded folder cost no node at all.
    const std::optional<SmallFileFolding>& folding = context_.options().smallFileFolding;
    auto isSmall = [&](const ListedFile& file) { return folding->isSmall(file.allocated, false, file.isSymlink); };
    const bool fold = folding && std::count_if(listedFiles_.begin(), listedFiles_.end(), isSmall) >=
                                     static_cast<std::ptrdiff_t>(folding->minimumCount);
    int64_t foldedCount = 0;
    int64_t foldedBytes = 0;
    int64_t foldedCloned = 0;
    frame.nodes.reserve(listedFiles_.size() + frame.pending.size() + 1);
    for (const ListedFile& file : listedFiles_) {
        if (fold && isSmall(file)) {
            ++foldedCount;
            foldedBytes += file.allocated;
            foldedCloned += file.cloned;
            continue;
        }
        FileNode* node = writer_->makeFile(entries[file.entry].name, file.allocated, file.isSymlink, {}, file.cloned);
        node->setIsDuplicateHardLink(file.isFurtherLink);
        frame.nodes.push_back(node);
    }
    if (fold) {
        frame.nodes.push_back(writer_->makeAggregate(foldedCount, foldedBytes, foldedCloned));
    }
}

} // namespace dustmere
