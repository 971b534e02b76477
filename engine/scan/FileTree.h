#pragma once

#include "scan/FileNode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace dustmere {

// The owner of one scan tree's nodes, in an arena of 16 KiB chunks.
//
// Node chunks are aligned to their size and hold 681 nodes after a header
// (one node's slot) that names the tree and the chunk's number, so a node
// finds its tree and its own 32-bit index (chunk number and slot) from its
// address alone; parents and child lists store these indices. Byte chunks hold names,
// child lists and branches; a node refers to its name and branch by a 32-bit
// place (byte chunk number and offset). Nothing is freed on its own: the
// tree frees its chunks at once when its last handle goes, without
// recursion.
//
// Chunks are handed out to writers (one per scanner task, one for the
// factories), which fill them without locks; only taking a chunk locks.
//
// Threads: a writer is used by one thread at a time; the nodes it makes are
// read by others only after the work that made them has been handed over (a
// task group's wait, a returned handle). The chunk tables are published with
// release and read with acquire, so indices resolve while chunks are added.
// After the handover the tree changes only by the removal of swept nodes,
// under the factory writer's lock, while readers walk it (see FileNode.h for
// what they see): child lists are published whole with release and read
// with acquire, sizes and counts are atomic, and nothing a reader may hold is
// ever freed before the tree.
class FileTree : public std::enable_shared_from_this<FileTree> {
public:
    class Writer;
    class SlabReserve;

    static constexpr size_t chunkSize = 16 * 1024;

    // A tree made with a reserve takes its memory from it and gives it back
    // when it goes.
    static std::shared_ptr<FileTree> create(std::shared_ptr<SlabReserve> reserve = nullptr);
    // The tree the factories of FileNode use on this thread: the one they
    // used last while any of its nodes is still held, else a new one.
    static std::shared_ptr<FileTree> forThisThread();

    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;
    ~FileTree();

    static FileTree& of(const FileNode& node);
    static uint32_t indexOf(const FileNode& node);
    FileNode* at(uint32_t index) const;
    std::byte* bytesAt(uint32_t place) const;
    // A strong handle to one of this tree's nodes.
    FileNode::Ptr handle(const FileNode& node);

    // Heap bytes this tree holds: its chunks, large blocks and tables.
    size_t bytesHeld() const;

    // Runs `make` with the writer that FileNode's factories share, under its
    // lock, and gives a handle to the node it makes.
    template <typename Make> FileNode::Ptr make(Make&& make) {
        std::lock_guard guard(factoryLock_);
        FileNode* node = make(*factoryWriter_);
        return handle(*node);
    }
    // Runs `edit` with the same writer under the same lock: the removal of
    // swept nodes, so that two removals never interleave.
    template <typename Edit> auto edit(Edit&& edit) {
        std::lock_guard guard(factoryLock_);
        return edit(*factoryWriter_);
    }

private:
    struct Tag {};
    using Slab = std::unique_ptr<std::byte, void (*)(void*)>;

public:
    FileTree(Tag, std::shared_ptr<SlabReserve> reserve);

private:
    friend class Writer;

    // Chunks by number, readable while chunks are added: the table grows by
    // copying, and every copy stays allocated until the tree goes, so a
    // reader's table stays valid. Added to under the tree's chunk lock.
    class ChunkTable {
    public:
        std::byte* operator[](uint32_t number) const {
            return table_.load(std::memory_order_acquire)[number];
        }
        uint32_t size() const { return count_; }
        size_t bytes() const { return bytes_; }
        uint32_t add(std::byte* chunk);

    private:
        std::vector<std::unique_ptr<std::byte*[]>> copies_;
        size_t capacity_ = 0;
        uint32_t count_ = 0;
        size_t bytes_ = 0;
        std::atomic<std::byte* const*> table_{nullptr};
    };

    // A fresh node chunk (with its header) and its number.
    std::byte* takeNodeChunk();
    // A fresh byte chunk, or a block of `bytes` of its own when that is more
    // than a chunk's share, and its number (none for an unnumbered block).
    std::pair<std::byte*, uint32_t> takeByteChunk(size_t bytes, bool numbered);
    std::byte* takeSlabChunk();

    std::shared_ptr<SlabReserve> reserve_;
    mutable std::mutex chunkLock_; // guards everything below but the tables' readers
    std::vector<Slab> slabs_;
    size_t slabBytes_ = 0;
    std::byte* slabCursor_ = nullptr;
    std::byte* slabEnd_ = nullptr;
    size_t chunkCount_ = 0;
    std::vector<std::unique_ptr<std::byte[]>> largeBlocks_;
    size_t largeBytes_ = 0;
    ChunkTable nodeChunks_;
    ChunkTable byteChunks_;

    std::mutex factoryLock_; // guards factoryWriter_
    std::unique_ptr<Writer> factoryWriter_;
};

// Memory for trees that follow one another, as the live tree of a running
// scan does, built anew four times a second while the one before is still
// shown: each tree made with the reserve takes its slabs from it and hands
// them back when it goes, so the next one writes into memory already in
// place rather than fresh pages the system must find and clear (on a
// virtual machine, most of the time a tree of a million nodes takes to
// build). Whatever it holds goes with the reserve and the last of its trees.
class FileTree::SlabReserve {
public:
    SlabReserve() = default;
    SlabReserve(const SlabReserve&) = delete;
    SlabReserve& operator=(const SlabReserve&) = delete;

    size_t bytesHeld() const;

private:
    friend class FileTree;

    std::optional<Slab> take();
    void keep(std::vector<Slab> slabs);

    mutable std::mutex lock_; // guards slabs_
    std::vector<Slab> slabs_;
};

// Makes nodes in one tree for one thread at a time. Its chunks stay with the
// tree; a writer that is dropped leaves the rest of its chunks unused, so
// scanner tasks pass writers on to each other rather than making new ones.
class FileTree::Writer {
public:
    explicit Writer(FileTree& tree) : tree_(&tree) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    FileTree& tree() const { return *tree_; }

    // The constructors of the node kinds; sizes and counts are clamped as
    // FileNode's factories promise.
    FileNode* makeFile(std::string_view name, int64_t size, bool isSymlink, std::optional<FileKind> kind = {},
                       int64_t clonedBytes = 0);
    // A folder without children yet; setChildren gives them.
    FileNode* makeFolder(std::string_view name, bool isPackage, std::optional<FileKind> kind = {});
    FileNode* makeAggregate(int64_t count, int64_t size, int64_t clonedBytes = 0);
    FileNode* makeVirtual(std::string_view name, int64_t size);
    FileNode* makeRoot(std::string_view rootPath, std::optional<std::string_view> name);
    FileNode* makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink);

    // Sorts `children` (nodes of this tree) into the children order, makes
    // them the folder's children and recomputes its sums.
    void setChildren(FileNode& folder, std::span<FileNode*> children, int64_t ownSize);
    // A node of this tree for `node`: itself when it is one already, else a
    // copy of it and its subtree.
    FileNode* adopt(const FileNode& node);
    // A child list (its length, then the indices) of these nodes of this
    // tree, in the order given.
    const uint32_t* newChildList(std::span<FileNode* const> children);

private:
    struct Place {
        std::byte* at;
        uint32_t place;
    };

    FileNode* newNode();
    Place newBytes(size_t size, size_t alignment, bool numbered = true);
    void storeName(FileNode& node, std::string_view name, std::optional<std::string_view> location = {});
    FileNode::Branch& branchOf(FileNode& node);
    FileNode* copyOf(const FileNode& node);

    FileTree* tree_;
    std::byte* nodeCursor_ = nullptr;
    std::byte* nodeEnd_ = nullptr;
    std::byte* byteChunk_ = nullptr;
    uint32_t byteChunkNumber_ = 0;
    size_t byteOffset_ = 0;
};

} // namespace dustmere
