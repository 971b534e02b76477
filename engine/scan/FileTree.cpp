/*
 * Builds scan-tree nodes in 16 KiB chunks cut from larger slabs, and turns node addresses into
 * 32-bit indices and back. A writer moves a cursor through its current node chunk and byte chunk,
 * and asks the tree for another, under the chunk lock, when one is used up. Folders are built from
 * the bottom up, since setChildren adds up the sums its children hold at that moment. An index has
 * meaning only within its own tree, so a node from another tree must be copied by adopt before it
 * can be linked in.
 */
#include "scan/FileTree.h"

#include "base/Paths.h"
#include "base/Saturating.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

namespace dustmere {
namespace {

// The first slot of every node chunk.
struct ChunkHeader {
    FileTree* tree;
    uint32_t number;
};

constexpr size_t nodeSize = sizeof(FileNode);
// newNode starts one node size into the chunk, so a larger header would be overwritten by the
// first node.
static_assert(sizeof(ChunkHeader) <= nodeSize);
// A node's index: its chunk's number, then its slot in 10 bits.
constexpr uint32_t slotBits = 10;
// Counts the header's slot too: with 24-byte nodes, 16384 / 24 gives 682 slots, one header and 681
// nodes, with 16 bytes left over at the end.
constexpr size_t slotsPerChunk = FileTree::chunkSize / nodeSize;
static_assert(slotsPerChunk <= (1u << slotBits));
// 22 bits are left for the chunk number: 4,194,304 chunks of 681 nodes make about 2.8 billion.
constexpr uint32_t maxNodeChunks = 1u << (32 - slotBits);
// A byte place: its chunk's number, then its offset in 14 bits.
constexpr uint32_t offsetBits = 14;
static_assert(FileTree::chunkSize == 1u << offsetBits);
// 18 bits are left for the chunk number: 262,144 chunks of 16 KiB make 4 GiB.
constexpr uint32_t maxByteChunks = 1u << (32 - offsetBits);
// Slabs grow with the tree, one chunk first, up to this many at once: big
// enough to take few allocations, small enough that the unused rest of the
// last one is a small share of a real tree.
constexpr size_t maxSlabChunks = 16;
// Larger allocations get a block of their own rather than a chunk's tail.
constexpr size_t largeAllocation = FileTree::chunkSize / 4;

const ChunkHeader& headerOf(const FileNode& node) {
    // Clearing the low 14 bits gives the chunk's start: a node at 0x14030 has its header at
    // 0x14000. This holds only for nodes that newNode placed in a chunk; for a FileNode on the
    // stack or heap it would read unrelated memory.
    auto address = reinterpret_cast<uintptr_t>(&node) & ~static_cast<uintptr_t>(FileTree::chunkSize - 1);
    return *reinterpret_cast<const ChunkHeader*>(address);
}

} // namespace

// The writer only stores the tree's address here and takes no chunk until its first node, so it
// can be given a tree still under construction.
FileTree::FileTree(Tag, std::shared_ptr<SlabReserve> reserve)
    : reserve_(std::move(reserve)), factoryWriter_(std::make_unique<Writer>(*this)) {}

// Only slabs go back to the reserve; large blocks and chunk tables are freed with the tree. Node
// destructors are not run, so a node must not own anything that needs one.
FileTree::~FileTree() {
    if (reserve_) {
        reserve_->keep(std::move(slabs_));
    }
}

// Trees must be owned by a shared_ptr, because handle calls shared_from_this. Tag is private,
// which keeps other code from calling the public constructor that make_shared needs.
std::shared_ptr<FileTree> FileTree::create(std::shared_ptr<SlabReserve> reserve) {
    return std::make_shared<FileTree>(Tag{}, std::move(reserve));
}

// Counting slabs is enough because trees with a reserve allocate every slab at the largest size,
// 16 chunks or 256 KiB. Slabs in use by a living tree are not included.
size_t FileTree::SlabReserve::bytesHeld() const {
    std::lock_guard guard(lock_);
    return slabs_.size() * maxSlabChunks * chunkSize;
}

// Hands out the slab returned last. Its old contents are still there, so chunk headers and nodes
// have to be constructed anew in it.
std::optional<FileTree::Slab> FileTree::SlabReserve::take() {
    std::lock_guard guard(lock_);
    if (slabs_.empty()) {
        return std::nullopt;
    }
    Slab slab = std::move(slabs_.back());
    slabs_.pop_back();
    return slab;
}

// The slabs must all be of the largest size, since take's caller assumes that size without
// checking.
void FileTree::SlabReserve::keep(std::vector<Slab> slabs) {
    std::lock_guard guard(lock_);
    std::move(slabs.begin(), slabs.end(), std::back_inserter(slabs_));
}

std::shared_ptr<FileTree> FileTree::forThisThread() {
    // An allocator's cache rather than shared state: each thread has its own,
    // and it never keeps a tree alive by itself.
    thread_local std::weak_ptr<FileTree> current;
    // lock either yields a strong pointer or null once the last handle is gone, so the tree cannot
    // disappear between the test and the return.
    if (std::shared_ptr<FileTree> tree = current.lock()) {
        return tree;
    }
    std::shared_ptr<FileTree> tree = create();
    current = tree;
    return tree;
}

FileTree& FileTree::of(const FileNode& node) {
    return *headerOf(node).tree;
}

// Chunk 3, slot 5 gives 3 << 10 | 5 = 3077. Slot 0 is the header, so no node ever has index 0.
uint32_t FileTree::indexOf(const FileNode& node) {
    const ChunkHeader& header = headerOf(node);
    auto slot = static_cast<uint32_t>(
        (reinterpret_cast<uintptr_t>(&node) - reinterpret_cast<uintptr_t>(&header)) / nodeSize);
    return header.number << slotBits | slot;
}

// The reverse of indexOf: 3077 splits into chunk 3 and slot 5. The index is not checked, so it
// must come from a node of this same tree.
FileNode* FileTree::at(uint32_t index) const {
    return reinterpret_cast<FileNode*>(nodeChunks_[index >> slotBits] +
                                       (index & ((1u << slotBits) - 1)) * nodeSize);
}

// A large block is numbered like a chunk and its place has offset 0, so the pointer returned is
// the block's start and its contents run on from there, even past 16 KiB.
std::byte* FileTree::bytesAt(uint32_t place) const {
    return byteChunks_[place >> offsetBits] + (place & ((1u << offsetBits) - 1));
}

// The handle carries a share of the whole tree with the node's address, so holding any one node
// keeps its parents, children and names in memory as well.
FileNode::Ptr FileTree::handle(const FileNode& node) {
    return FileNode::Ptr(shared_from_this(), const_cast<FileNode*>(&node));
}

// Slabs count in full, including chunks not yet handed out and slabs that came from the reserve.
size_t FileTree::bytesHeld() const {
    std::lock_guard guard(chunkLock_);
    return sizeof(*this) + sizeof(Writer) + slabBytes_ + largeBytes_ + nodeChunks_.bytes() +
           byteChunks_.bytes();
}

uint32_t FileTree::ChunkTable::add(std::byte* chunk) {
    if (count_ == capacity_) {
        // Capacity goes 0, 16, 32, 64 and so on. Entries are copied to the same positions, so a
        // chunk keeps its number in every later table.
        const size_t capacity = std::max<size_t>(capacity_ * 2, 16);
        auto table = std::make_unique<std::byte*[]>(capacity);
        if (capacity_ > 0) {
            std::copy_n(copies_.back().get(), capacity_, table.get());
        }
        table_.store(table.get(), std::memory_order_release);
        copies_.push_back(std::move(table));
        capacity_ = capacity;
        bytes_ += capacity * sizeof(std::byte*);
    }
    // A slot no reader looks at yet: readers get this number only with a
    // node or place handed over after this call.
    copies_.back()[count_] = chunk;
    // The number is the count before the increment, so numbers run from 0 without gaps;
    // takeNodeChunk relies on this when it writes the header first.
    return count_++;
}

// The caller must hold chunkLock_. Both cursors start as null and therefore equal, so the first
// call takes the slab path too.
std::byte* FileTree::takeSlabChunk() {
    if (slabCursor_ == slabEnd_) {
        // A reserve deals in slabs of one size, the largest.
        const size_t chunks = reserve_ ? maxSlabChunks : std::clamp<size_t>(chunkCount_, 1, maxSlabChunks);
        const size_t bytes = chunks * chunkSize;
        std::optional<Slab> kept = reserve_ ? reserve_->take() : std::nullopt;
        if (kept) {
            slabs_.push_back(std::move(*kept));
        } else {
            // Chunk alignment is what lets headerOf find the header by masking. aligned_alloc
            // wants a size that is a multiple of the alignment, which whole chunks give, and its
            // memory must be released with free.
            void* memory = std::aligned_alloc(chunkSize, bytes);
            if (!memory) {
                throw std::bad_alloc();
            }
            slabs_.emplace_back(static_cast<std::byte*>(memory), std::free);
        }
        slabBytes_ += bytes;
        slabCursor_ = slabs_.back().get();
        slabEnd_ = slabCursor_ + bytes;
    }
    std::byte* chunk = slabCursor_;
    slabCursor_ += chunkSize;
    ++chunkCount_;
    return chunk;
}

// The size check, the number in the header and the table entry are made under one lock; otherwise
// two writers could write the same number into different chunks.
std::byte* FileTree::takeNodeChunk() {
    std::lock_guard guard(chunkLock_);
    if (nodeChunks_.size() >= maxNodeChunks) {
        throw std::length_error("a scan tree holds at most about 2.8 billion nodes");
    }
    std::byte* chunk = takeSlabChunk();
    new (chunk) ChunkHeader{this, nodeChunks_.size()};
    nodeChunks_.add(chunk);
    return chunk;
}

// An unnumbered block gets 0 in place of a number, which must not be used to look it up: byte
// chunk 0 is a different chunk. Such blocks don't count towards the limit on numbers.
std::pair<std::byte*, uint32_t> FileTree::takeByteChunk(size_t bytes, bool numbered) {
    std::lock_guard guard(chunkLock_);
    if (numbered && byteChunks_.size() >= maxByteChunks) {
        throw std::length_error("a scan tree holds at most 4 GiB of names");
    }
    std::byte* chunk = nullptr;
    if (bytes > largeAllocation) {
        largeBlocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        largeBytes_ += bytes;
        chunk = largeBlocks_.back().get();
    } else {
        chunk = takeSlabChunk();
    }
    return {chunk, numbered ? byteChunks_.add(chunk) : 0};
}

// The end is a whole number of slots from the chunk's start, so stepping by nodeSize meets it
// exactly and the equality test is enough.
FileNode* FileTree::Writer::newNode() {
    if (nodeCursor_ == nodeEnd_) {
        std::byte* chunk = tree_->takeNodeChunk();
        nodeCursor_ = chunk + nodeSize; // the first slot holds the header
        nodeEnd_ = chunk + slotsPerChunk * nodeSize;
    }
    auto* node = new (nodeCursor_) FileNode();
    nodeCursor_ += nodeSize;
    return node;
}

// Sizes above 4096 bytes bypass the current chunk, which stays open for later small requests. The
// alignment asked for applies to offsets within the chunk; for example, offset 13 with alignment 4
// becomes 16.
FileTree::Writer::Place FileTree::Writer::newBytes(size_t size, size_t alignment, bool numbered) {
    if (size > largeAllocation) {
        auto [block, number] = tree_->takeByteChunk(size, numbered);
        return {block, number << offsetBits};
    }
    size_t offset = (byteOffset_ + alignment - 1) / alignment * alignment;
    if (!byteChunk_ || offset + size > chunkSize) {
        // Always numbered, even when this request needs no number, because names and branches
        // stored later in the same chunk do. The tail of the old chunk is left unused.
        auto [chunk, number] = tree_->takeByteChunk(size, true);
        byteChunk_ = chunk;
        byteChunkNumber_ = number;
        offset = 0;
    }
    byteOffset_ = offset + size;
    // Chunk 2, offset 100 gives 2 << 14 | 100 = 32868, which bytesAt splits again.
    return {byteChunk_ + offset, byteChunkNumber_ << offsetBits | static_cast<uint32_t>(offset)};
}

// Lays out one run of bytes: a 4-byte length if the name is long, the name, then for a location
// its 4-byte length and text. A short 5-byte name with a 20-byte location takes 5 + 4 + 20 = 29
// bytes. Nothing is aligned, so lengths are copied with memcpy rather than written through a
// uint32_t pointer.
void FileTree::Writer::storeName(FileNode& node, std::string_view name,
                                 std::optional<std::string_view> location) {
    const bool isLong = name.size() >= FileNode::longName;
    const size_t total =
        (isLong ? sizeof(uint32_t) : 0) + name.size() + (location ? sizeof(uint32_t) + location->size() : 0);
    Place place = newBytes(total, 1);
    std::byte* at = place.at;
    if (isLong) {
        auto length = static_cast<uint32_t>(name.size());
        std::memcpy(at, &length, sizeof length);
        at += sizeof length;
    }
    std::memcpy(at, name.data(), name.size());
    node.name_ = place.place;
    // The value longName itself marks a length stored in front of the name, so a name of exactly
    // that length must be stored as long too.
    node.nameLength_ = isLong ? FileNode::longName : static_cast<uint8_t>(name.size());
    if (location) {
        at += name.size();
        auto length = static_cast<uint32_t>(location->size());
        std::memcpy(at, &length, sizeof length);
        std::memcpy(at + sizeof length, location->data(), location->size());
        node.flags_.hasRootURL = true;
    }
}

FileNode::Branch& FileTree::Writer::branchOf(FileNode& node) {
    if (!node.flags_.hasBranch) {
        // Read while the node still has no branch, then carried into the new one, so that giving a
        // file a branch for its cloned bytes doesn't change its file count.
        const int64_t files = node.fileCount();
        Place place = newBytes(sizeof(FileNode::Branch), alignof(FileNode::Branch));
        auto* branch = new (place.at) FileNode::Branch();
        branch->fileCount.store(files, std::memory_order_relaxed);
        node.branch_ = place.place;
        node.flags_.hasBranch = true;
    }
    return *node.branch();
}

FileNode* FileTree::Writer::makeFile(std::string_view name, int64_t size, bool isSymlink,
                                     std::optional<FileKind> kind, int64_t clonedBytes) {
    FileNode* node = newNode();
    storeName(*node, name);
    node->flags_.isSymlink = isSymlink;
    node->kind_ = kind ? *kind : classifyFileKind(name, false, false);
    // Must come before the cloned bytes are clamped, as size_ is their upper limit and clamp needs
    // it not to be below 0. Size 100 with 150 cloned keeps 100; size -5 becomes 0, and no branch
    // is made.
    node->size_ = std::max<int64_t>(size, 0);
    if (int64_t cloned = std::clamp<int64_t>(clonedBytes, 0, node->size_); cloned > 0) {
        branchOf(*node).clonedBytes.store(cloned, std::memory_order_relaxed); // rare: Linux reports no shared bytes
    }
    return node;
}

FileNode* FileTree::Writer::makeFolder(std::string_view name, bool isPackage, std::optional<FileKind> kind) {
    FileNode* node = newNode();
    storeName(*node, name);
    node->flags_.isDirectory = true;
    node->flags_.isPackage = isPackage;
    node->kind_ = kind ? *kind : classifyFileKind(name, true, isPackage);
    return node;
}

// Unlike a plain file, this node always gets a branch, since it stands for many files and needs a
// stored count.
FileNode* FileTree::Writer::makeAggregate(int64_t count, int64_t size, int64_t clonedBytes) {
    std::string name = count == 1 ? std::string("1 small file") : std::to_string(count) + " small files";
    FileNode* node = newNode();
    storeName(*node, name);
    node->kind_ = FileKind::other;
    node->size_ = std::max<int64_t>(size, 0);
    node->flags_.isAggregate = true;
    FileNode::Branch& branch = branchOf(*node);
    branch.fileCount.store(std::max<int64_t>(count, 0), std::memory_order_relaxed);
    branch.clonedBytes.store(std::clamp<int64_t>(clonedBytes, 0, node->size_), std::memory_order_relaxed);
    return node;
}

FileNode* FileTree::Writer::makeVirtual(std::string_view name, int64_t size) {
    FileNode* node = newNode();
    // The made-up location is stored as the node's root URL: the name "cache" gets
    // "/.dustmere-virtual/cache". storeName copies the bytes, so the temporary string may go
    // afterwards.
    storeName(*node, name, std::string("/.dustmere-virtual/") + std::string(name));
    node->kind_ = classifyFileKind(name, false, false);
    node->size_ = std::max<int64_t>(size, 0);
    node->flags_.isVirtual = true;
    return node;
}

FileNode* FileTree::Writer::makeRoot(std::string_view rootPath, std::optional<std::string_view> name) {
    const std::string normal = normalizePath(rootPath);
    // May be a view into normal, which has to live until storeName has copied it. A given name
    // changes only what is shown and how the kind is chosen; the location stays the normalized
    // path.
    const std::string_view shownName = name ? *name : lastPathComponent(normal);
    FileNode* node = newNode();
    storeName(*node, shownName, normal);
    node->flags_.isDirectory = true;
    node->kind_ = classifyFileKind(shownName, true, false);
    return node;
}

// Stores the full path as makeRoot does, because a file scanned by itself has no parent folder to
// build its path from.
FileNode* FileTree::Writer::makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink) {
    const std::string normal = normalizePath(rootPath);
    const std::string_view name = lastPathComponent(normal);
    FileNode* node = newNode();
    storeName(*node, name, normal);
    node->flags_.isSymlink = isSymlink;
    node->kind_ = classifyFileKind(name, false, false);
    node->size_ = std::max<int64_t>(size, 0);
    return node;
}

// An own size of 4096 with children of 100 and 200 gives 4396. Only this folder's sums change, not
// those of its ancestors, so children must be complete before they are passed in and parents done
// afterwards.
void FileTree::Writer::setChildren(FileNode& folder, std::span<FileNode*> children, int64_t ownSize) {
    int64_t size = std::max<int64_t>(ownSize, 0);
    int64_t count = 0;
    int64_t cloned = 0;
    // The mark travels upwards one level per call: a folder contains excluded items if it has some
    // itself or any child contains some.
    bool excluded = folder.flags_.hasExcludedItems;
    const uint32_t self = indexOf(folder);
    for (FileNode* child : children) {
        child->parent_ = self;
        // Held at the 64-bit limit: a size a file system reports out of
        // range must not wrap a folder round to a negative size.
        size = saturatingAdd(size, child->size_);
        count = saturatingAdd(count, child->fileCount());
        cloned = saturatingAdd(cloned, child->clonedBytes());
        excluded = excluded || child->flags_.containsExcludedItems;
    }
    folder.flags_.containsExcludedItems = excluded;
    folder.size_ = size;
    // A folder that already has a branch must go on, so that its former child list and sums are
    // replaced by empty ones.
    if (children.empty() && !folder.flags_.hasBranch && folder.isDirectory()) {
        return; // an empty folder needs no branch: no children, no files, no cloned bytes
    }
    // Reorders the caller's span in place, and must come before newChildList, which writes the
    // indices in the order it finds.
    FileNode::sortBySize(children);
    FileNode::Branch& branch = branchOf(folder);
    branch.children.store(newChildList(children), std::memory_order_release);
    branch.fileCount.store(count, std::memory_order_relaxed);
    branch.clonedBytes.store(cloned, std::memory_order_relaxed);
}

// Three children take 16 bytes: 3, then three indices. The list is reached by pointer rather than
// by place, so it needs no number; from 1024 children on (4100 bytes) it gets a block of its own.
const uint32_t* FileTree::Writer::newChildList(std::span<FileNode* const> children) {
    auto* list = reinterpret_cast<uint32_t*>(
        newBytes((children.size() + 1) * sizeof(uint32_t), alignof(uint32_t), false).at);
    list[0] = static_cast<uint32_t>(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        list[i + 1] = indexOf(*children[i]);
    }
    return list;
}

// Copies one node with its sums as they stand, but not its parent or children; adopt links those,
// since the source's indices would mean other nodes in this tree.
FileNode* FileTree::Writer::copyOf(const FileNode& source) {
    FileNode* copy = newNode();
    storeName(*copy, source.name(), source.rootURL());
    copy->size_ = source.size();
    copy->kind_ = source.kind_;
    // Saved before the source's flags overwrite it. This flag and hasBranch describe what is
    // stored for the copy itself; with the source's hasBranch left set, branchOf would use a
    // branch the copy doesn't have.
    const bool hasRootURL = copy->flags_.hasRootURL;
    copy->flags_ = source.flags_;
    copy->flags_.hasBranch = false;
    copy->flags_.hasRootURL = hasRootURL;
    if (source.branch()) {
        FileNode::Branch& own = branchOf(*copy);
        own.fileCount.store(source.fileCount(), std::memory_order_relaxed);
        own.clonedBytes.store(source.clonedBytes(), std::memory_order_relaxed);
    }
    return copy;
}

FileNode* FileTree::Writer::adopt(const FileNode& node) {
    if (&FileTree::of(node) == tree_) {
        return const_cast<FileNode*>(&node);
    }
    // A node of another tree: copied with its subtree, whose child lists are
    // in order already. The copy has no parent yet.
    FileNode* top = copyOf(node);
    // A work list instead of recursion, so a very deep tree can't exhaust the call stack. It holds
    // plain pointers into the source tree, which the caller must keep alive until this returns.
    std::vector<std::pair<const FileNode*, FileNode*>> work{{&node, top}};
    std::vector<FileNode*> children;
    while (!work.empty()) {
        auto [source, copy] = work.back();
        work.pop_back();
        const FileNode::ChildRange sourceChildren = source->children();
        if (sourceChildren.empty()) {
            continue;
        }
        const uint32_t parent = indexOf(*copy);
        children.clear();
        for (FileNode::Ref child : sourceChildren) {
            FileNode* childCopy = copyOf(*child);
            childCopy->parent_ = parent;
            children.push_back(childCopy);
            work.emplace_back(child.get(), childCopy);
        }
        // Each list is written as soon as its children are copied, so the order in which folders
        // leave the work list doesn't matter. Sizes and counts came with copyOf and need no new
        // sums.
        branchOf(*copy).children.store(newChildList(children), std::memory_order_release);
    }
    return top;
}

} // namespace dustmere
