#pragma once

#include "base/PackedTexts.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dustmere {

// What a running scan has found so far. Written by the scan's tasks, read by
// the screen; one object serves one scan and its counters only grow.
class ScanProgress final {
public:
    struct Snapshot {
        // Files and links found, before any folding (further hard links
        // included, excluded items not).
        int64_t filesScanned = 0;
        // Folders whose listing was read (an unreadable folder is not counted).
        int64_t directoriesScanned = 0;
        int64_t bytesScanned = 0;
        int64_t errorCount = 0;
        // The folder processed last (or the root file).
        std::string currentPath;

        bool operator==(const Snapshot&) const = default;
    };

    // Bytes of files found so far per live key, and a version that grows
    // with every change (see LiveScanTree::liveKey).
    struct LiveSizes {
        int64_t version = 0;
        std::map<std::string, int64_t, std::less<>> sizes;
    };

    // What changed in the live sizes since the previous take. Each key has a
    // number, given in the order the keys first appear; a take lists the keys
    // that appeared since the previous one (numbered on from `firstNewKey`)
    // and the bytes now of each key that changed, by number, each once.
    struct LiveChanges {
        int64_t version = 0;
        uint32_t firstNewKey = 0;
        PackedTexts newKeys;
        std::vector<std::pair<uint32_t, int64_t>> sizes;
    };

    Snapshot snapshot() const;
    LiveSizes liveSizes() const;
    // What changed since the previous call (every key at the first). For the
    // one reader that keeps its own table of the live sizes, as the live
    // tree does: a refresh then copies what the scanner added since the last
    // one instead of every key, and the scanner's tasks, which wait for the
    // same lock, are held up only that long.
    LiveChanges takeLiveChanges();
    // The version alone, without copying the sizes: a poller that only wants
    // to know whether anything changed reads this.
    int64_t liveVersion() const;
    // Nothing happens for 0 or fewer bytes.
    void addLiveBytes(std::string_view key, int64_t bytes);

    // One listed folder, in one locked step: its files and links, their
    // bytes, and (when a key is given) the same bytes as live bytes.
    void addFolder(int64_t files, int64_t bytes, std::string_view path, std::optional<std::string_view> liveKey);
    // A root that is not a folder.
    void addRootFile(int64_t bytes, std::string_view path);
    void addError();

private:
    struct LiveEntry {
        int64_t bytes = 0;
        uint32_t number = 0;
        bool changed = false; // listed in changed_, not yet taken
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    using LiveTable = std::unordered_map<std::string, LiveEntry, KeyHash, std::equal_to<>>;

    void addLiveBytesLocked(std::string_view key, int64_t bytes);

    mutable std::mutex lock_; // guards everything below
    Snapshot state_;
    LiveTable live_;
    // The entries by number, and those changed since the last take, each
    // once (a hash table's entries stay where they are as it grows).
    std::vector<LiveTable::value_type*> byNumber_;
    std::vector<LiveTable::value_type*> changed_;
    uint32_t keysTaken_ = 0;
    int64_t liveVersion_ = 0;
};

} // namespace dustmere
