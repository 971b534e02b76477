#pragma once

#include "base/Saturating.h"
#include "history/ScanSummary.h"

#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// One folder whose size changed between two scans, by its relative path.
struct FolderChange {
    std::string path;
    std::optional<int64_t> oldSize;
    std::optional<int64_t> newSize;

    const std::string& id() const { return path; }
    std::string name() const;
    std::string parentPath() const;
    int depth() const;
    int64_t delta() const { return saturatingSubtract(newSize.value_or(0), oldSize.value_or(0)); }
    bool isNew() const { return !oldSize; }
    bool isRemoved() const { return !newSize; }
    std::optional<double> percentChange() const;
    // "new", "gone", "—", "+<1%", "+12%", "−38%", "+1,235%".
    std::string percentText() const;
    std::string deltaText() const;

    bool operator==(const FolderChange&) const = default;
};

// An older summary of a folder beside a newer one: the folders whose size
// changed by at least minDelta.
struct ScanComparison {
    static constexpr int64_t defaultMinDelta = 10'000'000;
    static constexpr double explainedShare = 0.8;

    ScanSummary older;
    ScanSummary newer;
    std::vector<FolderChange> changes;
    int64_t minDelta = defaultMinDelta;

    ScanComparison(ScanSummary older, ScanSummary newer, int64_t minDelta);

    // Largest growths (or decreases) first; with deepestOnly, a folder whose
    // change its sub-folders explain gives way to them.
    std::vector<FolderChange> grown(int limit, bool deepestOnly) const;
    std::vector<FolderChange> shrunk(int limit, bool deepestOnly) const;

    int64_t totalDelta() const { return saturatingSubtract(newer.totalSize, older.totalSize); }
    std::optional<double> totalPercent() const;
    bool exclusionsChanged() const { return older.exclusionsFingerprint != newer.exclusionsFingerprint; }

private:
    std::vector<FolderChange> ordered(int limit, bool deepestOnly, bool growing) const;
};

} // namespace dustmere
