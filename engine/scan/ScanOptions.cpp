/*
 * Sets up what one scan is told, with the default concurrency drawn from the processors this
 * process may be scheduled on. The constructor clamps and normalises its arguments, while
 * forVolume starts from the defaults and adds to them only when its path normalises to "/".
 */
#include "scan/ScanOptions.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

#include <sched.h>

#include <algorithm>

namespace dustmere {
namespace {

int activeProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask leaves out processors this process is barred from: pinned to 2 of 16, it
    // counts 2. If the call fails, 1 is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return std::max(CPU_COUNT(&set), 1);
}

} // namespace

ScanOptions::ScanOptions(int maxConcurrency, bool crossVolumes, std::unordered_set<uint64_t> additionalDevices,
                         const std::set<std::string, std::less<>>& excludedPaths, bool countHardLinksOnce,
                         ExclusionMatcher exclusions)
    : maxConcurrency(std::max(maxConcurrency, 1)), crossVolumes(crossVolumes),
      additionalDevices(std::move(additionalDevices)), countHardLinksOnce(countHardLinksOnce),
      exclusions(std::move(exclusions)) {
    for (const std::string& path : excludedPaths) {
        // The parameter hides the field of the same name, so this-> is needed to reach the set
        // being filled. Spellings that normalise alike become one entry.
        this->excludedPaths.insert(normalizePath(path));
    }
}

int ScanOptions::defaultConcurrency() {
    // Worked out at the first call and then kept, so a later change of affinity is not noticed.
    static const int value = defaultConcurrency(activeProcessorCount());
    return value;
}

int ScanOptions::defaultConcurrency(int activeProcessors) {
    int doubled = 2 * activeProcessors;
    // 1 or 2 processors give 4, 3 give 6, and 8 or more give 16.
    return std::min(doubled < 5 ? 4 : doubled, 16);
}

ScanOptions ScanOptions::forVolume(std::string_view path) {
    ScanOptions options;
    if (normalizePath(path) == "/") {
        // The data volume of the original platform's system volume group; on
        // Linux neither path exists and both lines change nothing.
        if (auto data = FileStat::lstat("/System/Volumes/Data")) {
            options.additionalDevices.insert(data->device);
        }
        options.excludedPaths.insert("/System/Volumes");
    }
    return options;
}

} // namespace dustmere
