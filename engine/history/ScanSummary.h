#pragma once

#include "base/IsoDate.h"
#include "scan/ExclusionMatcher.h"
#include "scan/FileNode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace dustmere {

// The lasting record of one finished scan: the folder, when, its total, and
// the sizes of its larger folders down to a fixed depth, keyed by their path
// relative to the scanned folder ("Library/Caches").
struct ScanSummary {
    static constexpr int64_t currentVersion = 1;
    static constexpr int64_t defaultMaxDepth = 4;
    static constexpr int64_t defaultMinFolderSize = 1'000'000;
    static constexpr int defaultMaxFolders = 5'000;

    int64_t version = currentVersion;
    std::string rootPath;
    TimePoint date;
    int64_t totalSize = 0;
    int64_t fileCount = 0;
    int64_t maxDepth = defaultMaxDepth;
    int64_t minFolderSize = defaultMinFolderSize;
    std::string exclusionsFingerprint;
    std::map<std::string, int64_t> folders;
    // When the folder cap dropped folders: the size of the largest one dropped.
    // A folder of this size or less may be missing from `folders` although it
    // was above minFolderSize, so a comparison cannot call it new or gone.
    std::optional<int64_t> cutOffSize;

    ScanSummary() = default;
    // Builds the summary of a finished tree; rootPath defaults to the root's
    // normalised location.
    static ScanSummary build(const FileNode& root, std::optional<std::string> rootPath, TimePoint date,
                             int64_t maxDepth, int64_t minFolderSize, int maxFolders,
                             const ExclusionMatcher& exclusions);

    // The location of a folder key ("" is the scanned folder itself).
    std::string url(std::string_view key) const;
    // Scans of "/" never enter ".nofollow", ".resolve" and ".vol"; summaries
    // read back are cleaned of them.
    ScanSummary withoutPseudoFolders() const;

    // The stored JSON form: sorted keys, "/" escaped, the date as seconds
    // since 2001-01-01 UTC.
    std::string encode() const;
    // Throws ScanSummaryDecodingError when a key is missing or has another type.
    static ScanSummary decode(std::string_view json);

    bool operator==(const ScanSummary&) const = default;
};

class ScanSummaryDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace dustmere
