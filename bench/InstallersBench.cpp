// The installer finder over a Downloads folder of many files: the shallow
// walk, then the listing with the real readers (allocated size, change time,
// origin attribute) against the installed applications of this machine,
// beside `find` over the same depth.
#include "BenchSupport.h"
#include "apps/AppInventory.h"
#include "base/Paths.h"
#include "base/UserDirectories.h"
#include "installers/InstallerFinder.h"
#include "installers/MountedDiskImages.h"
#include "locations/UserFolders.h"
#include "sys/ProcessRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;

// A Downloads folder of `count` files: most of them documents and pictures,
// one in 25 an installer, spread over folders down to four levels.
void makeDownloads(const fs::path& downloads, int count) {
    static const char* const names[] = {"report", "photo", "invoice", "notes", "draft", "scan"};
    static const char* const plainExtensions[] = {".pdf", ".jpg", ".txt", ".docx", ".png"};
    static const char* const installers[] = {"code_1.85.1_amd64.deb", "Obsidian-1.4.16.AppImage",
                                             "zoom_x86_64.rpm", "firefox-120.0.tar.gz", "Tool-2.0.dmg"};
    // The fixed seed gives the same folder for the same count on each run of a build, so timings
    // can be compared.
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i) {
        fs::path folder = downloads;
        // Draws 0 to 4 levels; at 0 the file lies directly in the Downloads folder.
        for (int depth = static_cast<int>(random() % 5); depth > 0; --depth) {
            folder /= "folder-" + std::to_string(random() % 20);
        }
        // An output stream doesn't create missing folders, so they have to exist before the file
        // is opened.
        fs::create_directories(folder);
        // The index keeps each name unique, so no file overwrites another: file 7 may become
        // 7-Tool-2.0.dmg or scan-7.pdf.
        const std::string name = random() % 25 == 0 ? std::to_string(i) + "-" + installers[random() % 5]
                                                    : std::string(names[random() % 6]) + "-" +
                                                          std::to_string(i) + plainExtensions[random() % 5];
        std::ofstream(folder / name) << 'x';
    }
}

int installersBench(BenchArguments args) {
    const auto countOption = option(args, "--count");
    const int count = countOption ? std::stoi(std::string(*countOption)) : 50'000;
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path home =
        fs::temp_directory_path() / ("dustmere-bench-installers-" + std::to_string(::getpid()));
    makeDownloads(home / "Downloads", count);
    const UserFolders folders =
        UserFolders::forHome(home.string(), [](const std::string&) { return std::optional<std::string>(); });
    // The applications come from the real home, unlike the folders above, and are gathered once,
    // outside the timed runs.
    const std::vector<InstalledApp> apps = AppInventory::installedApps(
        AppInventory::defaultRoots(UserFolders::forHome(homeDirectory())), "en_US");
    const MountedDiskImages mounted = MountedDiskImages::current();

    size_t candidates = 0;
    size_t listed = 0;
    const std::vector<double> walk =
        timeRuns(5, [&] { candidates = InstallerFinder::candidateURLs(folders).size(); });
    // Collected again outside the timing, so that the listing runs don't include the walk; the
    // total printed below adds the two medians.
    const std::vector<std::string> found = InstallerFinder::candidateURLs(folders);
    const std::vector<double> listing = timeRuns(5, [&] {
        listed = InstallerFinder::installers(found, folders, apps, mounted, std::chrono::system_clock::now())
                     .size();
    });
    // A file directly in Downloads is at depth 1, so depth 3 reaches files under at most two
    // folders. Of the levels 0 to 4 drawn above, 0, 1 and 2 are covered, about three files in
    // five. The time includes starting the process.
    const std::vector<double> find = timeRuns(5, [&] {
        ProcessRunner::run("/usr/bin/find", {(home / "Downloads").string(), "-maxdepth", "3", "-type", "f"},
                           ProcessRunner::Seconds(60));
    });
    // Has to wait for the last timed run, as all three measurements read this folder.
    fs::remove_all(home);
    std::printf("installers: files=%d apps=%zu candidates=%zu listed=%zu walk_ms=%.1f listing_ms=%.1f "
                "total_ms=%.1f find_ms=%.1f\n",
                count, apps.size(), candidates, listed, median(walk) * 1000, median(listing) * 1000,
                (median(walk) + median(listing)) * 1000, median(find) * 1000);
    return 0;
}

const BenchRegistration
    registration("installers", "installers [--count N]: the installer finder over N files", installersBench);

} // namespace
} // namespace dustmere::bench
