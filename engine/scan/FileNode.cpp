#include "scan/FileNode.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dustmere {

// A scan makes one node per item; growing the node grows every tree.
static_assert(sizeof(FileNode) <= 104, "FileNode grew: check the scan benchmark's bytes per node");

NodeName::NodeName(std::string_view text) {
    uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), std::numeric_limits<uint32_t>::max()));
    block_ = std::make_unique_for_overwrite<char[]>(sizeof(uint32_t) + length);
    std::memcpy(block_.get(), &length, sizeof length);
    std::memcpy(block_.get() + sizeof length, text.data(), length);
}

std::string_view NodeName::view() const {
    if (!block_) {
        return {};
    }
    uint32_t length = 0;
    std::memcpy(&length, block_.get(), sizeof length);
    return {block_.get() + sizeof length, length};
}

FileNode::FileNode(Token, std::string_view name) : name_(name) {}

FileNode::~FileNode() {
    // Freeing a deep tree by plain member destruction would recurse once per
    // level. Instead the outermost destructor on this thread drains a queue:
    // nested destructors only hand their children to it.
    thread_local std::vector<Ptr>* pending = nullptr;
    if (pending) {
        for (Ptr& child : children_) {
            pending->push_back(std::move(child));
        }
        return;
    }
    std::vector<Ptr> queue = std::move(children_);
    pending = &queue;
    while (!queue.empty()) {
        Ptr node = std::move(queue.back());
        queue.pop_back();
        node.reset();
    }
    pending = nullptr;
}

FileNode::Ptr FileNode::makeFile(std::string_view name, int64_t size, bool isSymlink, std::optional<FileKind> kind,
                                 int64_t clonedBytes) {
    auto node = std::make_shared<FileNode>(Token{}, name);
    node->flags_.isSymlink = isSymlink;
    node->kind_ = kind.value_or(classifyFileKind(name, false, false));
    node->size_ = std::max<int64_t>(size, 0);
    node->clonedBytes_ = std::clamp<int64_t>(clonedBytes, 0, node->size_);
    node->fileCount_ = 1;
    return node;
}

FileNode::Ptr FileNode::makeFolder(std::string_view name, bool isPackage, std::vector<Ptr> children, int64_t ownSize,
                                   std::optional<FileKind> kind) {
    auto node = std::make_shared<FileNode>(Token{}, name);
    node->flags_.isDirectory = true;
    node->flags_.isPackage = isPackage;
    node->kind_ = kind.value_or(classifyFileKind(name, true, isPackage));
    node->setChildren(std::move(children), ownSize);
    return node;
}

FileNode::Ptr FileNode::makeAggregate(int64_t count, int64_t size, int64_t clonedBytes) {
    std::string name = count == 1 ? std::string("1 small file") : std::to_string(count) + " small files";
    auto node = std::make_shared<FileNode>(Token{}, name);
    node->kind_ = FileKind::other;
    node->size_ = std::max<int64_t>(size, 0);
    node->clonedBytes_ = std::clamp<int64_t>(clonedBytes, 0, node->size_);
    node->fileCount_ = std::max<int64_t>(count, 0);
    node->flags_.isAggregate = true;
    return node;
}

FileNode::Ptr FileNode::makeVirtual(std::string_view name, int64_t size) {
    auto node = std::make_shared<FileNode>(Token{}, name);
    node->rootURL_ = std::make_unique<std::string>(std::string("/.dustmere-virtual/") + std::string(name));
    node->kind_ = classifyFileKind(name, false, false);
    node->size_ = std::max<int64_t>(size, 0);
    node->fileCount_ = 1;
    node->flags_.isVirtual = true;
    return node;
}

FileNode::Ptr FileNode::makeRoot(std::string_view rootPath, std::optional<std::string_view> name,
                                 std::vector<Ptr> children) {
    std::string normal = normalizePath(rootPath);
    std::string shownName = name ? std::string(*name) : std::string(lastPathComponent(normal));
    auto node = std::make_shared<FileNode>(Token{}, shownName);
    node->rootURL_ = std::make_unique<std::string>(std::move(normal));
    node->flags_.isDirectory = true;
    node->kind_ = classifyFileKind(shownName, true, false);
    node->setChildren(std::move(children), 0);
    return node;
}

FileNode::Ptr FileNode::makeRootFile(std::string_view rootPath, int64_t size, bool isSymlink) {
    std::string normal = normalizePath(rootPath);
    Ptr node = makeFile(lastPathComponent(normal), size, isSymlink);
    node->rootURL_ = std::make_unique<std::string>(std::move(normal));
    return node;
}

bool FileNode::comesBefore(const FileNode& a, const FileNode& b) {
    if (a.size_ != b.size_) {
        return a.size_ > b.size_;
    }
    return naturalCompare(a.name(), b.name()) < 0;
}

void FileNode::sortBySize(std::vector<Ptr>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const Ptr& a, const Ptr& b) { return comesBefore(*a, *b); });
}

void FileNode::setChildren(std::vector<Ptr> children, int64_t ownSize) {
    int64_t size = std::max<int64_t>(ownSize, 0);
    int64_t count = 0;
    int64_t cloned = 0;
    bool excluded = flags_.hasExcludedItems;
    std::weak_ptr<FileNode> self = weak_from_this();
    for (const Ptr& child : children) {
        child->parent_ = self;
        size += child->size_;
        count += child->fileCount_;
        cloned += child->clonedBytes_;
        excluded = excluded || child->flags_.containsExcludedItems;
    }
    flags_.containsExcludedItems = excluded;
    sortBySize(children);
    children_ = std::move(children);
    size_ = size;
    fileCount_ = count;
    clonedBytes_ = cloned;
}

std::string FileNode::url() const {
    if (rootURL_) {
        return *rootURL_;
    }
    // `top` holds the highest ancestor reached, which keeps every node below
    // it (and so every name viewed here) alive until the path is built.
    std::vector<std::string_view> names{name()};
    Ptr top = parent_.lock();
    std::string path;
    while (top) {
        if (top->rootURL_) {
            path = *top->rootURL_;
            break;
        }
        names.push_back(top->name());
        Ptr up = top->parent_.lock();
        if (!up) {
            break;
        }
        top = std::move(up);
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += *it;
    }
    return path;
}

std::vector<FileNode::Ptr> FileNode::pathFromRoot() {
    std::vector<Ptr> chain;
    for (Ptr node = shared_from_this(); node; node = node->parent_.lock()) {
        chain.push_back(node);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

FileNode::Ptr FileNode::root() {
    Ptr node = shared_from_this();
    while (Ptr up = node->parent_.lock()) {
        node = std::move(up);
    }
    return node;
}

bool FileNode::hasAncestor(const FileNode& node) const {
    for (Ptr up = parent_.lock(); up; up = up->parent_.lock()) {
        if (up.get() == &node) {
            return true;
        }
    }
    return false;
}

double FileNode::fractionOfParent() const {
    Ptr up = parent_.lock();
    if (!up || up->size_ <= 0) {
        return 1.0;
    }
    return static_cast<double>(size_) / static_cast<double>(up->size_);
}

int64_t FileNode::privateBytes() const { return std::max<int64_t>(size_ - clonedBytes_, 0); }

FileNode::Ptr FileNode::child(std::string_view named) const {
    for (const Ptr& c : children_) {
        if (c->name() == named) {
            return c;
        }
    }
    return nullptr;
}

FileNode::Ptr FileNode::descendant(std::string_view path) {
    std::string own = normalizePath(url());
    std::string wanted = normalizePath(path);
    std::vector<std::string_view> ownParts = pathComponents(own);
    std::vector<std::string_view> wantedParts = pathComponents(wanted);
    if (wantedParts.size() < ownParts.size() || !std::equal(ownParts.begin(), ownParts.end(), wantedParts.begin())) {
        return nullptr;
    }
    Ptr node = shared_from_this();
    for (size_t i = ownParts.size(); i < wantedParts.size(); ++i) {
        node = node->child(wantedParts[i]);
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

int64_t FileNode::removeFromParent() {
    Ptr up = parent_.lock();
    if (!up) {
        return 0;
    }
    Ptr self = shared_from_this(); // the parent's reference goes away below
    std::erase_if(up->children_, [this](const Ptr& c) { return c.get() == this; });
    for (Ptr ancestor = up; ancestor; ancestor = ancestor->parent_.lock()) {
        ancestor->size_ = std::max<int64_t>(ancestor->size_ - size_, 0);
        ancestor->fileCount_ = std::max<int64_t>(ancestor->fileCount_ - fileCount_, 0);
        ancestor->clonedBytes_ = std::max<int64_t>(ancestor->clonedBytes_ - clonedBytes_, 0);
        if (Ptr above = ancestor->parent_.lock()) {
            sortBySize(above->children_);
        }
    }
    parent_.reset();
    return size_;
}

int64_t FileNode::nodeCount() const {
    int64_t count = 0;
    std::vector<const FileNode*> stack{this};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        ++count;
        for (const Ptr& c : node->children_) {
            stack.push_back(c.get());
        }
    }
    return count;
}

} // namespace dustmere
