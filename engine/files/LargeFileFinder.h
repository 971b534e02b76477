#pragma once

#include "files/LargeFileItem.h"
#include "scan/ExclusionMatcher.h"
#include "scan/FileNode.h"

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace dustmere {

// The search of the Large & Old Files cleaner over the tree of the last scan:
// the disk is not walked again, only each remaining item's two dates are
// read. Keeps no state.
struct LargeFileFinder {
    // Reads a file's dates; called off the main thread, one item at a time.
    using DateReader = std::function<LargeFileDates(const std::string& path)>;

    // The files and packages below `root` (the root itself included, though
    // never excluded) of at least `minSize` bytes, largest first, equal sizes
    // in natural name order. Links, second hard links, folds of small files
    // and space that is no item are never candidates nor searched into; a
    // folder smaller than `minSize` is not entered. With `packagesAsItems` a
    // package below the root is one candidate. Reads the tree: run it where
    // nothing changes the tree meanwhile (the main thread, which owns it).
    static std::vector<FileNode::Ref> candidates(const FileNode& root, int64_t minSize, bool packagesAsItems,
                                                 const ExclusionMatcher& exclusions);
    // One item per node, in the same order, without dates.
    static std::vector<LargeFileItem> items(const std::vector<FileNode::Ref>& nodes);
    // Reads the items' dates in their order and keeps those old enough by the
    // query's basis (a date strictly before now minus the minimum age; an
    // item without that date is dropped), up to the query's limit: no date
    // is read after the item that fills it. A stop before an item ends the
    // pass with the items kept so far. Touches only values and the disk.
    static std::vector<LargeFileItem> applyingAge(const std::vector<LargeFileItem>& items, const LargeFileQuery& query,
                                                  TimePoint now, const DateReader& readDates,
                                                  std::stop_token stop = {});
    // candidates, items and applyingAge in one.
    static std::vector<LargeFileItem> find(const LargeFileQuery& query, const FileNode& root, TimePoint now,
                                           const DateReader& readDates, std::stop_token stop = {});

    // The moment before which an item is old enough, held within what a
    // time point holds; nothing without a minimum age.
    static std::optional<TimePoint> cutoff(std::optional<int64_t> minAgeDays, TimePoint now);

    // The modification and access times of the item itself (never of what a
    // link points to; a link has none), read without updating the access
    // time; both absent when the item is gone.
    static LargeFileDates readDates(const std::string& path);
    static inline const DateReader defaultDateReader = readDates;

    // The items in one order; equal keys by path bytes, ascending either way.
    static std::vector<LargeFileItem> sorted(std::vector<LargeFileItem> items, LargeFileSortKey key, bool ascending);
};

} // namespace dustmere
