#pragma once

#include "scan/FileKind.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A name stored once, in one exact-size heap block; 8 bytes in the node.
class NodeName {
public:
    NodeName() = default;
    explicit NodeName(std::string_view text);
    NodeName(const NodeName&) = delete;
    NodeName& operator=(const NodeName&) = delete;
    NodeName(NodeName&&) noexcept = default;
    NodeName& operator=(NodeName&&) noexcept = default;

    std::string_view view() const;

private:
    std::unique_ptr<char[]> block_; // [uint32 length][bytes]
};

// One node of the scan tree: a file, folder, package, symbolic link, a fold of
// many small files (aggregate) or space that is no item of its own (virtual).
//
// Ownership: nodes live in std::shared_ptr. A folder owns its children; the
// parent link is a weak_ptr, so a child that someone else still holds outlives
// its folder and then reads as having no parent, and the map, navigation and
// lists can hold any node weakly (an expired weak_ptr is a node that is gone).
// shared_ptr rather than an index arena because nodes are handed around one by
// one (map shapes, list rows, the Collector) and survive being cut out of the
// tree after a sweep. Destruction never recurses: see ~FileNode.
//
// Memory: no path is stored per node (a node's location follows from its
// parents; only roots and virtual nodes carry one), the name is one exact-size
// block, flags are bits, and there is nothing virtual. 104 bytes, 128 with the
// shared_ptr control block as one heap block; with the name and the parent's
// slot about 195 bytes a node on a real disk (the scan benchmark measures it).
//
// Threads: a node is written by the one scanner task that builds it; once the
// tree is handed to the app it changes only on the main thread
// (removeFromParent after a sweep) while background work may read it.
class FileNode : public std::enable_shared_from_this<FileNode> {
public:
    using Ptr = std::shared_ptr<FileNode>;
    using Weak = std::weak_ptr<FileNode>;

    static Ptr makeFile(std::string_view name, int64_t size, bool isSymlink, std::optional<FileKind> kind = {},
                        int64_t clonedBytes = 0);
    static Ptr makeFolder(std::string_view name, bool isPackage, std::vector<Ptr> children, int64_t ownSize = 0,
                          std::optional<FileKind> kind = {});
    static Ptr makeAggregate(int64_t count, int64_t size, int64_t clonedBytes = 0);
    static Ptr makeVirtual(std::string_view name, int64_t size);
    // rootPath is normalised; without a name the root is called "/" or after
    // its last path component.
    static Ptr makeRoot(std::string_view rootPath, std::optional<std::string_view> name, std::vector<Ptr> children);
    // The root of a scan whose root is not a folder: a file node that
    // carries its normalised path.
    static Ptr makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink);

    ~FileNode();
    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    std::string_view name() const { return name_.view(); }
    bool isDirectory() const { return flags_.isDirectory; }
    bool isPackage() const { return flags_.isPackage; }
    bool isSymlink() const { return flags_.isSymlink; }
    FileKind kind() const { return kind_; }
    int64_t size() const { return size_; }
    int64_t fileCount() const { return fileCount_; }
    int64_t clonedBytes() const { return clonedBytes_; }
    const std::vector<Ptr>& children() const { return children_; }
    Ptr parent() const { return parent_.lock(); }
    bool hadError() const { return flags_.hadError; }
    bool isDuplicateHardLink() const { return flags_.isDuplicateHardLink; }
    bool isVirtual() const { return flags_.isVirtual; }
    bool hasExcludedItems() const { return flags_.hasExcludedItems; }
    bool containsExcludedItems() const { return flags_.containsExcludedItems; }
    bool isAggregate() const { return flags_.isAggregate; }
    // Only roots and virtual nodes carry their location.
    const std::string* rootURL() const { return rootURL_.get(); }

    void setHadError(bool value) { flags_.hadError = value; }
    void setIsDuplicateHardLink(bool value) { flags_.isDuplicateHardLink = value; }
    void setHasExcludedItems(bool value) { flags_.hasExcludedItems = value; }
    void setContainsExcludedItems(bool value) { flags_.containsExcludedItems = value; }

    // Replaces the children and recomputes size, file count, cloned bytes and
    // containsExcludedItems. Meant to be called once, when the folder is built.
    void setChildren(std::vector<Ptr> children, int64_t ownSize);

    // The node's path, built from its parents on every call.
    std::string url() const;
    std::vector<Ptr> pathFromRoot();
    Ptr root();
    bool isRoot() const { return parent_.expired(); }
    bool hasAncestor(const FileNode& node) const;
    double fractionOfParent() const;
    int64_t privateBytes() const;
    // Names compare byte for byte: on Linux two canonically equivalent names
    // can be two different files.
    Ptr child(std::string_view named) const;
    Ptr descendant(std::string_view path);
    // Takes the node out of its parent, shrinks every ancestor and keeps their
    // sibling lists in order; gives the bytes removed (0 without a parent).
    int64_t removeFromParent();
    int64_t nodeCount() const;

    // Largest first; equal sizes in natural name order; stable.
    static bool comesBefore(const FileNode& a, const FileNode& b);
    static void sortBySize(std::vector<Ptr>& nodes);

private:
    struct Flags {
        bool isDirectory : 1 = false;
        bool isPackage : 1 = false;
        bool isSymlink : 1 = false;
        bool hadError : 1 = false;
        bool isDuplicateHardLink : 1 = false;
        bool isVirtual : 1 = false;
        bool hasExcludedItems : 1 = false;
        bool containsExcludedItems : 1 = false;
        bool isAggregate : 1 = false;
    };

    struct Token {}; // keeps construction to the factories
public:
    FileNode(Token, std::string_view name);

private:
    NodeName name_;
    std::weak_ptr<FileNode> parent_;
    std::vector<Ptr> children_;
    int64_t size_ = 0;
    int64_t fileCount_ = 0;
    int64_t clonedBytes_ = 0;
    std::unique_ptr<std::string> rootURL_;
    Flags flags_;
    FileKind kind_ = FileKind::other;
};

} // namespace dustmere
