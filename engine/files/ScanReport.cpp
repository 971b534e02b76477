#include "files/ScanReport.h"

#include "base/ByteSize.h"

#include <vector>

namespace dustmere {

std::string ScanReport::csvField(std::string_view text) {
    std::string field;
    if (!text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@' ||
                          text.front() == '\t')) {
        field += '\'';
    }
    field += text;
    bool quote = field.find_first_of(",\"\n\r") != std::string::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string ScanReport::treeCSV(const FileNode& root, int maxDepth, int64_t minBytes) {
    std::string out = "Path,Bytes,Size,Files,Kind,Depth\r\n";
    std::vector<std::pair<const FileNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        std::string_view kind = node->isDirectory() && !node->isPackage() ? "Folder" : title(node->kind());
        out += csvField(node->url());
        out += ',' + std::to_string(node->size());
        out += ',' + csvField(ByteSize::string(node->size()));
        out += ',' + std::to_string(node->fileCount());
        out += ',' + csvField(kind);
        out += ',' + std::to_string(depth) + "\r\n";
        if (depth < maxDepth) {
            const FileNode::ChildRange children = node->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if ((*it)->size() >= minBytes) {
                    stack.emplace_back((*it).get(), depth + 1);
                }
            }
        }
    }
    return out;
}

} // namespace dustmere
