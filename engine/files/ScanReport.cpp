/*
 * Builds the reports as whole strings in memory. Both CSV tables end their lines in CRLF and pass
 * names, paths, sizes and kinds through csvField, while plain numbers and dates go in as they are.
 * The two item reports keep the caller's order and score items against the `now` they are given,
 * so one report uses one moment throughout.
 */
#include "files/ScanReport.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"
#include "base/Text.h"
#include "files/StaleScore.h"

#include <algorithm>
#include <vector>

namespace dustmere {

std::string ScanReport::csvField(std::string_view text) {
    std::string field;
    // The apostrophe goes in before quoting is decided, so that it lands inside the quotes. The
    // text =A1,"x" first becomes '=A1,"x" and then "'=A1,""x""" with its inner quotes doubled.
    if (!text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@' ||
                          text.front() == '\t' || text.front() == '\r')) {
        field += '\'';
    }
    field += text;
    // A space at either end also calls for quotes, since a reader may trim an unquoted field.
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

namespace {

std::string isoDateField(const std::optional<TimePoint>& date) { return date ? formatIso8601(*date) : std::string(); }

// Pads to `width` characters (code points: a size text holds no combining
// marks); a longer text is kept whole.
std::string paddedRight(std::string text, size_t width) {
    // Counts the bytes that don't continue a UTF-8 character (those not of the form 10xxxxxx). A
    // no-break space, 0xC2 0xA0, is two bytes and counts once; padding by bytes would leave such a
    // line one column short.
    const size_t characters = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    if (characters < width) {
        text.append(width - characters, ' ');
    }
    return text;
}

} // namespace

std::string ScanReport::largeFilesCSV(const std::vector<LargeFileItem>& items, TimePoint now) {
    std::string out = "Name,Path,Bytes,Size,Kind,Modified,Accessed,Stale Score\r\n";
    for (const LargeFileItem& item : items) {
        out += csvField(displayText(lastPathComponent(item.url)));
        out += ',' + csvField(displayText(item.url));
        out += ',' + std::to_string(item.size);
        out += ',' + csvField(ByteSize::string(item.size));
        out += ',' + csvField(title(item.kind));
        out += ',' + isoDateField(item.modified);
        out += ',' + isoDateField(item.accessed);
        out += ',' + std::to_string(StaleScore::score(item, now)) + "\r\n";
    }
    return out;
}

std::string ScanReport::textSummary(const std::vector<LargeFileItem>& items, std::string_view title, TimePoint now) {
    int64_t total = 0;
    for (const LargeFileItem& item : items) {
        // Sizes that add up beyond 64 bits stay at the limit instead of overflowing.
        total = saturatingAdd(total, item.size);
    }
    std::string out(title);
    out += '\n';
    out += std::to_string(items.size()) + (items.size() == 1 ? " item, " : " items, ");
    out += ByteSize::string(total) + " total\n\n";
    for (const LargeFileItem& item : items) {
        out += paddedRight(ByteSize::string(item.size), 10);
        out += "  stale " + std::to_string(StaleScore::score(item, now)) + "  ";
        out += displayText(item.url) + '\n';
    }
    return out;
}

std::string ScanReport::treeCSV(const FileNode& root, int maxDepth, int64_t minBytes) {
    std::string out = "Path,Bytes,Size,Files,Kind,Depth\r\n";
    // An explicit stack, so a deep tree can't exhaust the call stack. The root is written whatever
    // its size, and alone when maxDepth is 0.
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
            // Pushed in reverse, so the first child is popped next and its subtree is written
            // before its siblings. The lines thus follow the order of children().
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                // A child below the minimum is never pushed, which leaves out everything under it
                // too.
                if ((*it)->size() >= minBytes) {
                    stack.emplace_back((*it).get(), depth + 1);
                }
            }
        }
    }
    return out;
}

} // namespace dustmere
