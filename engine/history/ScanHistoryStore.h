#pragma once

#include "history/ScanSummary.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dustmere {

class StoreFolder;

// One saved summary file, with the date read from its name.
struct ScanHistoryEntry {
    std::string url;
    TimePoint date;

    const std::string& id() const { return url; }
    bool operator==(const ScanHistoryEntry&) const = default;
};

// What clearing the whole history did: the summaries it removed, and how
// many stayed because they could not be removed (a folder of summaries that
// could not be read counts as one).
struct ScanHistoryClearing {
    int removed = 0;
    int left = 0;
    bool operator==(const ScanHistoryClearing&) const = default;
};

class ScanHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The saved scan summaries: one folder per scanned folder, one JSON file per
// scan, the newest keepPerRoot readable ones kept. A scanned folder is
// identified by its exact normalised path: on Linux /data/Projects and
// /data/projects are two folders with two histories.
//
// The history lists what the user scanned: its folders are made 0700 and its
// files 0600. It works relative to its folders opened without following a
// link: a link at the place of the history's folder or of a scanned folder's
// folder is never written through, listed or pruned in. Every operation
// holds the history folder's StoreLock, shared by every store value of the
// process and, through a file lock, with other processes: a save and its
// prune never interleave with a listing or a clear.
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
    // Keeps the newest keepPerRoot summaries that can be read, and removes
    // every summary file older than the last of them: a damaged file never
    // takes the place of a readable one. Gives how many files it removed.
    int prune(std::string_view rootPath);
    std::vector<ScanHistoryEntry> entries(std::string_view rootPath) const;
    // Throws ScanHistoryError (also for a link or anything but a regular
    // file at the place) or ScanSummaryDecodingError.
    static ScanSummary load(const std::string& url);
    std::optional<ScanSummary> latest(std::string_view rootPath, TimePoint before) const;
    void clear(std::string_view rootPath);
    ScanHistoryClearing clear();

private:
    int pruneLocked(const StoreFolder& store, std::string_view rootPath);

    std::string directory_;
    int keepPerRoot_;
};

} // namespace dustmere
