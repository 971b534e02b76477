// The live view of a running scan: rebuilding the partial tree from the live
// sizes, the main thread's share of each 100 ms progress tick, and a whole
// scan through the application model beside the engine alone.
#include "BenchSupport.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/ScanProgressModel.h"
#include "core/ScanProgressPump.h"
#include "core/WorkerPools.h"
#include "history/ScanHistoryModel.h"

#include "history/ScanSummary.h"
#include "map/MapScene.h"
#include "scan/DiskScanner.h"
#include "scan/LiveScanTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <thread>

namespace dustmere::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Live keys as a scan of a large disk makes them: one or two components
// below the root, about a hundred second-level folders per first-level one.
std::map<std::string, int64_t, std::less<>> liveSizes(int64_t paths) {
    std::map<std::string, int64_t, std::less<>> sizes;
    const int64_t topLevel = std::max<int64_t>(paths / 100, 1);
    for (int64_t i = 0; i < paths; ++i) {
        const int64_t top = i % topLevel;
        const int64_t sub = i / topLevel;
        // Sizes spread as on a real disk, so that few of them tie.
        const uint64_t spreadSize = (static_cast<uint64_t>(i) * 2654435761u) % 1'000'003u;
        sizes.emplace("folder " + std::to_string(top) + "/item " + std::to_string(sub),
                      4096 * (1 + static_cast<int64_t>(spreadSize)));
    }
    return sizes;
}

void fill(ScanProgress& progress, const std::map<std::string, int64_t, std::less<>>& sizes) {
    for (const auto& [key, bytes] : sizes) {
        progress.addLiveBytes(key, bytes);
    }
}

struct Spread {
    double mean = 0;
    double max = 0;
};

Spread spread(const std::vector<double>& values) {
    if (values.empty()) {
        return {};
    }
    double sum = 0;
    for (double value : values) {
        sum += value;
    }
    return {sum / static_cast<double>(values.size()), *std::max_element(values.begin(), values.end())};
}

// A refresh as the pump's worker makes it while a scan runs: what changed
// since the last refresh taken into the table (`copy`), and the tree built
// from it (`build`). Between two refreshes the "scanner" adds bytes 25,000
// times, a quarter second of a fast scan, a tenth of them under keys not
// seen before (new folders spread over the first-level ones). `first` is a
// refresh that meets all the keys at once. The scene of each tree is laid
// out as the map does it on the main thread, whose share of a refresh it is.
void rebuildBench(int64_t paths, int repeat) {
    const auto sizes = liveSizes(paths);
    const int64_t additions = std::min<int64_t>(paths, 25'000);
    const int64_t newPerRefresh = additions / 10;
    // Every `stride`-th key is held back to turn up in the timed refreshes.
    const int64_t heldBack = std::min<int64_t>(newPerRefresh * repeat, paths / 2);
    const int64_t stride = std::max<int64_t>(paths / std::max<int64_t>(heldBack, 1), 1);
    std::vector<const std::string*> known;
    std::vector<const std::string*> later;
    ScanProgress progress;
    int64_t index = 0;
    for (const auto& [key, bytes] : sizes) {
        if (index++ % stride == 0 && static_cast<int64_t>(later.size()) < heldBack) {
            later.push_back(&key);
        } else {
            known.push_back(&key);
            progress.addLiveBytes(key, bytes);
        }
    }
    LiveScanTree::Table table;
    const double firstProcessor = processorMilliseconds();
    const auto first = Clock::now();
    table.apply(progress.takeLiveChanges());
    app::releaseInBackground(table.build("/data", std::nullopt));
    const double firstMs = millisecondsSince(first);
    const double firstWork = processorMilliseconds() - firstProcessor;

    std::vector<double> copies;
    std::vector<double> builds;
    std::vector<double> work;
    std::vector<double> scenes;
    size_t nextNew = 0;
    for (int run = 0; run < repeat; ++run) {
        for (int64_t i = 0; i < additions; ++i) {
            if (i % 10 == 0 && nextNew < later.size()) {
                known.push_back(later[nextNew++]);
                progress.addLiveBytes(*known.back(), 4096);
                continue;
            }
            const uint64_t spread = static_cast<uint64_t>(run * additions + i) * 2654435761u;
            progress.addLiveBytes(*known[spread % known.size()], 4096);
        }
        const double processorStart = processorMilliseconds();
        const auto start = Clock::now();
        table.apply(progress.takeLiveChanges());
        copies.push_back(millisecondsSince(start));
        const auto built = Clock::now();
        FileNode::Ptr tree = table.build("/data", std::nullopt);
        builds.push_back(millisecondsSince(built));
        work.push_back(processorMilliseconds() - processorStart);
        const auto laidOut = Clock::now();
        MapScene scene = MapScene::build({.folder = tree, .width = 1920, .height = 1080});
        scenes.push_back(millisecondsSince(laidOut));
        app::releaseInBackground(std::move(scene));
        app::releaseInBackground(std::move(tree)); // as the application lets go of the last tree
    }
    std::printf("live rebuild: paths=%lld additions=%lld copy_ms=%.2f build_ms=%.2f total_ms=%.2f "
                "processor_ms=%.2f scene_ms=%.2f first_ms=%.2f first_processor_ms=%.2f\n",
                static_cast<long long>(known.size()), static_cast<long long>(additions), median(copies),
                median(builds), median(copies) + median(builds), median(work), median(scenes), firstMs, firstWork);
}

// The pump's main-thread work while a scan keeps adding live sizes and the
// rebuilds copy them: each tick (its read of the progress goes to a worker)
// with the publication of the counters it brings back, and the hand-over of
// each rebuilt tree.
void tickBench(int64_t paths, double seconds) {
    auto progress = std::make_shared<ScanProgress>();
    const auto sizes = liveSizes(paths);
    fill(*progress, sizes);
    std::atomic<bool> scanning = true;
    std::thread scanner([&] {
        int64_t n = 0;
        while (scanning) {
            progress->addFolder(10, 40960, "/data/folder " + std::to_string(n % 50), "folder " + std::to_string(n % 50));
            ++n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::vector<double> ticks;
    std::vector<double> copies;
    std::vector<double> handOvers;
    FileNode::Ptr shown;
    app::ScanProgressModel counters;
    app::ScanProgressPump pump(progress, "/data", std::nullopt,
                               {.copySnapshot =
                                    [&](const ScanProgress::Snapshot& snapshot) {
                                        const auto start = Clock::now();
                                        counters.update(snapshot);
                                        copies.push_back(millisecondsSince(start));
                                    },
                                .showLiveTree =
                                    [&](FileNode::Ptr tree) {
                                        const auto start = Clock::now();
                                        app::releaseInBackground(std::exchange(shown, std::move(tree)));
                                        handOvers.push_back(millisecondsSince(start));
                                        return true;
                                    }});
    QTimer ticker;
    ticker.setInterval(app::ScanProgressPump::tickInterval);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto start = Clock::now();
        pump.tick();
        ticks.push_back(millisecondsSince(start));
    });
    // The pump's own timer is not started: this one times each tick.
    pump.start();
    pump.tick();
    ticker.start();
    QTimer::singleShot(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    pump.stop();
    scanning = false;
    scanner.join();
    const Spread tick = spread(ticks);
    const Spread copy = spread(copies);
    const Spread handOver = spread(handOvers);
    std::printf("live tick: paths=%lld ticks=%zu tick_mean_ms=%.3f tick_max_ms=%.3f counters=%zu counters_mean_ms=%.3f "
                "counters_max_ms=%.3f trees=%zu handover_mean_ms=%.3f handover_max_ms=%.3f\n",
                static_cast<long long>(paths), ticks.size(), tick.mean, tick.max, copies.size(), copy.mean, copy.max,
                handOvers.size(), handOver.mean, handOver.max);
    app::releaseInBackground(std::move(shown));
}

// A whole scan through the application model beside the engine's own.
void scanBench(const std::string& path, int repeat) {
    QTemporaryDir settings;
    app::ExclusionStore exclusions(std::nullopt);
    app::ScanHistoryModel history(std::nullopt); // nothing saved
    app::AppModelServices services = app::AppModelServices::system();
    services.defaults = app::Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    services.exclusions = &exclusions;
    // The scanner's own time inside the model's scan, to tell it from the rest.
    auto inside = std::make_shared<std::atomic<double>>(0.0);
    services.scan = [scan = services.scan, inside](const std::string& root, const ScanOptions& options,
                                                   ScanProgress& progress, std::stop_token stop) {
        const auto start = Clock::now();
        ScanResult result = scan(root, options, progress, stop);
        inside->store(millisecondsSince(start) / 1000);
        return result;
    };
    app::AppModel model(&history, services);
    const ScanOptions options = model.scanOptions(path);

    std::vector<double> engine;
    std::vector<double> engineOnWorker;
    std::vector<double> summaries;
    std::vector<double> throughModel;
    std::vector<double> scannerInModel;
    const auto scanAlone = [&] {
        ScanProgress progress;
        const auto start = Clock::now();
        ScanResult result = DiskScanner(options).scan(path, progress);
        const double seconds = millisecondsSince(start) / 1000;
        app::releaseInBackground(std::move(result));
        app::WorkerPools::waitForIdle(std::chrono::seconds(30));
        return seconds;
    };
    for (int run = 0; run < repeat; ++run) {
        engine.push_back(scanAlone());
        // The same on a thread of its own, as every scan of the model runs.
        std::thread worker([&] { engineOnWorker.push_back(scanAlone()); });
        worker.join();
        {
            // The part of the model's work that grows with the tree.
            ScanProgress progress;
            ScanResult result = DiskScanner(options).scan(path, progress);
            const auto start = Clock::now();
            ScanSummary::build(*result.root, std::nullopt, std::chrono::system_clock::now(),
                               ScanSummary::defaultMaxDepth, ScanSummary::defaultMinFolderSize,
                               ScanSummary::defaultMaxFolders, options.exclusions);
            summaries.push_back(millisecondsSince(start) / 1000);
            app::releaseInBackground(std::move(result));
        }
        app::WorkerPools::waitForIdle(std::chrono::seconds(30));
        const auto start = Clock::now();
        model.startScan(path, std::nullopt, true);
        QElapsedTimer guard;
        guard.start();
        while (model.phase() == app::AppModel::Phase::scanning && guard.elapsed() < 600'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        throughModel.push_back(millisecondsSince(start) / 1000);
        scannerInModel.push_back(inside->load());
        model.resetScan();
        app::WorkerPools::waitForIdle(std::chrono::seconds(30));
    }
    const double alone = median(engine);
    const double viaModel = median(throughModel);
    const double aloneOnWorker = median(engineOnWorker);
    std::printf("live scan: path=%s engine_s=%.3f engine_on_worker_s=%.3f summary_s=%.3f appmodel_s=%.3f "
                "scanner_in_appmodel_s=%.3f overhead_pct=%.1f overhead_vs_worker_pct=%.1f\n",
                path.c_str(), alone, aloneOnWorker, median(summaries), viaModel, median(scannerInModel),
                alone > 0 ? (viaModel / alone - 1) * 100 : 0.0,
                aloneOnWorker > 0 ? (viaModel / aloneOnWorker - 1) * 100 : 0.0);
}

int liveBench(BenchArguments args) {
    const std::vector<std::string_view> paths = positional(args, {"--repeat", "--seconds", "--only"});
    const std::string_view only = option(args, "--only").value_or("");
    if (paths.size() > 1 || (!only.empty() && only != "rebuild" && only != "tick" && only != "scan")) {
        std::fprintf(stderr, "usage: dustmere-bench live [PATH] [--repeat K] [--seconds S] [--only rebuild|tick|scan]\n");
        return 2;
    }
    const auto runs = [&](std::string_view part) { return only.empty() || only == part; };
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    const double seconds = option(args, "--seconds") ? std::stod(std::string(*option(args, "--seconds"))) : 3.0;
    int argc = 1;
    char name[] = "dustmere-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    try {
        for (int64_t count : {10'000, 100'000, 1'000'000}) {
            if (runs("rebuild")) {
                rebuildBench(count, repeat);
            }
        }
        for (int64_t count : {10'000, 100'000, 1'000'000}) {
            if (runs("tick")) {
                tickBench(count, seconds);
            }
        }
        if (runs("scan")) {
            scanBench(paths.empty() ? std::string("/usr") : std::string(paths.front()), repeat);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "live: %s\n", error.what());
        return 1;
    }
    app::WorkerPools::waitForIdle(std::chrono::seconds(30));
    return 0;
}

const BenchRegistration registration("live", "live [PATH] [--repeat K] [--seconds S] [--only rebuild|tick|scan]",
                                     liveBench);

} // namespace
} // namespace dustmere::bench
