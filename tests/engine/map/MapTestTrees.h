#pragma once

#include "scan/FileNode.h"
#include "scan/FileTree.h"

#include <cstdint>
#include <string>
#include <vector>

// Small scan trees for the map tests.
namespace dustmere::test {

inline FileNode::Ptr file(const std::string& name, int64_t size) { return FileNode::makeFile(name, size, false); }

inline FileNode::Ptr folder(const std::string& name, std::vector<FileNode::Ptr> children, int64_t ownSize = 0) {
    return FileNode::makeFolder(name, false, std::move(children), ownSize);
}

inline FileNode::Ptr root(const std::string& path, std::vector<FileNode::Ptr> children) {
    return FileNode::makeRoot(path, std::nullopt, std::move(children));
}

// A folder in a tree of its own, which goes when the returned handle does
// (as a scan's tree goes when the app lets it go).
inline FileNode::Ptr folderOfItsOwnTree(const std::string& name) {
    return FileTree::create()->make([&](FileTree::Writer& w) { return w.makeFolder(name, false); });
}

// A folder that a sweep has taken out of its tree; `holder` keeps that tree.
inline FileNode::Ptr cutOutFolder(const std::string& name, FileNode::Ptr& holder) {
    holder = folder("holder", {folder(name, {})});
    FileNode::Ptr cut = holder->child(name);
    cut->removeFromParent();
    return cut;
}

// "prefix" followed by the number. (Built by appending: g++ 12 warns falsely
// about string + to_string.)
inline std::string numbered(const std::string& prefix, int number) {
    std::string name = prefix;
    name.append(std::to_string(number));
    return name;
}

// `count` files of `size` bytes each, named "f0", "f1", …
inline std::vector<FileNode::Ptr> equalFiles(int count, int64_t size, const std::string& prefix = "f") {
    std::vector<FileNode::Ptr> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(file(numbered(prefix, i), size));
    }
    return files;
}

// A root whose own size exceeds its children's: the extra bytes are the
// folder's own, as a scanner records them.
inline FileNode::Ptr rootWithOwnSize(const std::string& path, std::vector<FileNode::Ptr> children, int64_t ownSize) {
    auto top = FileNode::makeRoot(path, std::nullopt, {});
    top->setChildren(std::move(children), ownSize);
    return top;
}

} // namespace dustmere::test
