#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// What a load could not read, so that a screen can say so instead of showing
// less in silence.
struct LoadReport {
    // Records (cleanup records, scan summaries, rules of a list) left out
    // because they could not be read.
    int skippedRecords = 0;
    // Files that could not be read in full: those of the skipped records, and
    // a file read only in part (damaged totals).
    std::vector<std::string> damagedFiles;
    // A stored value outside any file (a list kept in the settings) that
    // could not be read at all.
    bool damagedValue = false;
    // A store folder that was not used because a link, or something other
    // than a folder, stands at its place.
    std::optional<std::string> refusedFolder;

    bool isClean() const { return skippedRecords == 0 && damagedFiles.empty() && !damagedValue && !refusedFolder; }
    bool operator==(const LoadReport&) const = default;
};

// A loaded value with what its load could not read.
template <class Value>
struct Loaded {
    Value value;
    LoadReport report;
};

} // namespace dustmere
