#include "scan/LiveScanTree.h"

#include "base/Paths.h"
#include "scan/FileTree.h"

#include <utility>
#include <vector>

namespace dustmere {

std::string LiveScanTree::liveKey(std::string_view directoryPath, std::string_view rootPath) {
    if (directoryPath == rootPath) {
        return {};
    }
    std::string prefix = rootPath == "/" ? std::string("/") : std::string(rootPath) + "/";
    if (!directoryPath.starts_with(prefix)) {
        return {};
    }
    std::vector<std::string_view> pieces = pathComponents(directoryPath.substr(prefix.size() - 1));
    if (pieces.size() > 2) {
        pieces.resize(2);
    }
    std::string key;
    for (std::string_view piece : pieces) {
        if (!key.empty()) {
            key += '/';
        }
        key += piece;
    }
    return key;
}

FileNode::Ptr LiveScanTree::build(std::string_view rootPath, std::optional<std::string_view> rootName,
                                  const std::map<std::string, int64_t, std::less<>>& liveSizes) {
    struct FirstLevel {
        int64_t looseBytes = 0;
        std::vector<std::pair<std::string_view, int64_t>> entries;
    };
    int64_t rootLooseBytes = 0;
    std::map<std::string_view, FirstLevel> firstLevel;
    for (const auto& [key, bytes] : liveSizes) {
        if (bytes <= 0) {
            continue;
        }
        if (key.empty()) {
            rootLooseBytes += bytes;
            continue;
        }
        std::vector<std::string_view> pieces = pathComponents(key);
        if (pieces.empty()) {
            continue; // only "/" characters: nothing to place
        }
        FirstLevel& level = firstLevel[pieces[0]];
        if (pieces.size() == 1) {
            level.looseBytes += bytes;
        } else {
            level.entries.emplace_back(pieces[1], bytes);
        }
    }

    // A tree of its own: each refresh's tree is dropped whole when the next
    // one replaces it.
    std::shared_ptr<FileTree> tree = FileTree::create();
    FileTree::Writer writer(*tree);
    std::vector<FileNode*> children;
    std::vector<FileNode*> leaves;
    for (const auto& [name, level] : firstLevel) {
        leaves.clear();
        for (const auto& [entryName, bytes] : level.entries) {
            leaves.push_back(writer.makeFile(entryName, bytes, false, FileKind::folder));
        }
        if (level.looseBytes > 0) {
            leaves.push_back(writer.makeFile(filesLabel, level.looseBytes, false, FileKind::other));
        }
        FileNode* folder = writer.makeFolder(name, false);
        writer.setChildren(*folder, leaves, 0);
        children.push_back(folder);
    }
    if (rootLooseBytes > 0) {
        children.push_back(writer.makeFile(filesLabel, rootLooseBytes, false, FileKind::other));
    }
    FileNode* root = writer.makeRoot(rootPath, rootName);
    writer.setChildren(*root, children, 0);
    return tree->handle(*root);
}

} // namespace dustmere
