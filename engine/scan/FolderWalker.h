#pragma once

#include "scan/FileNode.h"
#include "scan/RawDirectoryEntry.h"
#include "scan/ScanContext.h"
#include "sys/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// Walks one folder and everything below it for a scan, bottom-up: a folder's
// node is made once all of its children's nodes exist. Subfolders run in
// child tasks while the scan has free slots, the rest in this walker.
//
// The walk is iterative (an explicit stack of folders), so a tree thousands
// of levels deep costs heap, not thread stack. Folders are opened relative
// to an open ancestor and never through a symbolic link; only every
// fourth level keeps its descriptor open while its subfolders are walked,
// which bounds the descriptors a deep tree holds.
class FolderWalker {
public:
    // Where a folder is: the open folder it is opened from, its path below
    // that folder, and its full path (for progress, rules and errors).
    struct Location {
        int anchorFd = -1;
        std::string relativePath;
        std::string path;
        std::optional<uint64_t> mountId;
        int depth = 0;
    };

    struct Result {
        std::vector<FileNode::Ptr> nodes;
        bool couldNotBeListed = false;
        int64_t excluded = 0;
    };

    explicit FolderWalker(ScanContext& context);
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    // Throws CancellationError when the scan is cancelled; every child task
    // it started has ended by then.
    Result walk(const Location& start);

    // The node of a walked subfolder.
    static FileNode::Ptr makeFolderNode(std::string_view name, bool isPackage, Result result);

private:
    struct PendingFolder {
        std::string name;
        bool isPackage = false;
        std::optional<uint64_t> mountId;
    };
    struct Frame;

    void enter(const Location& location, std::string name, bool isPackage);
    void stepIntoNextSubfolder(Frame& frame);
    std::optional<std::vector<RawDirectoryEntry>> readDirectory(Frame& frame, const Location& location);
    void addEntry(Frame& frame, RawDirectoryEntry& entry, int64_t& filesMade, int64_t& bytesMade);
    Location locationOf(const Frame& parent, const PendingFolder& folder) const;
    void abandonChildTasks() noexcept;

    ScanContext& context_;
    std::unique_ptr<std::byte[]> buffer_;
    // The entries of the folder listed last, kept for their capacity.
    std::vector<RawDirectoryEntry> spareEntries_;
    std::vector<std::unique_ptr<Frame>> frames_;
};

} // namespace dustmere
