#pragma once

#include "scan/FileNode.h"
#include "scan/FileTree.h"
#include "scan/ScanProgress.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustmere {

// The coarse tree the map shows while a scan runs: at most two levels built
// from the progress's live sizes, thrown away at the next refresh.
class LiveScanTree {
public:
    // The live sizes grouped by the first-level folder they fall under. A
    // refresh keeps its table from the last one and takes in only what
    // changed since (ScanProgress::takeLiveChanges), rather than copying and
    // grouping every key again; the tree itself is still built new.
    class Table {
    public:
        // Each take of the progress in turn: std::invalid_argument for
        // changes whose key numbers do not follow on from the table's (a
        // take skipped or given twice), and then nothing is taken in.
        void apply(ScanProgress::LiveChanges changes);

        // A new tree of the bytes taken in so far. Reads only the table.
        FileNode::Ptr build(std::string_view rootPath, std::optional<std::string_view> rootName) const;

    private:
        static constexpr uint32_t rootLoose = UINT32_MAX;
        static constexpr uint32_t unplaced = UINT32_MAX - 1;

        struct Key {
            int64_t bytes = 0;
            uint32_t group = unplaced;
            // The second component within the key's text; none for the
            // loose bytes of the group's folder.
            uint32_t nameStart = 0;
            uint32_t nameLength = 0;
        };
        struct Group {
            std::string name;
            // Key numbers in the order of their texts, as a sorted map of
            // every key would give them, so ties sort as they always did.
            std::vector<uint32_t> members;
        };

        void place(uint32_t number, std::vector<uint32_t>& grown);

        std::vector<Key> keys_; // by number
        PackedTexts texts_;     // the keys' texts as the progress names them, by number
        std::vector<Group> groups_;
        std::map<std::string, uint32_t, std::less<>> groupsByName_;
        std::optional<uint32_t> rootKey_; // the empty key: files lying in the root
        // Each tree is built in the memory of those before it that are gone.
        std::shared_ptr<FileTree::SlabReserve> reserve_ = std::make_shared<FileTree::SlabReserve>();
    };

    // The name of the leaf that holds the files lying directly in a folder.
    static constexpr std::string_view filesLabel = "Files";

    // The live key of a folder the scanner has just read: empty for the root
    // (and for any path outside it), else its first one or two components
    // below the root joined by "/".
    static std::string liveKey(std::string_view directoryPath, std::string_view rootPath);

    // A new tree from a copy of the live sizes. Reads only its arguments.
    static FileNode::Ptr build(std::string_view rootPath, std::optional<std::string_view> rootName,
                               const std::map<std::string, int64_t, std::less<>>& liveSizes);
};

} // namespace dustmere
