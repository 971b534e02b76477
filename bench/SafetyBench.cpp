// Rating many paths with the safety rater, and adding a large batch to the
// Collector at once (a Smart Scan plan or a Duplicates selection).
#include "BenchSupport.h"

#include "collector/CollectorBin.h"
#include "safety/SafetyRater.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace dustmere::bench {
namespace {

int parseCount(BenchArguments args, int fallback) {
    auto value = option(args, "--count");
    return value ? std::stoi(std::string(*value)) : fallback;
}

// Paths shaped like a scanned home folder: caches, app data, projects with
// node_modules, media, and a few system paths, 3 to 12 components deep.
std::vector<std::string> samplePaths(int count) {
    const std::vector<std::string> roots{
        "/home/me/Library/Caches/com.example.app",       "/home/me/Library/Application Support/Foo",
        "/home/me/Projects/web/node_modules",            "/home/me/Pictures/Trip",
        "/home/me/.cache/huggingface/hub",               "/home/me/Library/Developer/Xcode/DerivedData",
        "/home/me/Documents/Reports",                    "/usr/share/doc",
        "/home/me/.local/share/Trash/files",             "/media/me/USB/Backups",
    };
    std::mt19937 random(42);
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string path = roots[random() % roots.size()];
        int depth = static_cast<int>(random() % 8);
        for (int d = 0; d < depth; ++d) {
            path += "/item-" + std::to_string(random() % 1000);
        }
        paths.push_back(path);
    }
    return paths;
}

int rateBench(BenchArguments args) {
    const int count = parseCount(args, 100'000);
    const std::vector<std::string> paths = samplePaths(count);
    SafetyRater rater("/home/me");
    size_t rated = 0;
    auto seconds = timeRuns(5, [&] {
        rated = 0;
        for (const std::string& path : paths) {
            rated += rater.levelOfPath(path).has_value();
        }
    });
    double best = median(seconds);
    std::printf("safety-rate: %d paths (%zu rated) in %.1f ms median of 5, %.2f us per path\n", count, rated,
                best * 1000, best * 1e6 / count);
    return 0;
}

int collectBench(BenchArguments args) {
    const int count = parseCount(args, 50'000);
    // A Smart Scan-like batch: many siblings, some nested under earlier items
    // and some folders that replace what was already added.
    std::vector<std::pair<std::string, int64_t>> items;
    items.reserve(static_cast<size_t>(count));
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        std::string folder = "/home/me/Library/Caches/app-" + std::to_string(random() % 5000);
        switch (random() % 4) {
        case 0: items.push_back({folder, 1}); break;
        case 1: items.push_back({folder + "/blob-" + std::to_string(i), 1}); break;
        default: items.push_back({"/home/me/Downloads/file-" + std::to_string(i), 1}); break;
        }
    }
    size_t added = 0;
    size_t entries = 0;
    auto seconds = timeRuns(5, [&] {
        CollectorBin bin;
        added = bin.addAll(items, "smart-scan").size();
        entries = bin.count();
    });
    std::printf("collector-add-all: %d items (%zu added, %zu entries left) in %.1f ms median of 5, peak RSS %.0f MiB\n",
                count, added, entries, median(seconds) * 1000, peakRssMiB());
    return 0;
}

const BenchRegistration rateRegistration("safety-rate", "safety-rate [--count N]   rate N paths (100000)", rateBench);
const BenchRegistration collectRegistration("collector-add-all", "collector-add-all [--count N]   add N items at once (50000)",
                                            collectBench);

} // namespace
} // namespace dustmere::bench
