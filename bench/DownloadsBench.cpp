// The read of a Downloads folder of 5,000 items (50 of them folders of
// 10,000 files, half of the others with origin attributes) beside `du -s`
// of the same folder, and the lists the screen derives from the listing
// (the age filter, the groups and their order) for those 5,000 entries.
#include "BenchSupport.h"
#include "base/Paths.h"
#include "devjunk/DirectorySize.h"
#include "files/DownloadGrouping.h"
#include "files/DownloadsScanner.h"
#include "scan/MeasurementPool.h"
#include "sys/ProcessRunner.h"

#include <sys/xattr.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;

constexpr int folderCount = 50;
constexpr int filesPerFolder = 10'000;
// Counts the folders too: 50 folders and 4,950 loose files make the 5,000 entries, while the
// 500,000 files inside the folders only add to the folder sizes.
constexpr int itemCount = 5'000;

// Made once and kept: half a million files take a while to write.
fs::path fixture(const std::optional<std::string_view>& given) {
    const fs::path downloads = given ? fs::path(*given) : fs::temp_directory_path() / "dustmere-bench-downloads";
    // Sits beside the folder and not in it, as dustmere-bench-downloads.made, so it is not listed
    // as one more entry.
    const fs::path done = downloads.parent_path() / (downloads.filename().string() + ".made");
    if (fs::exists(done)) {
        return downloads;
    }
    // Without the marker, whatever is in the folder is deleted, so a half-written fixture is never
    // built upon. A folder given with --folder must therefore be one that may be replaced.
    fs::remove_all(downloads);
    static const char* const sites[] = {"https://github.com/x/releases/download/v1/", "https://dl.example.org/",
                                        "https://cdn.mozilla.net/pub/", "https://www.debian.org/distrib/"};
    for (int f = 0; f < folderCount; ++f) {
        const fs::path folder = downloads / ("project-" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            std::ofstream(folder / ("file-" + std::to_string(i) + ".txt")) << "some bytes";
        }
    }
    for (int i = 0; i < itemCount - folderCount; ++i) {
        const fs::path file = downloads / ("download-" + std::to_string(i) + (i % 3 ? ".pdf" : ".deb"));
        // Sizes cycle from 1,000 to 7,000 bytes: i = 0 gives 1,000, i = 6 gives 7,000 and i = 7
        // starts again.
        std::ofstream(file) << std::string(static_cast<size_t>(1 + i % 7) * 1000, 'x');
        if (i % 2 == 0) {
            // Only even i get here, so i = 0 pairs site 0 with referrer 1, i = 2 pairs site 2 with
            // referrer 3, and i = 4 repeats the first pair.
            const std::string origin = std::string(sites[i % 4]) + file.filename().string();
            ::setxattr(file.c_str(), "user.xdg.origin.url", origin.data(), origin.size(), 0);
            const std::string referrer = std::string(sites[(i + 1) % 4]);
            ::setxattr(file.c_str(), "user.xdg.referrer.url", referrer.data(), referrer.size(), 0);
        }
    }
    std::ofstream(done) << "made";
    return downloads;
}

int downloadsBench(BenchArguments args) {
    const fs::path downloads = fixture(option(args, "--folder"));
    const int runs = 5;
    MeasurementPool pool;
    std::vector<DownloadEntry> entries;
    const auto folderSize = [&](const std::string& path) { return DirectorySize::allocatedSize(path, {}, &pool); };
    // Each run replaces entries, and the last listing feeds the grouping below. All five reads
    // finish before du starts; the median keeps one slow first read from deciding the figure.
    const std::vector<double> read = timeRuns(runs, [&] {
        entries = DownloadsScanner().scan(downloads.string(), [] { return false; }, folderSize).entries;
    });
    const std::vector<double> du = timeRuns(runs, [&] {
        ProcessRunner::run("/usr/bin/du", {"-s", "--block-size=1", downloads.string()}, ProcessRunner::Seconds(300));
    });
    // Taken once, so every derived run judges ages against the same moment.
    const TimePoint now = std::chrono::system_clock::now();
    size_t groups = 0;
    // Runs 20 times, not 5, since this works on the list in memory and touches no folder sizes.
    const std::vector<double> derived = timeRuns(20, [&] {
        const std::vector<DownloadEntry> visible = DownloadGrouping::filterByMinimumAge(entries, 0, now);
        groups = DownloadGrouping::group(visible, DownloadGrouping::Key::site, DownloadGrouping::Sort::name).size();
    });
    const std::vector<double> bySize = timeRuns(20, [&] {
        DownloadGrouping::group(entries, DownloadGrouping::Key::app, DownloadGrouping::Sort::size);
    });
    // timeRuns gives seconds, hence the factors of 1,000; the ratio needs none.
    std::printf("downloads: items=%zu groups=%zu read_ms=%.1f du_ms=%.1f ratio=%.2f derived_ms=%.2f "
                "derived_by_size_ms=%.2f pool_width=%d\n",
                entries.size(), groups, median(read) * 1000, median(du) * 1000, median(read) / median(du),
                median(derived) * 1000, median(bySize) * 1000, pool.width());
    return 0;
}

const BenchRegistration registration(
    "downloads", "downloads [--folder DIR]: the Downloads read beside du -s, and the derived lists", downloadsBench);

} // namespace
} // namespace dustmere::bench
