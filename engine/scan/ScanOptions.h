#pragma once

#include "scan/ExclusionMatcher.h"
#include "scan/SmallFileFolding.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dustmere {

// What one scan is told. Every field may be changed after construction.
struct ScanOptions {
    // The most child tasks of one scan that walk folders at the same time.
    int maxConcurrency = 4;
    // When false, only folders on the devices of the scan's context are
    // entered, and no mount point is crossed.
    bool crossVolumes = false;
    // Devices besides the root's own that the scan may enter.
    std::unordered_set<uint64_t> additionalDevices;
    // Normalised absolute folder paths that are never entered (matched
    // exactly, not counted as excluded).
    std::set<std::string, std::less<>> excludedPaths;
    // Count the bytes of a file with several hard links only at the first
    // link met.
    bool countHardLinksOnce = true;
    // The user's name patterns and folder rules; hits are counted.
    ExclusionMatcher exclusions;
    // List folders with the bulk reader before the plain fallback.
    bool useBulkAttributes = true;
    // Record per-folder live byte counts in the progress while scanning.
    bool recordLiveSizes = false;
    std::optional<SmallFileFolding> smallFileFolding;

    // maxConcurrency below 1 is stored as 1; excluded paths are normalised.
    explicit ScanOptions(int maxConcurrency = defaultConcurrency(), bool crossVolumes = false,
                         std::unordered_set<uint64_t> additionalDevices = {},
                         const std::set<std::string, std::less<>>& excludedPaths = {}, bool countHardLinksOnce = true,
                         ExclusionMatcher exclusions = ExclusionMatcher::none());

    // Twice the processors this process may run on, at least 4, at most 16.
    static int defaultConcurrency();
    static int defaultConcurrency(int activeProcessors);

    // The defaults, plus for "/" the system-volume layout of the original
    // platform, kept as data (on Linux it matches nothing). The kernel's
    // runtime trees are skipped by every walk (PathLookupAliases).
    static ScanOptions forVolume(std::string_view path);
};

} // namespace dustmere
