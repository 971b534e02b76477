#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

    Snapshot snapshot() const;
    LiveSizes liveSizes() const;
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
    void addLiveBytesLocked(std::string_view key, int64_t bytes);

    mutable std::mutex lock_; // guards everything below
    Snapshot state_;
    std::map<std::string, int64_t, std::less<>> live_;
    int64_t liveVersion_ = 0;
};

} // namespace dustmere
