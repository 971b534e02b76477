// The developer junk evaluation over a home folder beside du over the same
// folders, and the folder walker alone beside du on one large folder.
#include "BenchSupport.h"
#include "DeveloperHome.h"
#include "HomeWriter.h"

#include "devjunk/DeveloperJunkEvaluator.h"
#include "scan/FolderSizeWalker.h"
#include "scan/MeasurementPool.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace dustmere::bench {

namespace fs = std::filesystem;

// The marker file is written last, so finding it means an earlier call got to its end. It says
// nothing about which layout was written: after changing the counts or paths below, remove the old
// folder or the change has no effect.
void buildDeveloperHome(const fs::path& home) {
    if (fs::exists(home / ".dustmere-bench-done")) {
        return;
    }
    std::fprintf(stderr, "devjunk: building the synthetic home in %s…\n", home.c_str());
    HomeWriter write(33);
    // Each project asks for 3 + 20 + 60 × 42 + 6 × 20 + 300 = 2,963 files, so the 300 projects
    // make up 888,900 of the total. The numbers here decide how long the build takes far more than
    // the caches below do.
    for (int p = 0; p < 300; ++p) {
        const fs::path project = home / "code" / fmt::format("project-{}", p);
        write.files(project, 3, "package.json-");
        write.files(project / "src", 20);
        for (int d = 0; d < 60; ++d) {
            const fs::path package = project / "node_modules" / fmt::format("dep-{}", d);
            write.files(package / "lib", 42);
            // True for d = 0, 10, 20, 30, 40 and 50, giving six packages in each project a nested
            // node_modules.
            if (d % 10 == 0) {
                write.files(package / "node_modules/nested/lib", 20);
            }
        }
        // Every third project gets a target folder and the other 200 get build/out, so both kinds
        // of build output occur.
        write.files(project / (p % 3 == 0 ? "target/debug/deps" : "build/out"), 300);
    }
    const fs::path cache = home / ".cache";
    const fs::path data = home / ".local/share";
    write.hashed(cache / "pip/http", 400, 10);
    write.hashed(cache / "pip/wheels", 100, 5);
    write.hashed(cache / "yarn/v6", 600, 15);
    write.hashed(cache / "go-build", 256, 40);
    write.hashed(cache / "deno/deps", 100, 20);
    write.files(cache / "node-gyp/18.17.0/include/node", 400);
    write.files(cache / "electron/downloads", 12);
    write.hashed(cache / "ms-playwright/chromium-1091/chrome-linux", 50, 60);
    write.hashed(home / ".npm/_cacache/content-v2/sha512", 1500, 10);
    write.hashed(home / ".npm/_cacache/index-v5", 256, 12);
    write.hashed(home / ".npm/_npx", 40, 50);
    write.hashed(data / "pnpm/store/v3/files", 256, 40);
    write.hashed(home / ".gradle/caches/modules-2/files-2.1", 300, 15);
    write.files(home / ".gradle/wrapper/dists/gradle-8.5-bin/lib", 300);
    write.files(home / ".cargo/registry/cache/index.crates.io-6f17d22bba15001f", 2000, "crate-");
    write.hashed(home / ".cargo/git/checkouts", 30, 100);
    write.hashed(home / "go/pkg/mod/github.com", 500, 30);
    write.hashed(home / ".m2/repository/org", 300, 12);
    for (const char* toolchain : {"stable-x86_64-unknown-linux-gnu", "nightly-x86_64-unknown-linux-gnu"}) {
        write.hashed(home / ".rustup/toolchains" / toolchain / "lib/rustlib", 40, 60);
    }
    write.files(home / ".rustup", 0);
    std::ofstream(home / ".rustup/settings.toml") << "version = \"12\"\ndefault_toolchain = \"stable\"\n";
    for (const char* version : {"v18.17.0", "v20.11.0", "v21.6.1"}) {
        write.hashed(home / ".nvm/versions/node" / version / "lib/node_modules/npm", 40, 50);
    }
    // Asks for no files; it is the folder that matters, since ofstream does not create missing
    // parent folders and the alias is written there next. The zero counts for the fnm aliases and
    // the Docker data folder serve the same need.
    write.files(home / ".nvm/alias", 0);
    std::ofstream(home / ".nvm/alias/default") << "20\n";
    for (const char* version : {"3.11.7", "3.12.1"}) {
        write.hashed(home / ".pyenv/versions" / version / "lib", 80, 50);
    }
    // Names one of the two versions written above, so the home has one selected version and one
    // that is not.
    std::ofstream(home / ".pyenv/version") << "3.12.1\n";
    write.hashed(data / "fnm/node-versions/v20.11.0/installation/lib", 40, 50);
    write.files(data / "fnm/aliases", 0);
    // A relative link target is resolved from the folder that holds the link, so ".." leads from
    // aliases to fnm, and the link ends at the installation folder written above.
    fs::create_symlink("../node-versions/v20.11.0/installation", data / "fnm/aliases/default");
    write.files(home / ".android/avd/Pixel_7.avd", 30);
    write.files(home / "Android/Sdk/system-images/android-34/google_apis/x86_64", 200);
    write.files(home / ".docker/desktop/vms/0/data", 0);
    {
        const fs::path disk = home / ".docker/desktop/vms/0/data/Docker.raw";
        // The temporary stream is closed at the end of this statement, so the 1 MiB is in the file
        // before it is resized.
        std::ofstream(disk) << std::string(1 << 20, 'd');
        // The length becomes 68,719,476,736 bytes while only the first 1 MiB was written, which
        // tells allocated size apart from apparent size. The cast comes before the shift because
        // 64 << 30 does not fit in a 32-bit int.
        fs::resize_file(disk, int64_t(64) << 30); // sparse: du counts what is written
    }
    write.hashed(home / ".colima/_lima/colima", 4, 10);
    std::ofstream(home / ".dustmere-bench-done") << write.written() << " files\n";
    std::fprintf(stderr, "devjunk: %lld files written\n", static_cast<long long>(write.written()));
}

namespace {

// Reads the kernel's own count for this process, so threads started by libraries are included.
// "Threads:" is 8 characters long, and atoi skips the blank space after it. Gives 0 if the line
// cannot be read.
int threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:")) {
            return std::atoi(line.c_str() + 8);
        }
    }
    return 0;
}

} // namespace

// Samples the thread count from a second thread about every 2 ms while body runs on the calling
// thread. The result is therefore a lower bound: threads that come and go between two samples are
// missed. The body must not throw, because the sampler is stopped and joined only after it
// returns.
int peakThreadsDuring(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::atomic<int> peak{0};
    std::thread sampler([&] {
        while (!done.load()) {
            // Takes off the sampler itself. Only this thread writes peak, so a separate load and
            // store lose no update. A failed read gives -1 here, which max discards.
            peak = std::max(peak.load(), threadCount() - 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    body();
    done = true;
    sampler.join();
    return peak.load();
}

namespace {

// Evaluates once untimed to learn which rows exist, then times the evaluator and du in turn, lists
// the items of the last evaluation, and finally times the walker alone on one large folder.
int devJunkBench(BenchArguments args) {
    // At least one run is made even for 0 or a negative number, so the medians below have a value.
    // Text that is not a number makes stoi throw.
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    const BenchHome benchFolder = benchHome(args, "dustmere-devjunk-home",
                                            [](const std::string& folder) { buildDeveloperHome(folder); });
    const std::string& home = benchFolder.path;
    const UserFolders::Environment& environment = benchFolder.environment;
    const PlatformLocations locations(UserFolders::forHome(home, environment));
    MeasurementPool pool(option(args, "--threads") ? std::stoi(std::string(*option(args, "--threads")))
                                                   : MeasurementPool::defaultWidth());
    const DeveloperJunkEvaluator evaluator(locations, &pool);
    const std::vector<DeveloperJunkLocation>& rows = DeveloperJunkCatalog::locations();

    // Warm the cache, and learn which rows are present for du.
    std::vector<DeveloperJunkSection> sections = evaluator.evaluate(rows);
    std::vector<std::string> present;
    int64_t walked = 0; // the present rows measured whole: what du should say of them
    for (const DeveloperJunkSection& section : sections) {
        // Links are left out because du, as called here, counts a link named on its command line
        // as the link itself and not the folder behind it.
        if (section.exists && !section.isLink) {
            present.push_back(*section.location);
            walked += FolderSizeWalker(FolderSizeWalker::Options(), &pool).measure(*section.location).bytes;
        }
    }
    // The result is dropped: this run only lets du meet its folders once before the timed runs, as
    // the evaluator already has.
    runDuTotal(present);

    std::vector<double> ours;
    std::vector<double> theirs;
    int peakThreads = 0;
    int64_t duTotal = 0;
    // The two alternate within each pass, so a change in the machine's load falls on both and not
    // on one side of the ratio.
    for (int run = 0; run < repeat; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // The seconds also cover starting and joining the sampler, whose last sleep can add about
        // 2 ms. That matters only when the evaluation itself is very short.
        peakThreads = std::max(peakThreads, peakThreadsDuring([&] { sections = evaluator.evaluate(rows); }));
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto [seconds, total] = runDuTotal(present);
        theirs.push_back(seconds);
        duTotal = total;
    }

    int64_t items = 0;
    int64_t itemBytes = 0;
    for (const DeveloperJunkSection& section : sections) {
        itemBytes += section.totalSize();
        for (const DeveloperJunkItem& item : section.items) {
            std::printf("item: %s %s %lld %s\n", section.id.c_str(), std::string(toString(item.level)).c_str(),
                        static_cast<long long>(item.size), item.url.c_str());
            ++items;
        }
    }
    const double evaluation = median(ours);
    const double du = median(theirs);
    // Compare du_bytes with bytes, not with item_bytes, which adds up the section totals. The
    // walked sum comes from a separate walk per row, so a 4,096-byte file linked from two rows
    // adds 8,192 there but 4,096 in du's single run. The closing note appears on any difference
    // between the two.
    std::printf("devjunk: home=%s rows=%zu present=%zu items=%lld seconds=%.3f du_seconds=%.3f ratio=%.2f "
                "peak_threads=%d pool_width=%d item_bytes=%lld bytes=%lld du_bytes=%lld%s\n",
                home.c_str(), rows.size(), present.size(), static_cast<long long>(items), evaluation, du,
                du > 0 ? evaluation / du : 0.0, peakThreads, pool.width(), static_cast<long long>(itemBytes),
                static_cast<long long>(walked), static_cast<long long>(duTotal),
                walked == duTotal ? "" : " (du counts a file linked from two rows once)");

    // The walker alone on the largest folder: the projects of the synthetic
    // home, or the home itself.
    const std::string large = fs::is_directory(home + "/code") ? home + "/code" : home;
    std::vector<double> walker;
    std::vector<double> duLarge;
    int64_t walkedLarge = 0;
    int64_t duWalked = 0;
    // Builds a new walker for each pass but shares the pool, so the cost of starting the pool's
    // threads is not charged to every run.
    for (int run = 0; run < repeat; ++run) {
        const auto start = std::chrono::steady_clock::now();
        walkedLarge = FolderSizeWalker(FolderSizeWalker::Options(), &pool).measure(large).bytes;
        walker.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto [seconds, total] = runDuTotal({large});
        duLarge.push_back(seconds);
        duWalked = total;
    }
    std::printf("walker: path=%s seconds=%.3f du_seconds=%.3f ratio=%.2f bytes=%lld du_bytes=%lld\n", large.c_str(),
                median(walker), median(duLarge), median(duLarge) > 0 ? median(walker) / median(duLarge) : 0.0,
                static_cast<long long>(walkedLarge), static_cast<long long>(duWalked));
    std::fflush(nullptr);
    return 0;
}

// Constructing this object adds the subcommand to the list before main runs; nothing else in the
// file refers to it.
const BenchRegistration registration("devjunk", "devjunk [HOME] [--fixture DIR] [--threads N] [--repeat K]",
                                     devJunkBench);

} // namespace
} // namespace dustmere::bench
