/*
 * Makes, reads, orders and removes the nodes of a scan tree. The factories run a writer inside a
 * FileTree, which is picked from the children or from the calling thread. Readers turn the offsets
 * and indices stored in a node into names, child lists and parents through its tree, and the walks
 * up and down build on those. Removal works per tree in a fixed order: measure the losses, shrink
 * the ancestors, publish new child lists, then mark the nodes as cut out.
 */
#include "scan/FileNode.h"

#include "base/NaturalSortKeys.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "scan/FileTree.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace dustmere {

// A scan makes one node per item; growing the node grows every tree.
static_assert(sizeof(FileNode) == 24, "FileNode grew: check the scan benchmark's bytes per node");
static_assert(std::is_trivially_destructible_v<FileNode>, "a tree frees its nodes without running anything");

namespace {

// The nodes that the factories are given, as nodes of `tree`'s writer.
std::vector<FileNode*> adoptAll(FileTree::Writer& writer, const std::vector<FileNode::Ptr>& children) {
    std::vector<FileNode*> nodes;
    nodes.reserve(children.size());
    for (const FileNode::Ptr& child : children) {
        // Null handles are dropped here, so callers may pass gaps in their child lists.
        if (child) {
            nodes.push_back(writer.adopt(*child));
        }
    }
    return nodes;
}

// The tree a folder made of these children goes into.
std::shared_ptr<FileTree> treeFor(const std::vector<FileNode::Ptr>& children) {
    // The first child that is not null decides the tree; children from other trees are brought
    // over by adoptAll. With no child at all, the thread's current tree is used.
    for (const FileNode::Ptr& child : children) {
        if (child) {
            return FileTree::of(*child).shared_from_this();
        }
    }
    return FileTree::forThisThread();
}

// Sorts one run of nodes of equal size by name, stably. A run of more than a
// few compares keys, each made once, rather than names, each collated again
// at every comparison.
template <typename T, typename NodeOf> void sortRunByName(std::span<T> run, NodeOf nodeOf) {
    if (run.size() <= 4) {
        std::stable_sort(run.begin(), run.end(), [&](const T& a, const T& b) {
            return naturalCompare(nodeOf(a).name(), nodeOf(b).name()) < 0;
        });
        return;
    }
    std::vector<std::string_view> names;
    names.reserve(run.size());
    for (const T& item : run) {
        names.push_back(nodeOf(item).name());
    }
    // Key i belongs to run[i], so the indices are sorted while the items stay where they are.
    const NaturalSortKeys keys(std::move(names));
    std::vector<uint32_t> order(run.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys.less(a, b); });
    // The items go through a second vector because writing them straight into the run would
    // overwrite some that are still to be moved.
    std::vector<T> sorted;
    sorted.reserve(run.size());
    for (uint32_t i : order) {
        sorted.push_back(std::move(run[i]));
    }
    std::move(sorted.begin(), sorted.end(), run.begin());
}

// The children order: largest first, equal sizes by name, stable. The same
// order as a stable sort with FileNode::comesBefore.
template <typename T, typename NodeOf> void sortInChildrenOrder(std::span<T> items, NodeOf nodeOf) {
    // Sizes alone are compared first, so names are collated only where sizes tie. With sizes 9, 5,
    // 5, 2 the loop below finds one run, positions 1 and 2, and sorts just those two by name.
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return nodeOf(a).size() > nodeOf(b).size(); });
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        while (end < items.size() && nodeOf(items[end]).size() == nodeOf(items[start]).size()) {
            ++end;
        }
        if (end - start >= 2) {
            sortRunByName(items.subspan(start, end - start), nodeOf);
        }
        start = end;
    }
}

} // namespace

FileNode::Ptr FileNode::makeFile(std::string_view name, int64_t size, bool isSymlink,
                                 std::optional<FileKind> kind, int64_t clonedBytes) {
    return FileTree::forThisThread()->make(
        [&](FileTree::Writer& w) { return w.makeFile(name, size, isSymlink, kind, clonedBytes); });
}

FileNode::Ptr FileNode::makeFolder(std::string_view name, bool isPackage, std::vector<Ptr> children,
                                   int64_t ownSize, std::optional<FileKind> kind) {
    return treeFor(children)->make([&](FileTree::Writer& w) {
        FileNode* folder = w.makeFolder(name, isPackage, kind);
        std::vector<FileNode*> nodes = adoptAll(w, children);
        w.setChildren(*folder, nodes, ownSize);
        return folder;
    });
}

FileNode::Ptr FileNode::makeAggregate(int64_t count, int64_t size, int64_t clonedBytes) {
    return FileTree::forThisThread()->make(
        [&](FileTree::Writer& w) { return w.makeAggregate(count, size, clonedBytes); });
}

FileNode::Ptr FileNode::makeVirtual(std::string_view name, int64_t size) {
    return FileTree::forThisThread()->make([&](FileTree::Writer& w) { return w.makeVirtual(name, size); });
}

FileNode::Ptr FileNode::makeRoot(std::string_view rootPath, std::optional<std::string_view> name,
                                 std::vector<Ptr> children) {
    return treeFor(children)->make([&](FileTree::Writer& w) {
        FileNode* root = w.makeRoot(rootPath, name);
        std::vector<FileNode*> nodes = adoptAll(w, children);
        w.setChildren(*root, nodes, 0);
        return root;
    });
}

FileNode::Ptr FileNode::makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink) {
    return FileTree::forThisThread()->make(
        [&](FileTree::Writer& w) { return w.makeRootFile(rootPath, size, isSymlink); });
}

void FileNode::releaseInBackground(Ptr node) {
    if (!node) {
        return;
    }
    try {
        std::thread([node = std::move(node)]() mutable { node.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the handle is dropped here instead.
    }
}

FileTree& FileNode::tree() const {
    return FileTree::of(*this);
}

FileNode::Branch* FileNode::branch() const {
    // The offset means something only with the flag set. A plain leaf gives null, so callers must
    // handle that case.
    return flags_.hasBranch ? reinterpret_cast<Branch*>(tree().bytesAt(branch_)) : nullptr;
}

const char* FileNode::nameBytes() const {
    const char* at = reinterpret_cast<const char*>(tree().bytesAt(name_));
    // For a long name the arena holds a four-byte length before the text. A 300-byte name has
    // nameLength_ 255 and its text starts four bytes in; a 254-byte name starts at the offset
    // itself.
    return nameLength_ == longName ? at + sizeof(uint32_t) : at;
}

std::string_view FileNode::name() const {
    const char* bytes = nameBytes();
    if (nameLength_ != longName) {
        return {bytes, nameLength_};
    }
    uint32_t length = 0;
    // Copied with memcpy because the length lies among packed bytes and may not be aligned for a
    // direct read.
    std::memcpy(&length, bytes - sizeof length, sizeof length);
    return {bytes, length};
}

std::optional<std::string_view> FileNode::rootURL() const {
    if (!flags_.hasRootURL) {
        return std::nullopt;
    }
    const std::string_view own = name();
    // The location directly follows the name, as a four-byte length and then its text. For a root
    // named "data" the length is read at byte 4 of the name, and the text begins at byte 8.
    const char* at = own.data() + own.size();
    uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return std::string_view(at + sizeof length, length);
}

int64_t FileNode::fileCount() const {
    if (const Branch* b = branch()) {
        return b->fileCount.load(std::memory_order_relaxed);
    }
    // Without a branch a leaf counts as one file and a directory as none.
    return isDirectory() ? 0 : 1;
}

int64_t FileNode::clonedBytes() const {
    const Branch* b = branch();
    return b ? b->clonedBytes.load(std::memory_order_relaxed) : 0;
}

FileNode::ChildRange FileNode::children() const {
    const Branch* b = branch();
    // The acquire pairs with the release store in removeFromParents, so whoever sees a new list
    // also sees its contents. The first element is the count and the indices follow: 2, 17, 9
    // means two children, nodes 17 and 9.
    const uint32_t* list = b ? b->children.load(std::memory_order_acquire) : nullptr;
    if (!list) {
        return {};
    }
    return {&tree(), list + 1, list[0]};
}

FileNode::Ptr FileNode::parent() const {
    const uint32_t up = parentIndex();
    // The two markers, cut out and no parent, are the highest 32-bit values, so one comparison
    // catches both.
    if (up >= cutOutParent) {
        return nullptr;
    }
    FileTree& owner = tree();
    return owner.handle(*owner.at(up));
}

FileNode::Ref FileNode::parentRef() const {
    const uint32_t up = parentIndex();
    return up >= cutOutParent ? Ref() : Ref(tree().at(up));
}

FileNode::Ref::operator Ptr() const {
    return node_ ? FileTree::of(*node_).handle(*node_) : nullptr;
}

FileNode::Ref FileNode::ChildRange::iterator::operator*() const {
    return Ref(tree_->at(*at_));
}

FileNode::Ptr FileNode::Weak::lock() const {
    // The strong handle comes first: it keeps the tree alive while isCutOut walks up through it.
    Ptr node = node_.lock();
    if (!node || node->isCutOut()) {
        return nullptr;
    }
    return node;
}

// Only the top node of a removed subtree carries the mark, so the search has to climb. It tests
// the raw index at each step, because parentRef gives null for a cut-out node and for a real root
// alike.
bool FileNode::isCutOut() const {
    for (Ref node(const_cast<FileNode*>(this)); node; node = node->parentRef()) {
        if (node->parentIndex() == cutOutParent) {
            return true;
        }
    }
    return false;
}

void FileNode::setChildren(std::vector<Ptr> children, int64_t ownSize) {
    tree().make([&](FileTree::Writer& writer) {
        std::vector<FileNode*> nodes = adoptAll(writer, children);
        writer.setChildren(*this, nodes, ownSize);
        return this;
    });
}

bool FileNode::comesBefore(const FileNode& a, const FileNode& b) {
    if (a.size() != b.size()) {
        return a.size() > b.size();
    }
    return naturalCompare(a.name(), b.name()) < 0;
}

void FileNode::sortBySize(std::vector<Ptr>& nodes) {
    // The handles must not be null, as the comparison dereferences each one.
    sortInChildrenOrder(std::span(nodes), [](const Ptr& p) -> const FileNode& { return *p; });
}

void FileNode::sortBySize(std::span<FileNode*> nodes) {
    sortInChildrenOrder(nodes, [](const FileNode* p) -> const FileNode& { return *p; });
}

std::string FileNode::url() const {
    if (std::optional<std::string_view> own = rootURL()) {
        return std::string(*own);
    }
    // Names are gathered from the node upwards and joined in reverse. For "c.txt" in "b" under a
    // root located at "/a", the list is "c.txt", "b" and the result "/a/b/c.txt". The root adds
    // its location, not its name. If no node above has a location, the result is the joined names
    // alone.
    std::vector<std::string_view> names{name()};
    std::string path;
    for (Ref up = parentRef(); up; up = up->parentRef()) {
        if (std::optional<std::string_view> location = up->rootURL()) {
            path = *location;
            break;
        }
        names.push_back(up->name());
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // A root at "/" already ends in a slash, so no second one is added.
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += *it;
    }
    return path;
}

std::vector<FileNode::Ptr> FileNode::pathFromRoot() const {
    // One share of the tree is taken once, and each handle in the chain is made from it with its
    // own node pointer. The result runs from the root down to this node, both included.
    const std::shared_ptr<FileTree> owner = tree().shared_from_this();
    std::vector<Ptr> chain;
    for (Ref node(const_cast<FileNode*>(this)); node; node = node->parentRef()) {
        chain.emplace_back(owner, node.get());
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// For a node in a removed subtree the climb ends at the node that was cut out, not at the scan's
// root.
FileNode::Ptr FileNode::root() const {
    Ref node(const_cast<FileNode*>(this));
    while (Ref up = node->parentRef()) {
        node = up;
    }
    return node;
}

// A node is not its own ancestor: the walk starts at the parent.
bool FileNode::hasAncestor(const FileNode& node) const {
    for (Ref up = parentRef(); up; up = up->parentRef()) {
        if (up.get() == &node) {
            return true;
        }
    }
    return false;
}

double FileNode::fractionOfParent() const {
    Ref up = parentRef();
    const int64_t whole = up ? up->size() : 0;
    // A root, or a child of an empty folder, counts as the whole, which also avoids a division by
    // zero.
    if (whole <= 0) {
        return 1.0;
    }
    return static_cast<double>(size()) / static_cast<double>(whole);
}

int64_t FileNode::privateBytes() const {
    return std::max<int64_t>(size() - clonedBytes(), 0);
}

FileNode::Ptr FileNode::child(std::string_view named) const {
    for (Ref c : children()) {
        if (c->name() == named) {
            return c;
        }
    }
    return nullptr;
}

FileNode::Ptr FileNode::descendant(std::string_view path) const {
    std::string own = normalizePath(url());
    std::string wanted = normalizePath(path);
    std::vector<std::string_view> ownParts = pathComponents(own);
    std::vector<std::string_view> wantedParts = pathComponents(wanted);
    // Whole components are compared, not text, so "/a/bc" is not taken to lie below "/a/b". A path
    // equal to this node's own passes, skips the loop and returns the node itself.
    if (wantedParts.size() < ownParts.size() ||
        !std::equal(ownParts.begin(), ownParts.end(), wantedParts.begin())) {
        return nullptr;
    }
    Ref node(const_cast<FileNode*>(this));
    for (size_t i = ownParts.size(); i < wantedParts.size(); ++i) {
        Ref next;
        for (Ref c : node->children()) {
            if (c->name() == wantedParts[i]) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        node = next;
    }
    return node;
}

int64_t FileNode::removeFromParent() {
    const Ptr self = tree().handle(*this);
    return removeFromParents(std::span(&self, 1));
}

int64_t FileNode::removeFromParents(std::span<const Ptr> nodes) {
    // Nodes are grouped by tree because each edit covers one tree. The caller's handles keep those
    // trees alive throughout.
    std::unordered_map<FileTree*, std::vector<FileNode*>> byTree;
    for (const Ptr& node : nodes) {
        if (node) {
            byTree[&node->tree()].push_back(node.get());
        }
    }
    int64_t removed = 0;
    for (auto& [tree, batch] : byTree) {
        removed += tree->edit([&batch](FileTree::Writer& writer) {
            // Each node once, unless something above it goes too or it is gone already.
            const std::unordered_set<FileNode*> inBatch(batch.begin(), batch.end());
            std::vector<FileNode*> taken;
            for (FileNode* node : inBatch) {
                // Roots and nodes already cut out have no list to leave. A node below another one
                // in the batch is skipped as well: with "/a" and "/a/b" given, only "/a" is taken,
                // so the bytes of "b" are not subtracted twice.
                bool covered = node->isCutOut() || node->parentIndex() == noParent;
                for (Ref up = node->parentRef(); up && !covered; up = up->parentRef()) {
                    covered = inBatch.contains(up.get());
                }
                if (!covered) {
                    taken.push_back(node);
                }
            }
            // What every ancestor loses, and the lists that lose a node.
            struct Loss {
                int64_t bytes = 0;
                int64_t files = 0;
                int64_t cloned = 0;
            };
            std::unordered_map<FileNode*, Loss> losses;
            std::unordered_map<FileNode*, std::unordered_set<uint32_t>> dropped;
            int64_t total = 0;
            // Losses are summed before any size changes. Taking files of 30 and 20 bytes from
            // folder F inside R records a loss of 50 for F and 50 for R, while only F, the direct
            // parent, has entries in dropped.
            for (FileNode* node : taken) {
                const Loss loss{node->size(), node->fileCount(), node->clonedBytes()};
                total = saturatingAdd(total, loss.bytes);
                dropped[node->parentRef().get()].insert(FileTree::indexOf(*node));
                for (Ref up = node->parentRef(); up; up = up->parentRef()) {
                    Loss& sum = losses[up.get()];
                    sum.bytes = saturatingAdd(sum.bytes, loss.bytes);
                    sum.files = saturatingAdd(sum.files, loss.files);
                    sum.cloned = saturatingAdd(sum.cloned, loss.cloned);
                }
            }
            // The sizes must be stored before the lists are rebuilt, since sorting reads them.
            // Each value stops at zero, so a loss larger than the stored sum cannot turn it
            // negative.
            for (const auto& [ancestor, loss] : losses) {
                ancestor->setSize(std::max<int64_t>(ancestor->size() - loss.bytes, 0));
                if (Branch* sums = ancestor->branch()) {
                    sums->fileCount.store(std::max<int64_t>(ancestor->fileCount() - loss.files, 0),
                                          std::memory_order_relaxed);
                    sums->clonedBytes.store(std::max<int64_t>(ancestor->clonedBytes() - loss.cloned, 0),
                                            std::memory_order_relaxed);
                }
            }
            // Each changed list once, whole: without the taken nodes, and in
            // the children order of the sizes now.
            std::unordered_set<FileNode*> owners;
            for (const auto& [parent, gone] : dropped) {
                owners.insert(parent);
            }
            // A shrunken folder may belong further down among its siblings, so its parent's list
            // is checked too. If siblings of 60 and 50 bytes stand in that order and the first
            // loses 20, it has 40 and must move behind the second.
            for (const auto& [ancestor, loss] : losses) {
                if (Ref up = ancestor->parentRef()) {
                    owners.insert(up.get());
                }
            }
            std::vector<FileNode*> kept;
            for (FileNode* list : owners) {
                auto gone = dropped.find(list);
                const ChildRange before = list->children();
                kept.clear();
                for (Ref child : before) {
                    // A list that is here only for reordering has no entry in dropped and keeps
                    // all its children.
                    if (gone == dropped.end() || !gone->second.contains(FileTree::indexOf(*child))) {
                        kept.push_back(child.get());
                    }
                }
                sortBySize(std::span(kept));
                // If nothing left and the order still holds, the published list stays and no new
                // one is made.
                const bool same = kept.size() == before.size() &&
                                  std::equal(kept.begin(), kept.end(), before.begin(),
                                             [](FileNode* a, Ref b) { return a == b.get(); });
                if (!same) {
                    // An owner had at least one child in its list, so its branch exists. The new
                    // list is complete before the release store makes it visible; readers holding
                    // the old one carry on with it.
                    list->branch()->children.store(writer.newChildList(kept), std::memory_order_release);
                }
            }
            // The mark comes last because the loss sums above follow the parent links that it
            // overwrites. From here on, weak handles into the subtree read as absent.
            for (FileNode* node : taken) {
                node->setParentIndex(cutOutParent);
            }
            return total;
        });
    }
    return removed;
}

// Counts this node and everything below it, so a leaf gives 1. An explicit stack replaces
// recursion, so a very deep tree cannot exhaust the call stack.
int64_t FileNode::nodeCount() const {
    int64_t count = 0;
    std::vector<const FileNode*> stack{this};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        ++count;
        for (Ref child : node->children()) {
            stack.push_back(child.get());
        }
    }
    return count;
}

} // namespace dustmere
