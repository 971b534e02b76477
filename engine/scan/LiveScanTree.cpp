/*
 * Turns the live byte counts of a scan into a small tree of at most two levels below the root.
 * Table::apply appends the new key texts, place puts each key number under its first-level folder,
 * and the sizes are then written by number; Table::build only reads that state and makes its nodes
 * afresh. One number indexes both keys_ and texts_, so the two must grow together and in the order
 * of the takes. The static build sends a whole map through the same path as a single take.
 */
#include "scan/LiveScanTree.h"

#include "scan/FileTree.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dustmere {
namespace {

// The first two components of a live key, empty pieces skipped (either may
// come back empty); further components are ignored.
std::pair<std::string_view, std::string_view> firstTwoComponents(std::string_view key) {
    // Each round skips slashes, takes the run up to the next slash and keeps the rest: "/a//b/c"
    // gives "a" and "b", "/" gives two empty pieces. The pieces point into the argument's own
    // characters, which place relies on to work out an offset.
    std::string_view pieces[2];
    for (std::string_view& piece : pieces) {
        const size_t start = key.find_first_not_of('/');
        if (start == std::string_view::npos) {
            break;
        }
        key.remove_prefix(start);
        const size_t end = key.find('/');
        piece = key.substr(0, end);
        key.remove_prefix(piece.size());
    }
    return {pieces[0], pieces[1]};
}

} // namespace

std::string LiveScanTree::liveKey(std::string_view directoryPath, std::string_view rootPath) {
    if (directoryPath == rootPath) {
        return {};
    }
    // The closing slash keeps "/data2" from passing as a folder below "/data". The root "/" gets
    // no second one, since "//" would not match "/usr".
    std::string prefix = rootPath == "/" ? std::string("/") : std::string(rootPath) + "/";
    if (!directoryPath.starts_with(prefix)) {
        return {};
    }
    // The slice starts at the prefix's last slash: with root "/data", "/data/a/b/c" leaves
    // "/a/b/c" and the key becomes "a/b".
    const auto [first, second] = firstTwoComponents(directoryPath.substr(prefix.size() - 1));
    std::string key(first);
    if (!second.empty()) {
        key += '/';
        key += second;
    }
    return key;
}

FileNode::Ptr LiveScanTree::build(std::string_view rootPath, std::optional<std::string_view> rootName,
                                  const std::map<std::string, int64_t, std::less<>>& liveSizes) {
    ScanProgress::LiveChanges all;
    for (const auto& [key, bytes] : liveSizes) {
        // The number is the count of keys before the add, so the first key gets 0; after the add
        // it would name the following key.
        all.sizes.emplace_back(static_cast<uint32_t>(all.newKeys.size()), bytes);
        all.newKeys.add(key);
    }
    Table table;
    table.apply(std::move(all));
    return table.build(rootPath, rootName);
}

void LiveScanTree::Table::apply(ScanProgress::LiveChanges changes) {
    const size_t known = keys_.size();
    const size_t total = known + changes.newKeys.size();
    // Both checks come before the first change to the table. With 5 known keys a take must start
    // at 5, and if it brings 2 new ones its sizes may name 0 to 6.
    if (changes.firstNewKey != known ||
        std::any_of(changes.sizes.begin(), changes.sizes.end(),
                    [total](const std::pair<uint32_t, int64_t>& size) { return size.first >= total; })) {
        throw std::invalid_argument("live size changes taken out of turn");
    }
    // place looks up the text and the Key by number, so both containers are extended before the
    // loop.
    texts_.append(std::move(changes.newKeys));
    keys_.resize(total);
    std::vector<uint32_t> grown; // groups that gained keys
    for (size_t number = known; number < total; ++number) {
        place(static_cast<uint32_t>(number), grown);
    }
    // A group's new keys come after the ones it had, each run in the order
    // the scanner met them: sorted, then merged in.
    std::sort(grown.begin(), grown.end());
    // place compares only with the last group it noted, so keys in folders a, b, a note a twice;
    // unique drops only neighbouring repeats, hence the sort first.
    grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
    const auto byText = [this](uint32_t a, uint32_t b) { return texts_[a] < texts_[b]; };
    for (uint32_t index : grown) {
        std::vector<uint32_t>& members = groups_[index].members;
        auto firstNew = members.end();
        // place only appends, so the new numbers stand at the end. A group listed in `grown` has
        // at least one, which makes it valid to read *firstNew below.
        while (firstNew != members.begin() && *(firstNew - 1) >= changes.firstNewKey) {
            --firstNew;
        }
        if (!std::is_sorted(firstNew, members.end(), byText)) {
            std::sort(firstNew, members.end(), byText);
        }
        // The runs need merging only if the smallest new text sorts before the largest old one.
        if (firstNew != members.begin() && byText(*firstNew, *(firstNew - 1))) {
            std::inplace_merge(members.begin(), firstNew, members.end(), byText);
        }
    }
    // A size replaces the one before it and is not added to it. This comes last because an entry
    // may name a key that this same take brought.
    for (const auto& [number, bytes] : changes.sizes) {
        keys_[number].bytes = bytes;
    }
}

void LiveScanTree::Table::place(uint32_t number, std::vector<uint32_t>& grown) {
    Key& key = keys_[number];
    const std::string_view text = texts_[number];
    if (text.empty()) {
        // The empty key joins no group; build reaches it through rootKey_ alone.
        key.group = rootLoose;
        rootKey_ = number;
        return;
    }
    const auto [first, second] = firstTwoComponents(text);
    if (first.empty()) {
        return; // only "/" characters: nothing to place
    }
    // Keys of one folder tend to come one after the other.
    if (grown.empty() || groups_[grown.back()].name != first) {
        auto group = groupsByName_.find(first);
        if (group == groupsByName_.end()) {
            group = groupsByName_.emplace(std::string(first), static_cast<uint32_t>(groups_.size())).first;
            groups_.push_back({.name = std::string(first), .members = {}});
        }
        key.group = group->second;
    } else {
        key.group = grown.back();
    }
    if (!second.empty()) {
        // `second` points into `text`, so the difference is its offset: "a/bc" gives start 2 and
        // length 2, which build uses to cut the name out again.
        key.nameStart = static_cast<uint32_t>(second.data() - text.data());
        key.nameLength = static_cast<uint32_t>(second.size());
    }
    groups_[key.group].members.push_back(number);
    if (grown.empty() || grown.back() != key.group) {
        grown.push_back(key.group);
    }
}

FileNode::Ptr LiveScanTree::Table::build(std::string_view rootPath, std::optional<std::string_view> rootName) const {
    // A tree of its own: each refresh's tree is dropped whole when the next
    // one replaces it.
    std::shared_ptr<FileTree> tree = FileTree::create(reserve_);
    FileTree::Writer writer(*tree);
    std::vector<FileNode*> children;
    children.reserve(groups_.size() + 1);
    std::vector<FileNode*> leaves;
    // The map yields the folders in name order, while groups_ has them in the order they were
    // first met.
    for (const auto& [name, index] : groupsByName_) {
        leaves.clear();
        int64_t looseBytes = 0;
        for (uint32_t number : groups_[index].members) {
            const Key& key = keys_[number];
            if (key.bytes <= 0) {
                continue;
            }
            if (key.nameLength == 0) {
                looseBytes += key.bytes;
            } else {
                const std::string_view entryName = texts_[number].substr(key.nameStart, key.nameLength);
                // A second-level folder becomes a leaf with one total, since the keys tell nothing
                // of what lies below it.
                leaves.push_back(writer.makeFile(entryName, key.bytes, false, FileKind::folder));
            }
        }
        if (looseBytes > 0) {
            leaves.push_back(writer.makeFile(filesLabel, looseBytes, false, FileKind::other));
        }
        if (leaves.empty()) {
            continue; // nothing found under it yet
        }
        FileNode* folder = writer.makeFolder(name, false);
        writer.setChildren(*folder, leaves, 0);
        children.push_back(folder);
    }
    if (rootKey_ && keys_[*rootKey_].bytes > 0) {
        children.push_back(writer.makeFile(filesLabel, keys_[*rootKey_].bytes, false, FileKind::other));
    }
    FileNode* root = writer.makeRoot(rootPath, rootName);
    writer.setChildren(*root, children, 0);
    return tree->handle(*root);
}

} // namespace dustmere
