// Quick Clean over a home folder: every rule measured on the shared
// measurement threads and every extra finder run, each candidate listed,
// beside `du -s` over the same folders; then what the screen's sums cost
// with 10,000 cache items and 200 "Don't Suggest Again" rules.
#include "BenchSupport.h"

#include "cleaners/QuickCleanModel.h"
#include "core/IgnoreStore.h"
#include "core/WorkerPools.h"

#include "apps/AppInventory.h"
#include "apps/RunningApps.h"
#include "base/ByteSize.h"
#include "cleaners/BrokenPreferences.h"
#include "cleaners/CleanupCatalog.h"
#include "cleaners/CleanupEvaluator.h"
#include "cleaners/CrashReports.h"
#include "cleaners/DeletedUsers.h"
#include "cleaners/QuickCleanJudge.h"
#include "installers/InstallerFinder.h"
#include "scan/FolderSizeWalker.h"
#include "scan/MeasurementPool.h"
#include "sys/ProcessRunner.h"

#include <QCoreApplication>

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Files of a few kilobytes each, as cache entries are.
void cacheFiles(const fs::path& folder, int count, std::mt19937& random) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        // The name is drawn before the size, and the size is 0 to 8,999 bytes, so some files are
        // empty. Two equal names would share one file, which makes `count` an upper limit.
        std::ofstream(folder / fmt::format("{:08x}", random())) << std::string(random() % 9'000, 'c');
    }
}

// A home laid out the Linux way with the caches, Trash and downloads a
// desktop user has: about 60,000 files. Made once; later runs reuse it.
void buildHome(const fs::path& home) {
    // Relies on the marker being the last file written: a half-built home lacks it and is filled
    // again.
    if (fs::exists(home / ".dustmere-bench-done")) {
        return;
    }
    std::fprintf(stderr, "quickclean: building the home in %s…\n", home.c_str());
    // A fixed seed gives the same names and sizes on each build. One generator is passed through
    // all the calls, so adding or moving a folder changes the files of those after it.
    std::mt19937 random(7);
    const fs::path cache = home / ".cache";
    // 2 profiles of 16 folders with 700 files each, 22,400 in all.
    for (int profile = 0; profile < 2; ++profile) {
        for (int shard = 0; shard < 16; ++shard) {
            cacheFiles(cache / fmt::format("mozilla/firefox/p{}.default/cache2/entries/{:x}", profile, shard), 700,
                       random);
        }
    }
    // Folders 00 to 3f, each with 150 files for one cache and 120 for the other, 17,280 together.
    for (int shard = 0; shard < 64; ++shard) {
        cacheFiles(cache / fmt::format("pip/http-v2/{:02x}", shard), 150, random);
        cacheFiles(cache / fmt::format("google-chrome/Default/Cache/Cache_Data/{:02x}", shard), 120, random);
    }
    cacheFiles(cache / "thumbnails/large", 3'000, random);
    cacheFiles(cache / "thumbnails/normal", 3'000, random);
    cacheFiles(cache / "fontconfig", 40, random);
    cacheFiles(cache / "mesa_shader_cache/index", 400, random);
    cacheFiles(cache / "org.gnome.TextEditor", 50, random);
    cacheFiles(cache / "huggingface/hub/models--bert/blobs", 20, random);
    cacheFiles(cache / "yarn/v6", 2'000, random);
    cacheFiles(home / ".local/share/Trash/files/old-project/src", 1'500, random);
    cacheFiles(home / "Downloads/photos", 2'000, random);
    cacheFiles(home / "Downloads/papers", 500, random);
    // Only the names and the size resemble installers. The content is one repeated letter, so
    // these files can be recognised by name but not by what is in them.
    for (const char* installer : {"code_1.85.1_amd64.deb", "Obsidian-1.4.16.AppImage", "zoom_x86_64.rpm"}) {
        std::ofstream(home / "Downloads" / installer) << std::string(200'000, 'i');
    }
    std::ofstream(home / ".dustmere-bench-done") << "done\n";
}

// What one measurement of Quick Clean found.
struct Found {
    // Holds only the rules that could be evaluated, in catalog order.
    std::vector<CleanupCandidate> candidates;
    std::vector<InstallerFile> installers;
    std::vector<ExtraJunkItem> crashReports;
    std::vector<ExtraJunkItem> brokenPreferences;
    std::vector<ExtraJunkItem> deletedUsers;
};

Found measureAll(const PlatformLocations& locations, MeasurementPool& pool, const std::set<std::string>& running,
                 const std::vector<InstalledApp>& apps) {
    Found found;
    // Taken once and shared, so that rules and finders judge age against the same instant however
    // long the measuring takes.
    const auto now = std::chrono::system_clock::now();
    const std::vector<CleanupRule>& rules = CleanupCatalog::rules();
    // One slot for each rule, sized before any job starts. A job writes only its own slot, so the
    // threads need no lock and the vector never moves beneath them.
    std::vector<std::optional<CleanupCandidate>> measured(rules.size());
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < rules.size(); ++i) {
        // `i` is copied because the loop variable changes before the job runs. The rest is held by
        // reference to locals, so the jobs must all be finished before this function goes on.
        jobs.emplace_back([&, i] {
            // A rule that throws leaves its slot empty and is missing from the result, while the
            // others carry on.
            try {
                measured[i] = CleanupEvaluator(locations, CleanupEvaluator::DateSource::addedOrModified, now,
                                               CleanupEvaluator::walkerScan(&pool))
                                  .evaluate(rules[i]);
            } catch (const std::exception&) {
            }
        });
    }
    // The finders run beside the rules, as the screen's extras do.
    jobs.emplace_back([&] {
        // The finders share one job and run one after another, so they occupy a single thread and
        // write to `found` without a lock.
        const std::vector<std::string> candidates = InstallerFinder::candidateURLs(locations.folders());
        found.installers = InstallerFinder::installers(candidates, locations.folders(), apps, MountedDiskImages(), now);
        found.crashReports = CrashReports::forUser(locations).scan(now);
        found.brokenPreferences = BrokenPreferences::forUser(locations).scan(now, running);
        // This folder comes from the finder's own constant and not from `locations`, so choosing
        // another home does not redirect it.
        found.deletedUsers = DeletedUsers::scan(std::string(DeletedUsers::folder),
                                                [](const std::string& path) { return FolderSizeWalker().measure(path).bytes; });
    });
    pool.runAll(std::move(jobs));
    // Gathered by index after the jobs, so the order follows the catalog and not which thread
    // finished first.
    for (std::optional<CleanupCandidate>& candidate : measured) {
        if (candidate) {
            found.candidates.push_back(std::move(*candidate));
        }
    }
    return found;
}

void printItems(const Found& found, const QuickCleanJudge& judge) {
    for (const CleanupCandidate& candidate : found.candidates) {
        for (const CleanupItem& item : candidate.items) {
            // The rule is asked first: where it does not trash contents, each item is "show" and
            // the judge is not consulted. Otherwise the judge decides between "safe" and "held".
            const char* level = !candidate.rule.trashesContents()                       ? "show"
                                : judge.isCleanable(candidate.rule, item.url, {}) ? "safe"
                                                                                  : "held";
            std::printf("item: %s %s %lld %s\n", candidate.rule.id.c_str(), level, static_cast<long long>(item.size),
                        item.url.c_str());
        }
    }
    for (const InstallerFile& installer : found.installers) {
        std::printf("item: installers %s %lld %s\n", std::string(toString(installer.level)).c_str(),
                    static_cast<long long>(installer.size), installer.url.c_str());
    }
    auto extras = [](const char* id, const std::vector<ExtraJunkItem>& items) {
        for (const ExtraJunkItem& item : items) {
            // A blocked reason outranks the item's own level. The temporary string lives until the
            // end of the printf call, so its pointer is still valid there.
            std::printf("item: %s %s %lld %s\n", id,
                        item.blockedReason ? "held" : std::string(toString(item.level)).c_str(),
                        static_cast<long long>(item.size), item.url.c_str());
        }
    };
    extras("crashReports", found.crashReports);
    extras("brokenPreferences", found.brokenPreferences);
    extras("deletedUsers", found.deletedUsers);
}

// The screen's model with 10,000 cache items and 200 ignore rules: what a
// read of the sums costs (the sidebar reads them often), and what working
// them out again costs after one more "Don't Suggest Again".
void sumsCost() {
    // Plain locals suffice because the application is declared after them and so is destroyed
    // before them.
    int argc = 1;
    char name[] = "dustmere-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const fs::path home = "/home/bench-user";
    // The environment lookup answers nothing, so the machine's own variables cannot move the
    // folders away from this made-up home.
    const PlatformLocations locations(
        UserFolders::forHome(home.string(), [](const std::string&) { return std::optional<std::string>(); }));
    const std::string caches = locations.path("user-caches");
    app::IgnoreStore ignores(std::nullopt);
    IgnoreList list;
    // The ignored paths are numbered 0, 50, … 9950, the same numbers at which the evaluator below
    // names an item ignored-N. Each of the 200 rules therefore matches one of the 10,000 items;
    // changing the 50 in one place only would break that.
    for (int i = 0; i < 200; ++i) {
        list.add(IgnoreRule::forPath(fmt::format("{}/ignored-{}", caches, i * 50), IgnoreScope::quickClean));
    }
    ignores.setList(list);
    app::QuickCleanModel::Services services{locations, app::RunningAppsService{}};
    services.ignores = &ignores;
    // Replaces the disk with items made in memory, so the timings that follow depend on the
    // model's arithmetic and not on reading folders. Each rule reports an existing folder, but
    // only the user caches rule has items, of 4,096 to 14,095 bytes.
    services.evaluate = [](const CleanupRule& rule, const PlatformLocations& at, TimePoint, std::stop_token) {
        CleanupCandidate candidate{rule, rule.location(at), true, false, {}, 0};
        if (rule.id == QuickCleanJudge::userCachesID) {
            for (int i = 0; i < 10'000; ++i) {
                const std::string item = i % 50 == 0 ? fmt::format("ignored-{}", i) : fmt::format("com.example.app{}", i);
                candidate.items.push_back({candidate.location + "/" + item, 4'096 + i, std::nullopt, std::nullopt});
            }
        }
        return candidate;
    };
    app::QuickCleanModel model(std::move(services));
    model.load();
    // Runs the event loop until the measuring is over, so that the reads below are timed on a
    // settled model.
    while (model.isMeasuring()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    // Uses the result of each read, so that the loop is not dropped as work without effect.
    int64_t sink = 0;
    const Clock::time_point readStart = Clock::now();
    for (int i = 0; i < 1'000; ++i) {
        sink += model.reclaimableBytes() + model.selectedBytes();
    }
    // The first 1000 turns seconds into milliseconds and the second divides by the number of
    // passes: 0.002 s in all gives 0.002 ms a pass. One pass reads both sums.
    const double readMs = secondsSince(readStart) * 1000 / 1'000;
    std::vector<double> recompute;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        // Names app1 to app5, which are all in the list because none is a multiple of 50. Each
        // call therefore ignores an item not ignored before. The figure covers what the call does
        // before it returns.
        model.dontSuggestAgain(fmt::format("{}/com.example.app{}", caches, 1 + i));
        recompute.push_back(secondsSince(start) * 1000);
    }
    // Multiplying by zero uses `sink` without changing the printed sum.
    std::printf("sums: items=10000 ignore_rules=200 read_ms=%.6f recompute_ms=%.2f frame_ms=16 reclaimable=%lld\n",
                readMs, median(recompute), static_cast<long long>(model.reclaimableBytes() + 0 * sink));
    // Gives work still on the pools up to 10 seconds to finish before the model and the
    // application are destroyed.
    app::WorkerPools::waitForIdle(std::chrono::seconds(10));
}

int quickCleanBench(BenchArguments args) {
    // At least one timed round, even for a repeat of 0.
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    const BenchHome benchFolder = benchHome(args, "dustmere-quickclean-home",
                                            [](const std::string& folder) { buildHome(folder); });
    const std::string& home = benchFolder.path;
    ByteSize::setLocale(FormatLocale::named("en_US"));
    const PlatformLocations locations(UserFolders::forHome(home, benchFolder.environment));
    MeasurementPool pool(option(args, "--threads") ? std::stoi(std::string(*option(args, "--threads")))
                                                   : MeasurementPool::defaultWidth());
    // Running and installed applications are read once, before any timing, so their cost is not in
    // the printed seconds.
    const std::set<std::string> running = RunningApps().runningAppBundleIDs();
    const std::vector<InstalledApp> apps =
        AppInventory::installedApps(AppInventory::defaultRoots(locations.folders()), "en_US");

    // Warm the caches, and learn which folders du is to measure.
    Found found = measureAll(locations, pool, running, apps);
    std::vector<std::string> folders;
    for (const CleanupCandidate& candidate : found.candidates) {
        // Missing folders would make du report errors. A folder that is a link is left out because
        // du, by default, counts the link itself and not what it points to.
        if (candidate.exists && !candidate.isLink) {
            folders.push_back(candidate.location);
        }
    }
    // The crash folder belongs to a finder and not to a rule, so it has to be added by hand, and
    // only where it exists.
    if (const std::string crash = CrashReports::forUser(locations).folder; fs::is_directory(crash)) {
        folders.push_back(crash);
    }
    // An untimed run that warms the caches for du's side as well. Its result is dropped.
    runDuTotal(folders);

    // Each round overwrites `found`, so the items printed below are those of the last one.
    const BesideDu timing = timeBesideDu(repeat, folders, [&] { found = measureAll(locations, pool, running, apps); });
    const QuickCleanJudge judge{locations, running, CacheExceptions::shared(), false};
    printItems(found, judge);
    // Only the rules' items are added here. The finders' results appear in the extras count and
    // not in item_bytes.
    int64_t listed = 0;
    size_t items = 0;
    for (const CleanupCandidate& candidate : found.candidates) {
        listed += candidate.totalSize();
        items += candidate.items.size();
    }
    const double seconds = timing.seconds;
    const double du = timing.duSeconds;
    std::printf("quickclean: home=%s folders=%zu items=%zu extras=%zu seconds=%.3f du_seconds=%.3f ratio=%.2f "
                "pool_width=%d item_bytes=%lld du_bytes=%lld (du adds each folder's own blocks)\n",
                home.c_str(), folders.size(), items,
                found.installers.size() + found.crashReports.size() + found.brokenPreferences.size() +
                    found.deletedUsers.size(),
                seconds, du, du > 0 ? seconds / du : 0.0, pool.width(), static_cast<long long>(listed),
                static_cast<long long>(timing.duTotal));
    // Puts the home's figures out before the second part starts, so they are not lost if it fails.
    std::fflush(nullptr);
    sumsCost();
    std::fflush(nullptr);
    // Ends the process at once with status 0, so the function never returns. Neither static
    // destructors nor the usual flush of buffers run, which is why the flush just before is
    // needed.
    std::_Exit(0);
}

// The bench is reachable only through this object, as its function is local to the file.
const BenchRegistration registration("quickclean", "quickclean [HOME] [--fixture DIR] [--threads N] [--repeat K]",
                                     quickCleanBench);

} // namespace
} // namespace dustmere::bench
