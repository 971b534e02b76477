// A whole Developer Junk load through the model, as the screen starts it,
// over the synthetic developer home: without a scan tree (the disk walk finds
// the projects) and with one that covers the home, beside du -s over what
// the load measured, with the most threads the process had and how long the
// main thread was busy.
#include "BenchSupport.h"
#include "DeveloperHome.h"

#include "core/IgnoreStore.h"
#include "devjunk/DeveloperJunkModel.h"

#include "scan/DiskScanner.h"
#include "scan/ScanProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace dustmere::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double threadCPUSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct LoadRun {
    double seconds = 0;
    // The longest gap between two turns of the event loop: the main thread's
    // longest task, or the time it waited for a processor on a busy machine.
    double longestMainThreadTask = 0;
    // All the processor time the main thread spent: no task of it can be longer.
    double mainThreadCPU = 0;
    int peakThreads = 0;
    bool finished = false;
};

// One load, the event loop turning as the program's does; a 1 ms timer notes
// the longest gap between two turns while the load runs.
LoadRun timeLoad(app::DeveloperJunkModel& model, FileNode::Ptr tree, bool ticking = true) {
    LoadRun run;
    Clock::time_point lastTurn = Clock::now();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        run.longestMainThreadTask = std::max(run.longestMainThreadTask, secondsBetween(lastTurn, now) - 0.001);
        lastTurn = now;
    });
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCPUSeconds();
    run.peakThreads = peakThreadsDuring([&] {
        if (ticking) {
            tick.start(1);
        }
        lastTurn = Clock::now();
        model.load(std::move(tree));
        QElapsedTimer limit;
        limit.start();
        while (model.loading() && limit.elapsed() < 600'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        tick.stop();
    });
    run.mainThreadCPU = threadCPUSeconds() - cpuStart;
    run.seconds = secondsBetween(start, Clock::now());
    run.finished = !model.loading();
    return run;
}

// What the load measured: the catalog locations that are there, and the
// items of the sections that have no location (projects, worktrees, models).
std::vector<std::string> measuredPaths(const app::DeveloperJunkModel& model) {
    std::vector<std::string> paths;
    for (const DeveloperJunkSection& section : model.sections()) {
        if (section.location && section.exists && !section.isLink) {
            paths.push_back(*section.location);
            continue;
        }
        for (const DeveloperJunkItem& item : section.items) {
            if (!item.reportOnly) {
                paths.push_back(item.url);
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths.empty() ? std::vector<std::string>{model.home()} : paths;
}

int devJunkLoadBench(BenchArguments args) {
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 3, 1);
    const BenchHome benchFolder = benchHome(args, "dustmere-devjunk-home",
                                            [](const std::string& folder) { buildDeveloperHome(folder); });
    const std::string& home = benchFolder.path;
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    app::IgnoreStore ignores(std::nullopt);
    app::DeveloperJunkModel::Services services{PlatformLocations(UserFolders::forHome(home, benchFolder.environment))};
    services.runningBundleIDs = [] { return std::set<std::string>(); };
    services.hasDeveloperDirectory = [] { return false; };
    services.ignores = &ignores;
    app::DeveloperJunkModel model(services);

    ScanProgress progress;
    const ScanResult scanned = DiskScanner(ScanOptions()).scan(home, progress);
    runDuTotal({home}); // warm the cache for both
    const char* const ownCPUs = "longest_main_thread_ms counts waiting for a processor too; main_thread_cpu_ms "
                                "is all the main thread's work during the load, main_thread_work_ms the same without the timer";
    std::printf("devjunk-load: %s\n", ownCPUs);

    for (const bool withTree : {false, true}) {
        std::vector<double> seconds;
        std::vector<double> duSeconds;
        double longestTask = 0;
        double mainThreadCPU = 0;
        int peakThreads = 0;
        int64_t duBytes = 0;
        bool finished = true;
        for (int run = 0; run < repeat; ++run) {
            const LoadRun load = timeLoad(model, withTree ? scanned.root : nullptr);
            seconds.push_back(load.seconds);
            longestTask = std::max(longestTask, load.longestMainThreadTask);
            mainThreadCPU = std::max(mainThreadCPU, load.mainThreadCPU);
            peakThreads = std::max(peakThreads, load.peakThreads);
            finished = finished && load.finished;
            const auto [duTime, total] = runDuTotal(measuredPaths(model));
            duSeconds.push_back(duTime);
            duBytes = total;
        }
        size_t items = 0;
        for (const DeveloperJunkSection& section : model.sections()) {
            items += section.items.size();
        }
        // Without the timer's own wake-ups: the main thread's work alone.
        const double ownWork = timeLoad(model, withTree ? scanned.root : nullptr, false).mainThreadCPU;
        const double ours = median(seconds);
        const double du = median(duSeconds);
        std::printf("devjunk-load: tree=%s sections=%zu items=%zu seconds=%.3f du_seconds=%.3f ratio=%.2f "
                    "peak_threads=%d longest_main_thread_ms=%.1f main_thread_cpu_ms=%.1f main_thread_work_ms=%.1f total_bytes=%lld du_bytes=%lld%s\n",
                    withTree ? "covering" : "none", model.sections().size(), items, ours, du,
                    du > 0 ? ours / du : 0.0, peakThreads, longestTask * 1000, mainThreadCPU * 1000, ownWork * 1000,
                    static_cast<long long>(model.totalSize()), static_cast<long long>(duBytes),
                    finished ? "" : " (a load did not finish)");
    }
    std::fflush(nullptr);
    return 0;
}

const BenchRegistration registration("devjunk-load", "devjunk-load [HOME] [--fixture DIR] [--repeat K]",
                                     devJunkLoadBench);

} // namespace
} // namespace dustmere::bench
