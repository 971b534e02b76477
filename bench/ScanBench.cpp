// Scanning a real folder with the disk scanner: wall time, files per second,
// peak memory and the heap bytes each node of the tree costs.
#include "BenchSupport.h"

#include "scan/DiskScanner.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace dustmere::bench {
namespace {

// Heap bytes in use: small blocks plus the large ones malloc maps directly.
size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int scanBench(BenchArguments args) {
    std::vector<std::string_view> paths = positional(args, {"--threads", "--repeat"});
    if (paths.size() != 1) {
        std::fprintf(stderr, "usage: dustmere-bench scan PATH [--threads N] [--repeat K]\n");
        return 2;
    }
    const std::string path(paths.front());
    ScanOptions options;
    if (auto threads = option(args, "--threads")) {
        options.maxConcurrency = std::max(std::stoi(std::string(*threads)), 1);
    }
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    const DiskScanner scanner(options);

    ScanResult last;
    ScanProgress::Snapshot counts;
    std::vector<double> seconds;
    double firstPeakRss = 0;
    try {
        const size_t heapBefore = heapInUse();
        for (int run = 1; run <= repeat; ++run) {
            last = ScanResult(); // one tree alive at a time, freed outside the timing
            ScanProgress progress;
            const auto start = std::chrono::steady_clock::now();
            last = scanner.scan(path, progress);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            counts = progress.snapshot();
            if (run == 1) {
                // One scan's peak, as du, gdu and ncdu make one scan per run;
                // later runs only add the heap's fragmentation.
                firstPeakRss = peakRssMiB();
            }
            std::fprintf(stderr, "run %d: %.3f s\n", run, seconds.back());
        }
        // The tree of the last run is alive: the heap it holds, per node.
        const double heapPerTree = static_cast<double>(heapInUse()) - static_cast<double>(heapBefore);
        const double wall = median(seconds);
        const int64_t nodes = last.root->nodeCount();
        std::printf("scan: files=%lld folders=%lld bytes=%lld errors=%lld hardlinks_skipped=%lld seconds=%.3f "
                    "files_per_s=%.0f peak_rss_mib=%.1f bytes_per_node=%.0f\n",
                    static_cast<long long>(counts.filesScanned), static_cast<long long>(counts.directoriesScanned),
                    static_cast<long long>(last.root->size()), static_cast<long long>(last.errorCount),
                    static_cast<long long>(last.duplicateHardLinks), wall,
                    wall > 0 ? static_cast<double>(counts.filesScanned) / wall : 0.0, firstPeakRss,
                    nodes > 0 ? heapPerTree / static_cast<double>(nodes) : 0.0);
        // End without freeing the last tree node by node: the end of the
        // process returns its memory at once, so a timed run of this program
        // (bench/compare-scan) measures the scan rather than a teardown.
        std::fflush(nullptr);
        std::_Exit(0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scan: %s\n", error.what());
        return 1;
    }
    return 0;
}

const BenchRegistration registration("scan", "scan PATH [--threads N] [--repeat K]", scanBench);

} // namespace
} // namespace dustmere::bench
