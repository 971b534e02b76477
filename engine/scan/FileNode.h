#pragma once

#include "scan/FileKind.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

class FileTree;

// One node of the scan tree: a file, folder, package, symbolic link, a fold of
// many small files (aggregate) or space that is no item of its own (virtual).
//
// Ownership: a FileTree owns its nodes in an arena (see FileTree.h); a node
// is never allocated on its own. Handles keep or watch the tree as a whole:
// `Ptr` is a std::shared_ptr that shares the tree's ownership and points at
// the node, so one held node keeps its whole tree (and so its parent)
// alive; `Weak` watches the tree and reads as absent once the tree is
// released or the node has been cut out of it by removeFromParent. `Ref`
// is a plain reference to a node whose tree someone else keeps alive, as
// `children()` gives them; it turns into a `Ptr` where one is asked for.
//
// Memory (24 bytes, asserted in FileNode.cpp): the size; the name's place in
// the tree's byte arena and its length; the parent as a 32-bit index into the
// tree; flags and kind as bits; and, for folders, aggregates and the rare leaf
// with cloned bytes, the place of its `Branch` (child list, file count,
// cloned bytes). No path is stored per node (a node's location follows from
// its parents; roots and virtual nodes keep theirs beside their name),
// nothing is virtual, and nothing needs destroying: freeing the tree frees
// its nodes at once, without recursion.
//
// Threads. Building: a node is written by the one task that builds it (a
// scanner task, or a caller of the factories) and read by others only after
// that work was handed over. Once the tree is handed over, the only writer is
// the removal of swept nodes (removeFromParent, removeFromParents: the main
// thread, one removal at a time under the tree's writer lock), while any
// number of readers on other threads walk the tree. For them:
// - a child list is never changed in place: a removal builds the new list
//   (one node fewer, or the siblings in their new order) and publishes it as
//   a whole, so `children()` gives the list as it was before the removal or
//   after it, never half of each; a list taken stays valid as long as the tree;
// - a size, file count or cloned-byte count is read whole, from before or
//   after the removal; one walk may see some values of each;
// - a node's parent is its parent or, once cut out, none.
// Everything else of a node (name, kind, flags, branch) is never written
// after the handover.
class FileNode {
public:
    using Ptr = std::shared_ptr<FileNode>;
    class Ref;
    class Weak;
    class ChildRange;

    // Nodes made by these factories on one thread share one tree for as long
    // as any of them is held (the first factory call after they are all
    // released starts a new one), so they can be put together bottom-up and
    // keep their identity. A folder is made in its children's tree; a child
    // from another tree is copied in with its subtree.
    static Ptr makeFile(std::string_view name, int64_t size, bool isSymlink,
                        std::optional<FileKind> kind = {}, int64_t clonedBytes = 0);
    static Ptr makeFolder(std::string_view name, bool isPackage, std::vector<Ptr> children,
                          int64_t ownSize = 0, std::optional<FileKind> kind = {});
    static Ptr makeAggregate(int64_t count, int64_t size, int64_t clonedBytes = 0);
    static Ptr makeVirtual(std::string_view name, int64_t size);
    // rootPath is normalised; without a name the root is called "/" or after
    // its last path component.
    static Ptr makeRoot(std::string_view rootPath, std::optional<std::string_view> name,
                        std::vector<Ptr> children);
    // The root of a scan whose root is not a folder: a file node that
    // carries its normalised path.
    static Ptr makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink);

    // Drops a handle on a background thread, so that a tree whose last handle
    // it is (a finished scan the app replaces) is freed off the caller's thread.
    static void releaseInBackground(Ptr node);

    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    std::string_view name() const;
    bool isDirectory() const { return flags_.isDirectory; }
    bool isPackage() const { return flags_.isPackage; }
    bool isSymlink() const { return flags_.isSymlink; }
    FileKind kind() const { return kind_; }
    int64_t size() const { return std::atomic_ref(const_cast<int64_t&>(size_)).load(std::memory_order_relaxed); }
    int64_t fileCount() const;
    int64_t clonedBytes() const;
    ChildRange children() const;
    Ptr parent() const;
    // The parent without taking a share of the tree: for walks up a tree the
    // caller holds.
    Ref parentRef() const;
    bool hadError() const { return flags_.hadError; }
    bool isDuplicateHardLink() const { return flags_.isDuplicateHardLink; }
    bool isVirtual() const { return flags_.isVirtual; }
    bool hasExcludedItems() const { return flags_.hasExcludedItems; }
    bool containsExcludedItems() const { return flags_.containsExcludedItems; }
    bool isAggregate() const { return flags_.isAggregate; }
    // Only roots and virtual nodes carry their location.
    std::optional<std::string_view> rootURL() const;

    void setHadError(bool value) { flags_.hadError = value; }
    void setIsDuplicateHardLink(bool value) { flags_.isDuplicateHardLink = value; }
    void setHasExcludedItems(bool value) { flags_.hasExcludedItems = value; }
    void setContainsExcludedItems(bool value) { flags_.containsExcludedItems = value; }

    // Replaces the children and recomputes size, file count, cloned bytes and
    // containsExcludedItems. Meant to be called once, when the folder is built.
    void setChildren(std::vector<Ptr> children, int64_t ownSize);

    // The node's path, built from its parents on every call.
    std::string url() const;
    std::vector<Ptr> pathFromRoot() const;
    Ptr root() const;
    // Also true of a node cut out of its tree.
    bool isRoot() const { return parentIndex() >= cutOutParent; }
    bool hasAncestor(const FileNode& node) const;
    double fractionOfParent() const;
    int64_t privateBytes() const;
    // Names compare byte for byte: on Linux two canonically equivalent names
    // can be two different files.
    Ptr child(std::string_view named) const;
    Ptr descendant(std::string_view path) const;
    // Takes the node out of its parent, shrinks every ancestor and keeps their
    // sibling lists in order; gives the bytes removed (0 without a parent).
    // The node keeps its subtree and stays readable through strong handles;
    // weak handles to it or below it read as absent from now on.
    int64_t removeFromParent();
    // The same for many nodes of one tree at once, each changed child list
    // published once. A node inside another of the batch, repeated, or cut
    // out already is passed over.
    static int64_t removeFromParents(std::span<const Ptr> nodes);
    int64_t nodeCount() const;
    // Cut out of its tree by removeFromParent, itself or an ancestor.
    bool isCutOut() const;

    // Largest first; equal sizes in natural name order; stable.
    static bool comesBefore(const FileNode& a, const FileNode& b);
    static void sortBySize(std::vector<Ptr>& nodes);
    static void sortBySize(std::span<FileNode*> nodes);

private:
    friend class FileTree;

    static constexpr uint32_t noParent = UINT32_MAX;
    // The parent of a node cut out of its tree; no node has this index.
    static constexpr uint32_t cutOutParent = UINT32_MAX - 1;
    // Names this long or longer keep their length in front of their bytes.
    static constexpr uint8_t longName = UINT8_MAX;

    // What a folder, an aggregate or a leaf with cloned bytes holds beyond a
    // plain leaf; in the tree's byte arena. The child list (its length, then
    // the node indices in the children order) is replaced whole, never
    // changed in place, once the tree is handed over.
    struct Branch {
        std::atomic<const uint32_t*> children{nullptr};
        std::atomic<int64_t> fileCount{0};
        std::atomic<int64_t> clonedBytes{0};
    };

    struct Flags {
        uint16_t isDirectory : 1 = 0;
        uint16_t isPackage : 1 = 0;
        uint16_t isSymlink : 1 = 0;
        uint16_t hadError : 1 = 0;
        uint16_t isDuplicateHardLink : 1 = 0;
        uint16_t isVirtual : 1 = 0;
        uint16_t hasExcludedItems : 1 = 0;
        uint16_t containsExcludedItems : 1 = 0;
        uint16_t isAggregate : 1 = 0;
        uint16_t hasBranch : 1 = 0;
        uint16_t hasRootURL : 1 = 0;
    };

    FileNode() = default;

    Branch* branch() const;
    const char* nameBytes() const;
    FileTree& tree() const;
    uint32_t parentIndex() const {
        return std::atomic_ref(const_cast<uint32_t&>(parent_)).load(std::memory_order_relaxed);
    }
    void setParentIndex(uint32_t index) { std::atomic_ref(parent_).store(index, std::memory_order_relaxed); }
    void setSize(int64_t size) { std::atomic_ref(size_).store(size, std::memory_order_relaxed); }

    int64_t size_ = 0; // read and, after the handover, written through size/setSize
    // Where the name's bytes are in the tree's byte arena; a root's or
    // virtual node's location follows them.
    uint32_t name_ = 0;
    // Where its Branch is in the byte arena, with flags_.hasBranch.
    uint32_t branch_ = 0;
    uint32_t parent_ = noParent; // read and, after the handover, written through parentIndex/setParentIndex
    Flags flags_;
    FileKind kind_ = FileKind::other;
    uint8_t nameLength_ = 0;
};

// A node whose tree someone else keeps alive (the elements of `children()`).
// Usable like a handle; converting it to a `Ptr` takes a share of the tree.
class FileNode::Ref {
public:
    Ref() = default;
    Ref(FileNode* node) : node_(node) {}

    FileNode* get() const { return node_; }
    FileNode* operator->() const { return node_; }
    FileNode& operator*() const { return *node_; }
    explicit operator bool() const { return node_ != nullptr; }
    operator Ptr() const;

    friend bool operator==(Ref a, Ref b) { return a.node_ == b.node_; }
    friend bool operator==(Ref a, const Ptr& b) { return a.node_ == b.get(); }
    friend bool operator==(Ref a, std::nullptr_t) { return a.node_ == nullptr; }

private:
    FileNode* node_ = nullptr;
};

// A reference that does not keep the tree alive. It reads as absent once the
// tree is released or once the node, or a folder above it, has been cut out
// of the tree by removeFromParent(s).
class FileNode::Weak {
public:
    Weak() = default;
    Weak(const Ptr& node) : node_(node) {}
    Weak(Ref node) : Weak(Ptr(node)) {}

    Ptr lock() const;
    bool expired() const { return !lock(); }
    void reset() { node_.reset(); }

private:
    std::weak_ptr<FileNode> node_;
};

// A folder's children in the children order, as `Ref`s.
class FileNode::ChildRange {
public:
    class iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag; // elements are values, not references
        using value_type = Ref;
        using difference_type = std::ptrdiff_t;
        using reference = Ref;

        iterator() = default;
        iterator(const FileTree* tree, const uint32_t* at) : tree_(tree), at_(at) {}

        Ref operator*() const;
        Ref operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++at_;
            return old;
        }
        iterator& operator--() {
            --at_;
            return *this;
        }
        iterator operator--(int) {
            iterator old = *this;
            --at_;
            return old;
        }
        iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(iterator a, iterator b) { return a.at_ - b.at_; }
        friend bool operator==(iterator a, iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(iterator a, iterator b) { return a.at_ <=> b.at_; }

    private:
        const FileTree* tree_ = nullptr;
        const uint32_t* at_ = nullptr;
    };
    using reverse_iterator = std::reverse_iterator<iterator>;

    ChildRange() = default;
    ChildRange(const FileTree* tree, const uint32_t* first, size_t count)
        : tree_(tree), first_(first), count_(count) {}

    iterator begin() const { return {tree_, first_}; }
    iterator end() const { return {tree_, first_ + count_}; }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Ref operator[](size_t i) const { return begin()[static_cast<std::ptrdiff_t>(i)]; }
    Ref front() const { return (*this)[0]; }
    Ref back() const { return (*this)[count_ - 1]; }

private:
    const FileTree* tree_ = nullptr;
    const uint32_t* first_ = nullptr;
    size_t count_ = 0;
};

} // namespace dustmere

template <> struct std::hash<dustmere::FileNode::Ref> {
    size_t operator()(dustmere::FileNode::Ref ref) const noexcept {
        return std::hash<const void*>{}(ref.get());
    }
};
