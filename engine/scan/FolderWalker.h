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
// children are given to it once all of their nodes exist. Subfolders run in
// child tasks while the scan has free slots, the rest in this walker. Nodes
// go straight into the scan's tree through this walker's writer.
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

    explicit FolderWalker(ScanContext& context);
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    // The writer this walker makes its nodes with.
    FileTree::Writer& writer() { return *writer_; }

    // Walks the folder at `start` and gives `folder` (a node this walker's
    // writer made) its children: its files and links, small ones folded when
    // the options say so, and the nodes of its walked subfolders; marks it
    // when it could not be listed or some entries were excluded. Throws
    // CancellationError when the scan is cancelled; every child task it
    // started has ended by then.
    void walk(const Location& start, FileNode& folder);

private:
    struct PendingFolder {
        std::string name;
        bool isPackage = false;
        std::optional<uint64_t> mountId;
    };
    // A file or link of the folder being listed, before its node is made.
    struct ListedFile {
        size_t entry = 0; // its position in the listing
        int64_t allocated = 0;
        int64_t cloned = 0;
        bool isSymlink = false;
        bool isFurtherLink = false;
    };
    struct Frame;

    void enter(const Location& location, FileNode& folder);
    void finish(Frame& frame);
    void stepIntoNextSubfolder(Frame& frame);
    std::optional<std::vector<RawDirectoryEntry>> readDirectory(Frame& frame, const Location& location);
    int openDirectory(Frame& frame, const Location& location);
    void addEntry(Frame& frame, size_t index, RawDirectoryEntry& entry, int64_t& filesMade, int64_t& bytesMade);
    void makeFileNodes(Frame& frame, const std::vector<RawDirectoryEntry>& entries);
    Location locationOf(const Frame& parent, const PendingFolder& folder) const;
    void abandonChildTasks() noexcept;

    ScanContext& context_;
    std::unique_ptr<FileTree::Writer> writer_;
    std::unique_ptr<std::byte[]> buffer_;
    // The entries of the folder listed last, kept for their capacity.
    std::vector<RawDirectoryEntry> spareEntries_;
    std::vector<ListedFile> listedFiles_;
    std::vector<std::unique_ptr<Frame>> frames_;
};

} // namespace dustmere
