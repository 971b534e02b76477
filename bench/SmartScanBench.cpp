// Smart Scan over a home folder: the measuring run (every Quick Clean rule
// and every developer location marked for Smart Scan, at once on the shared
// measurement threads), its plan and what it holds back, beside `du -s` over
// the same folders; then what queuing 10,000 items costs the main thread.
#include "BenchSupport.h"
#include "DeveloperHome.h"
#include "HomeWriter.h"

#include "cleaners/SmartScanModel.h"
#include "collector/CleanupHistoryModel.h"
#include "collector/CollectorTrayModel.h"
#include "core/AppModel.h"
#include "core/Defaults.h"
#include "core/ExclusionStore.h"
#include "core/IgnoreStore.h"
#include "core/WorkerPools.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "cleaners/CleanupCatalog.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkEvaluator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The developer home (about a million files) with what a desktop user's
// caches folder and Trash hold besides: browser and thumbnail caches, model
// weights Smart Scan keeps, and a Trash it never measures.
void buildSmartScanHome(const fs::path& home) {
    if (fs::exists(home / ".dustmere-smartscan-done")) {
        return;
    }
    buildDeveloperHome(home);
    std::fprintf(stderr, "smartscan: adding the desktop caches in %s…\n", home.c_str());
    HomeWriter write(41);
    const fs::path cache = home / ".cache";
    write.hashed(cache / "mozilla/firefox/p0.default/cache2/entries", 256, 40);
    write.hashed(cache / "google-chrome/Default/Cache/Cache_Data", 128, 30);
    write.files(cache / "thumbnails/large", 3'000);
    write.files(cache / "thumbnails/normal", 3'000);
    write.files(cache / "mesa_shader_cache/index", 400);
    write.files(cache / "org.gnome.TextEditor", 50);
    write.hashed(cache / "huggingface/hub/models--bert/blobs", 4, 5);
    write.hashed(home / ".local/share/Trash/files/old-project/src", 30, 50);
    std::ofstream(home / ".dustmere-smartscan-done") << write.written() << " files\n";
}

// The folders a run walks, as du is given them: each rule's folder and each
// present developer location, links and the Trash left out as the run leaves them.
std::vector<std::string> measuredFolders(const PlatformLocations& locations) {
    std::vector<std::string> folders;
    for (const CleanupRule& rule : CleanupCatalog::rules()) {
        std::error_code error;
        const std::string folder = rule.location(locations);
        if (rule.trashesContents() && rule.id != "trash" && !fs::is_symlink(folder, error) &&
            fs::is_directory(folder, error)) {
            folders.push_back(folder);
        }
    }
    std::vector<DeveloperJunkLocation> rows;
    for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
        if (row.smartScan) {
            rows.push_back(row);
        }
    }
    for (const DeveloperJunkSection& section : DeveloperJunkEvaluator(locations).evaluate(rows)) {
        if (section.exists && !section.isLink && section.location) {
            folders.push_back(*section.location);
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::string slug(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

void printPlan(const app::SmartScanModel::Measured& measured) {
    const auto [mayGo, held] = CacheOwnership::heldBack(
        measured.plan, measured.running, CacheExceptions::shared(),
        [&](const std::string& id) { return measured.running.nameOf(id); });
    for (const SmartScanCandidate& item : mayGo.items) {
        std::printf("item: %s %s %lld %s\n", slug(item.category).c_str(), std::string(toString(item.level)).c_str(),
                    static_cast<long long>(item.size), item.url.c_str());
    }
    for (const CacheOwnership::HeldBack& item : held) {
        std::printf("item: %s held %lld %s\n", slug(item.candidate.category).c_str(),
                    static_cast<long long>(item.candidate.size), item.candidate.url.c_str());
    }
}

// What the main thread spends on a run of the real model whose user caches
// hold `count` folders, from the press to the first read of the rows in sight
// of the sheet and of the Collector's tray:
// its busy time in all, and the longest it was busy at once (the frames it
// could not draw).
constexpr int rowsInSight = 20;

struct QueueCost {
    int queued = 0;
    double mainMs = 0;
    double longestMs = 0;
    double sheetMs = 0;
};

QueueCost queueCost(const fs::path& home, int count) {
    const fs::path caches = home / ".cache";
    if (!fs::exists(caches / fmt::format("app-{:05}", count - 1))) {
        HomeWriter write(5);
        for (int i = 0; i < count; ++i) {
            write.files(caches / fmt::format("app-{:05}", i), 1);
        }
    }
    QTemporaryDir settings;
    const app::Defaults defaults = app::Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    app::ExclusionStore exclusions{std::nullopt};
    app::ScanHistoryModel history{std::nullopt};
    app::CleanupHistoryModel cleanup{std::nullopt};
    app::IgnoreStore ignores(std::nullopt);
    app::AppModelServices services = app::AppModelServices::system();
    services.home = home.string();
    services.defaults = defaults;
    services.exclusions = &exclusions;
    services.cleanupHistory = &cleanup;
    app::AppModel model(&history, std::move(services));
    app::SmartScanModel::Services smartServices{.locations = PlatformLocations::forHome(home.string()),
                                                .runningApps = app::RunningAppsService::system()};
    smartServices.ignores = &ignores;
    app::SmartScanModel smart(std::move(smartServices));
    smart.setAppModel(&model);
    app::CollectorTrayModel tray;
    tray.setApp(&model);
    tray.setSmart(&smart);

    // Each turn handles only what is pending, so its time is work, not waiting.
    QueueCost cost;
    smart.start();
    while (smart.isMeasuring()) {
        const Clock::time_point start = Clock::now();
        QCoreApplication::processEvents();
        const double turn = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cost.mainMs += turn;
        cost.longestMs = std::max(cost.longestMs, turn);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // What the sheet and the Collector's tray read as they show: their
    // counts and texts, and the rows in sight.
    const Clock::time_point sheetStart = Clock::now();
    for (app::CollectorRows* rows : {smart.rows(), tray.entries()}) {
        for (int row = 0; row < std::min(rows->rowCount(), rowsInSight); ++row) {
            (void)rows->data(rows->index(row), Qt::UserRole);
        }
    }
    (void)smart.categories();
    (void)smart.queuedText();
    (void)smart.moveLabel();
    (void)smart.holdBackSummary();
    (void)tray.totalText();
    cost.sheetMs = std::chrono::duration<double, std::milli>(Clock::now() - sheetStart).count();
    cost.mainMs += cost.sheetMs;
    cost.queued = smart.queuedCount();
    smart.undo();
    return cost;
}

// The measuring run beside du, and the plan it gives.
void measureBeside(const BenchHome& benchFolder, int repeat) {
    const std::string& home = benchFolder.path;
    app::SmartScanModel::Services services{
        .locations = PlatformLocations(UserFolders::forHome(home, benchFolder.environment)),
        .runningApps = app::RunningAppsService::system(),
    };
    const IgnoreList ignores;
    const std::vector<std::string> folders = measuredFolders(services.locations);
    // Warm the caches for both.
    app::SmartScanModel::Measured measured = app::SmartScanModel::measure(services, ignores, {});
    runDuTotal(folders);
    const BesideDu timing = timeBesideDu(repeat, folders, [&] { measured = app::SmartScanModel::measure(services, ignores, {}); });
    printPlan(measured);
    const double seconds = timing.seconds;
    const double du = timing.duSeconds;
    std::printf("smartscan: home=%s folders=%zu items=%zu plan_bytes=%lld seconds=%.3f du_seconds=%.3f ratio=%.2f "
                "du_bytes=%lld goal_ratio=1.3\n",
                home.c_str(), folders.size(), measured.plan.items.size(),
                static_cast<long long>(measured.plan.totalBytes()), seconds, du, du > 0 ? seconds / du : 0.0,
                static_cast<long long>(timing.duTotal));
    std::fflush(nullptr);
}

void queueBench(int repeat) {
    QTemporaryDir queueHome;
    std::vector<QueueCost> costs;
    for (int run = 0; run < repeat; ++run) {
        costs.push_back(queueCost(queueHome.path().toStdString(), 10'000));
    }
    std::sort(costs.begin(), costs.end(), [](const QueueCost& a, const QueueCost& b) { return a.mainMs < b.mainMs; });
    const QueueCost& middle = costs[costs.size() / 2];
    std::printf("queue: items=%d main_thread_ms=%.1f longest_turn_ms=%.1f sheet_rows_ms=%.1f goal_ms=16\n",
                middle.queued, middle.mainMs, middle.longestMs, middle.sheetMs);
    std::fflush(nullptr);
}

int smartScanBench(BenchArguments args) {
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    ByteSize::setLocale(FormatLocale::named("en_US"));
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    // Queuing makes a home of its own: the large one is built only to be measured.
    const std::string_view only = option(args, "--only").value_or("");
    if (only != "queue") {
        measureBeside(benchHome(args, "dustmere-smartscan-home",
                                [](const std::string& folder) { buildSmartScanHome(folder); }),
                      repeat);
    }
    if (only != "measure") {
        queueBench(repeat);
    }
    app::WorkerPools::waitForIdle(std::chrono::seconds(10));
    return 0;
}

const BenchRegistration registration("smartscan", "smartscan [HOME] [--fixture DIR] [--repeat K] [--only measure|queue]", smartScanBench);

} // namespace
} // namespace dustmere::bench
