#pragma once

#include "history/ScanSummary.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dustmere {

// One saved summary file, with the date read from its name.
struct ScanHistoryEntry {
    std::string url;
    TimePoint date;

    const std::string& id() const { return url; }
    bool operator==(const ScanHistoryEntry&) const = default;
};

class ScanHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The saved scan summaries: one folder per scanned folder, one JSON file per
// scan, the newest keepPerRoot kept. A scanned folder is identified by its
// exact normalised path: on Linux /data/Projects and /data/projects are two
// folders with two histories.
//
// Every operation runs under the store's lock, which copies of the store
// share: a save and its prune never interleave with a listing or a clear made
// through the same store or a copy of it. The app makes one store and hands
// copies around.
class ScanHistoryStore {
public:
    ScanHistoryStore(std::string directory, int keepPerRoot);

    // <application support>/Scan History.
    static std::string defaultDirectory();

    const std::string& directory() const { return directory_; }
    int keepPerRoot() const { return keepPerRoot_; }

    static std::string folderName(std::string_view rootPath);
    std::string folder(std::string_view rootPath) const;
    static std::string fileName(TimePoint date);
    static std::optional<TimePoint> dateFromFileName(std::string_view name);

    // Throws ScanHistoryError when the folder can't be made or the file can't be written.
    ScanHistoryEntry save(const ScanSummary& summary);
    int prune(std::string_view rootPath);
    std::vector<ScanHistoryEntry> entries(std::string_view rootPath) const;
    // Throws ScanHistoryError or ScanSummaryDecodingError.
    static ScanSummary load(const std::string& url);
    std::optional<ScanSummary> latest(std::string_view rootPath, TimePoint before) const;
    void clear(std::string_view rootPath);
    int clear();

private:
    int pruneLocked(std::string_view rootPath);
    std::vector<ScanHistoryEntry> entriesLocked(std::string_view rootPath) const;

    std::string directory_;
    int keepPerRoot_;
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>(); // guards every file operation
};

// Names in a folder, or nothing when it cannot be listed.
std::optional<std::vector<std::string>> listFolderNames(const std::string& folder);

} // namespace dustmere
