/*
 * Pairs the folders of two scan summaries by relative path, keeps those whose size changed enough,
 * and words each change for display. The constructor does the pairing and filtering once and
 * leaves the result in `changes`, in path order. grown() and shrunk() both go through ordered(),
 * which filters, sorts and cuts a copy, so asking never alters the comparison. A size missing on
 * one side counts as 0 in the difference, which is how new and vanished folders join the growths
 * and decreases.
 */
#include "history/ScanComparison.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace dustmere {
namespace {

// A comma goes in where the digits still to come are a multiple of three: in 1235 that is before
// the 2, with three left, giving "1,235". The test for i > 0 keeps 123456 from starting with one.
std::string groupedDigits(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

int componentCount(std::string_view path) { return static_cast<int>(pathComponents(path).size()); }

// Whether a folder missing from `lacking` could simply have been cut from it
// by the folder cap: then its change is unknown rather than new or gone.
bool mayHaveBeenCut(const ScanSummary& lacking, int64_t sizeOnOtherSide) {
    // The cut-off is the size of the largest folder the cap dropped. Equal sizes count too,
    // because the cap can fall between folders of the same size.
    return lacking.cutOffSize && sizeOnOtherSide <= *lacking.cutOffSize;
}

} // namespace

std::string FolderChange::name() const {
    std::vector<std::string_view> parts = pathComponents(path);
    return parts.empty() ? path : std::string(parts.back());
}

// A top-level folder such as "a" has the empty parent path; "a/b" has "a". ordered() groups
// sub-folders by this value.
std::string FolderChange::parentPath() const {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int FolderChange::depth() const { return componentCount(path); }

std::optional<double> FolderChange::percentChange() const {
    if (!oldSize || *oldSize <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(delta()) / static_cast<double>(*oldSize) * 100.0;
}

std::string FolderChange::percentText() const {
    if (!oldSize) {
        return "new";
    }
    if (!newSize) {
        return "gone";
    }
    if (*oldSize <= 0) {
        return "\u2014";
    }
    double p = static_cast<double>(delta()) / static_cast<double>(*oldSize) * 100.0;
    std::string sign = p > 0 ? "+" : (p < 0 ? "\u2212" : "");
    double magnitude = std::fabs(p);
    // 200 growing to 201 is 0.5%, shown as "+<1%" instead of being rounded up to 1. No change at
    // all falls through to "0%" without a sign.
    if (p != 0 && magnitude < 1) {
        return sign + "<1%";
    }
    double rounded = std::round(magnitude);
    // Converting a double beyond the range of uint64_t is undefined, so huge growths stop here: 1
    // byte becoming 10^18 bytes is 10^20 percent.
    if (rounded >= 1.8e19) {
        return sign + "\u221E%";
    }
    return sign + groupedDigits(static_cast<uint64_t>(rounded)) + "%";
}

std::string FolderChange::deltaText() const { return ByteSize::signedString(delta()); }

// A minimum of at least 1 keeps unchanged folders out of the list.
ScanComparison::ScanComparison(ScanSummary olderSummary, ScanSummary newerSummary, int64_t minimum)
    : older(std::move(olderSummary)), newer(std::move(newerSummary)), minDelta(std::max<int64_t>(minimum, 1)) {
    // Only depths both scans reached can be compared. With limits 3 and 5, a folder at depth 4
    // would look new or gone merely because one scan never recorded it.
    int64_t depthLimit = std::min(older.maxDepth, newer.maxDepth);
    std::set<std::string_view> paths;
    for (const auto& [path, size] : older.folders) {
        paths.insert(path);
    }
    for (const auto& [path, size] : newer.folders) {
        paths.insert(path);
    }
    for (std::string_view path : paths) {
        if (componentCount(path) > depthLimit) {
            continue;
        }
        FolderChange change{std::string(path), std::nullopt, std::nullopt};
        if (auto it = older.folders.find(change.path); it != older.folders.end()) {
            change.oldSize = it->second;
        }
        if (auto it = newer.folders.find(change.path); it != newer.folders.end()) {
            change.newSize = it->second;
        }
        // Each path came from at least one of the summaries, so when one size is missing the other
        // is there to be dereferenced.
        if ((!change.oldSize && mayHaveBeenCut(older, *change.newSize)) ||
            (!change.newSize && mayHaveBeenCut(newer, *change.oldSize))) {
            continue;
        }
        int64_t delta = change.delta();
        if ((delta < 0 ? -delta : delta) >= minDelta) {
            changes.push_back(std::move(change));
        }
    }
}

std::vector<FolderChange> ScanComparison::ordered(int limit, bool deepestOnly, bool growing) const {
    if (limit <= 0) {
        return {};
    }
    std::vector<FolderChange> taken;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(taken),
                 [growing](const FolderChange& c) { return growing ? c.delta() > 0 : c.delta() < 0; });

    // Sub-folders are looked up in `changes`, not in the list being thinned, so the outcome
    // doesn't depend on the order of removal. The pointers hold because `changes` stays untouched
    // here.
    if (deepestOnly) {
        std::unordered_map<std::string, std::vector<const FolderChange*>> byParent;
        for (const FolderChange& change : changes) {
            byParent[change.parentPath()].push_back(&change);
        }
        std::erase_if(taken, [&](const FolderChange& change) {
            auto children = byParent.find(change.path);
            if (children == byParent.end()) {
                return false;
            }
            bool up = change.delta() > 0;
            double explained = 0;
            for (const FolderChange* child : children->second) {
                // Only direct sub-folders that moved the same way count. For a folder that grew by
                // 100, growths of 60 and 25 explain 85, past the 80 needed, and it is dropped; 60
                // and 15 leave it in.
                if (up ? child->delta() > 0 : child->delta() <= 0) {
                    explained += std::fabs(static_cast<double>(child->delta()));
                }
            }
            return explained >= explainedShare * std::fabs(static_cast<double>(change.delta()));
        });
    }

    // Equal changes are ordered by normalised path, so the cut to `limit` below picks the same
    // folders each time.
    std::sort(taken.begin(), taken.end(), [growing](const FolderChange& a, const FolderChange& b) {
        if (a.delta() != b.delta()) {
            return growing ? a.delta() > b.delta() : a.delta() < b.delta();
        }
        return nfc(a.path) < nfc(b.path);
    });
    if (taken.size() > static_cast<size_t>(limit)) {
        taken.resize(static_cast<size_t>(limit));
    }
    return taken;
}

std::vector<FolderChange> ScanComparison::grown(int limit, bool deepestOnly) const {
    return ordered(limit, deepestOnly, true);
}

std::vector<FolderChange> ScanComparison::shrunk(int limit, bool deepestOnly) const {
    return ordered(limit, deepestOnly, false);
}

std::optional<double> ScanComparison::totalPercent() const {
    if (older.totalSize <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(totalDelta()) / static_cast<double>(older.totalSize) * 100.0;
}

} // namespace dustmere
