// A scan as a person runs it: the program's real main window, the scan
// started as the start screen starts it, the live map drawn while it runs,
// beside the disk scanner alone on the same folder with the same options.
// In a temporary home with settings of its own: nothing of the user's is
// read or written.
#include "BenchSupport.h"
#include "MainThreadTrace.h"
#include "MainWindowLaunch.h"

#include "core/AppModel.h"
#include "core/WorkerPools.h"
#include "map/MapView.h"
#include "KorvelAppearance.h"
#include "shell/AppStartup.h"
#include "shell/DustmereApp.h"

#include "scan/DiskScanner.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>

#include <time.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(DustmerePlugin)
Q_IMPORT_QML_PLUGIN(KorvelUIPlugin)

namespace dustmere::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whether a map of a scanned folder is on screen: a visible finished map
// (not the live one of a running scan) with a scene of a folder.
bool showsFolderMap(const QQuickItem& item) {
    if (!item.isVisible()) {
        return false;
    }
    if (const auto* map = qobject_cast<const app::MapView*>(&item)) {
        return !map->property("live").toBool() && map->scene() && map->scene()->node;
    }
    const QList<QQuickItem*> children = item.childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) { return showsFolderMap(*child); });
}

// What each of this process's threads has taken so far, by the thread's
// name (the scanner's workers, the render thread, llvmpipe's): what the
// window takes from the scan.
struct ThreadUse {
    double cpuMs = 0;
    // Pages the thread met for the first time: each costs the system a
    // fault and a cleared page, several times more in a virtual machine.
    double freshPages = 0;
};
// A thread's processor time to the nanosecond, read from its own clock
// (the kernel's ticks, in /proc, count whole hundredths of a second: a
// frame's work, split over six threads, rounds to nothing or to 10 ms).
std::optional<double> threadCpuMs(pid_t thread) {
    // The clock of a thread of this process, by its id (the kernel's encoding of a per-thread scheduler clock).
    const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3) | 6);
    timespec time{};
    if (thread <= 0 || clock_gettime(clock, &time) != 0) {
        return std::nullopt;
    }
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

std::map<std::string, ThreadUse> threadUse() {
    std::map<std::string, ThreadUse> times;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::string name = stat.substr(open + 1, close - open - 1);
        if (task.path().filename() == std::to_string(getpid())) {
            name = "main";
        } else if (name.rfind("llvmpipe", 0) == 0) {
            name = "llvmpipe";
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0;
        double faults = 0;
        for (int i = 0; i < 13 && fields >> field; ++i) {
            if (i == 7) { // minflt
                faults = std::atof(field.c_str());
            } else if (i >= 11) { // utime, stime
                ticks += std::atof(field.c_str());
            }
        }
        times[name].cpuMs += threadCpuMs(std::atoi(task.path().filename().c_str())).value_or(ticks * tick);
        times[name].freshPages += faults;
    }
    return times;
}

int appScanBench(BenchArguments args) {
    app::configureMemory(); // as the application does first
    const std::vector<std::string_view> paths = positional(args, {"--repeat", "--trace", "--pictures"});
    const std::string path(paths.empty() ? std::string_view("/usr") : paths.front());
    const int repeat = std::max(option(args, "--repeat") ? std::atoi(std::string(*option(args, "--repeat")).c_str()) : 5, 1);
    // Each scan after the first starts from the start screen New Scan shows,
    // the earlier results kept, rather than from one with none.
    const bool newScan = std::find(args.begin(), args.end(), std::string_view("--new-scan")) != args.end();
    // Below zero: no trace.
    const double traceThreshold = option(args, "--trace") ? std::atof(std::string(*option(args, "--trace")).c_str()) : -1;

    QTemporaryDir home;
    moveHomeTo(home.path());
    static int argc = 1;
    static char name[] = "dustmere-bench";
    static char* argv[] = {name, nullptr};
    const std::optional<QString> pictures = option(args, "--pictures")
                                                ? std::optional<QString>(QString::fromUtf8(option(args, "--pictures")->data(),
                                                                                           qsizetype(option(args, "--pictures")->size())))
                                                : std::nullopt;
    MainThreadTrace trace(std::max(traceThreshold, 0.0));
    TracedApplication application(argc, argv, trace);

    const std::unique_ptr<LaunchedMainWindow> launched = launchMainWindow(home.path());
    if (!launched) {
        std::fprintf(stderr, "app-scan: the main window could not be made\n");
        return 1;
    }
    std::unique_ptr<QQmlApplicationEngine>& engine = launched->engine;
    std::unique_ptr<app::DustmereApp>& program = launched->program;
    QQuickWindow& window = *program->mainWindow();
    app::AppModel& model = program->model();
    trace.follow(window);

    // Frames the window draws, and the longest wait between two while a scan runs.
    int frames = 0;
    Clock::time_point lastFrame = Clock::now();
    double longestGap = 0;
    bool scanning = false;
    // The first map is the first frame that shows the results screen's map of
    // the scanned folder, not merely the first frame after the scan: a frame
    // synchronised with that map on screen, then swapped. Both steps are read
    // where the scene graph takes them, whichever thread that is; the frame
    // is counted when the main thread hears of it, as every frame here. The
    // first map's time is the swap's own, read on the thread that swapped:
    // the main thread, busy with the next frame, hears of it milliseconds
    // later (that moment is still given, as the first map "heard").
    std::atomic<bool> awaitingMap = false;
    std::atomic<bool> mapSynced = false;
    std::atomic<bool> mapShown = false;
    Clock::time_point mapSwapped;
    // Which scan a swap belongs to: a frame of a scan's map swapped before
    // the next scan starts, but heard of after, is no map of that scan.
    std::atomic<int> scanNumber = 0;
    const auto awaitNextMap = [&] {
        awaitingMap = mapSynced = mapShown = false;
        ++scanNumber; // after: a swap that reads the new number reads the flags as cleared
    };
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&] {
            // The main thread waits while a frame is synchronised: its items hold still.
            if (awaitingMap && !mapSynced && showsFolderMap(*window.contentItem())) {
                mapSynced = true;
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const auto swapped = Clock::now();
            const int scan = scanNumber.load();
            const bool withMap = mapSynced.load();
            QMetaObject::invokeMethod(&window, [&, swapped, scan, withMap] {
                if (scanning) {
                    ++frames;
                    longestGap = std::max(longestGap, secondsSince(lastFrame));
                }
                lastFrame = Clock::now();
                if (!mapShown && withMap && scan == scanNumber) {
                    mapShown = true;
                    mapSwapped = swapped;
                }
            });
        },
        Qt::DirectConnection);
    QObject::connect(&model, &app::AppModel::phaseChanged, &model, [&] {
        const bool results = model.phase() == app::AppModel::Phase::results;
        awaitingMap = awaitingMap || results;
        trace.mark(results ? "results" : "phase changed");
    });
    QObject::connect(&model, &app::AppModel::liveVersionChanged, &model, [&] { trace.mark("live tree"); });
    // The steps of a scan's end, up to the results shown (each marked once
    // the window has followed the change).
    QObject::connect(&model, &app::AppModel::resultChanged, &model, [&] { trace.mark("result set"); });
    QObject::connect(&model, &app::AppModel::currentChanged, &model, [&] { trace.mark("folder shown set"); });
    QObject::connect(&model, &app::AppModel::treeVersionChanged, &model, [&] { trace.mark("tree version"); });
    QObject::connect(&model, &app::AppModel::resultsAboutToShow, &model, [&] { trace.mark("results about to show"); });
    // Runs the event loop, as the program does, until `until` holds; the
    // wake-up timer only makes sure the condition is looked at.
    QTimer wakeUp;
    wakeUp.setObjectName(QStringLiteral("app-scan wake-up")); // told apart from the program's timers in a trace
    wakeUp.start(20);
    const auto spin = [&](const std::function<bool()>& until, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!until() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    spin([&] { return window.isExposed() && frames >= 0 && secondsSince(lastFrame) > 0.3; }, 5'000);

    const ScanOptions options = model.scanOptions(path);
    std::vector<double> engineAlone, scannedIn, toResults, toFirstMap, toFirstMapHeard, gaps, frameCounts;
    // What the program adds to its own scanner's time, before it and after
    // it, in milliseconds: the window's share, free of the scan's own noise.
    std::vector<double> added;
    std::map<std::string, std::vector<double>> scanCpu, scanPages; // by thread, start to first map
    // Every thread's processor time together: the scanner alone, and the
    // program from the scan's start to its first map.
    std::vector<double> engineCpu, appCpu;
    const auto totalCpu = [] {
        double total = 0;
        for (const auto& [thread, use] : threadUse()) {
            total += use.cpuMs;
        }
        return total;
    };
    for (int run = 0; run < repeat; ++run) {
        {
            const double cpuBefore = totalCpu();
            // As the model runs it: on a thread of its own.
            std::thread worker([&] {
                ScanProgress progress;
                const auto start = Clock::now();
                ScanResult result = DiskScanner(options).scan(path, progress);
                engineAlone.push_back(secondsSince(start));
            });
            worker.join();
            engineCpu.push_back(totalCpu() - cpuBefore);
            app::WorkerPools::waitForIdle(std::chrono::seconds(30));
        }
        frames = 0;
        longestGap = 0;
        scanning = true;
        lastFrame = Clock::now();
        const bool traced = traceThreshold >= 0 && run == repeat - 1;
        if (traced) {
            trace.start();
        }
        const std::map<std::string, ThreadUse> useBefore = threadUse();
        const auto start = Clock::now();
        model.startScan(path, std::nullopt, true);
        trace.mark("scan started");
        spin([&] { return model.phase() != app::AppModel::Phase::scanning; }, 600'000);
        toResults.push_back(secondsSince(start));
        spin([&] { return mapShown.load(); }, 10'000);
        toFirstMapHeard.push_back(secondsSince(start));
        toFirstMap.push_back(mapShown ? std::chrono::duration<double>(mapSwapped - start).count()
                                      : toFirstMapHeard.back());
        double cpuAfter = 0, cpuBefore = 0;
        for (const auto& [thread, use] : useBefore) {
            cpuBefore += use.cpuMs;
        }
        for (const auto& [thread, use] : threadUse()) {
            cpuAfter += use.cpuMs;
            const auto before = useBefore.find(thread);
            const ThreadUse earlier = before == useBefore.end() ? ThreadUse{} : before->second;
            scanCpu[thread].push_back(use.cpuMs - earlier.cpuMs);
            scanPages[thread].push_back(use.freshPages - earlier.freshPages);
        }
        appCpu.push_back(cpuAfter - cpuBefore);
        const Clock::time_point firstMap = start + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(toFirstMap.back()));
        awaitNextMap();
        trace.markAt(firstMap, "first map (swapped)");
        trace.mark("first map heard");
        scanning = false;
        scannedIn.push_back(model.result() ? model.result()->duration : 0);
        added.push_back((toFirstMap.back() - scannedIn.back()) * 1000);
        if (traced) {
            trace.markAt(start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(scannedIn.back())),
                         "the scanner's end (its own time from the start)");
            // A little after it: what follows the first map (the comparison with the last scan).
            spin([] { return false; }, 300);
            trace.stop();
            std::printf("trace of the last run (ms from the start; events of %.1f ms and more; the scanner "
                        "itself took %.1f ms):\n",
                        traceThreshold, scannedIn.back() * 1000);
            trace.print(stdout);
        }
        gaps.push_back(longestGap * 1000);
        frameCounts.push_back(frames);
        if (newScan) {
            model.newScan();
        } else {
            model.resetScan();
        }
        spin([] { return false; }, 300);
        app::WorkerPools::waitForIdle(std::chrono::seconds(30));
    }
    if (pictures) {
        // After the measured runs, one scan in each appearance: the scanning
        // screen's first frame, then the results once their map is shown and
        // has stood still a moment.
        for (const bool dark : {false, true}) {
            korvel::KorvelAppearance::shared().setSystemDarkOverride(dark);
            spin([] { return false; }, 500);
            const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
            model.startScan(path, std::nullopt, true);
            window.grabWindow().save(*pictures + QStringLiteral("/scanning") + suffix);
            spin([&] { return mapShown.load(); }, 600'000);
            awaitNextMap();
            spin([] { return false; }, 1'000);
            window.grabWindow().save(*pictures + QStringLiteral("/results") + suffix);
            model.resetScan();
            spin([] { return false; }, 300);
        }
        korvel::KorvelAppearance::shared().setSystemDarkOverride(false);
    }
    const double alone = median(engineAlone);
    std::printf("app-scan: path=%s engine_s=%.3f scanned_in_s=%.3f results_s=%.3f first_map_s=%.3f "
                "scanned_in_vs_engine=%.2f first_map_vs_engine=%.2f frames=%.0f longest_frame_gap_ms=%.1f "
                "added_ms=%.1f first_map_heard_s=%.3f first_map_heard_vs_engine=%.2f\n",
                path.c_str(), alone, median(scannedIn), median(toResults), median(toFirstMap),
                alone > 0 ? median(scannedIn) / alone : 0.0, alone > 0 ? median(toFirstMap) / alone : 0.0,
                median(frameCounts), median(gaps), median(added), median(toFirstMapHeard),
                alone > 0 ? median(toFirstMapHeard) / alone : 0.0);
    std::printf("app-scan cpu_ms all threads (median a scan): engine=%.0f app=%.0f\n", median(engineCpu),
                median(appCpu));
    // Threads that took under 5 ms a scan are left out.
    std::printf("app-scan cpu_ms (median a scan, start to first map):");
    for (auto& [thread, ms] : scanCpu) {
        ms.resize(toFirstMap.size(), 0.0); // a thread made during a later scan took nothing in the earlier
        if (median(ms) >= 5) {
            std::printf(" %s=%.0f", thread.c_str(), median(ms));
        }
    }
    std::printf("\n");
    // What drawing a frame costs the threads that draw it, over every frame
    // of every run: steadier than a scan's total, whose count of frames
    // follows the scanner's speed.
    double allFrames = 0;
    for (const double count : frameCounts) {
        allFrames += count;
    }
    std::printf("app-scan cpu_ms a frame (all runs, start to first map):");
    for (const char* thread : {"main", "QSGRenderThread", "llvmpipe"}) {
        double total = 0;
        for (const double ms : scanCpu[thread]) {
            total += ms;
        }
        std::printf(" %s=%.2f", thread, allFrames > 0 ? total / allFrames : 0.0);
    }
    std::printf("\n");
    // Threads that met under 50 pages a scan are left out.
    std::printf("app-scan fresh pages (median a scan, start to first map):");
    for (auto& [thread, pages] : scanPages) {
        pages.resize(toFirstMap.size(), 0.0);
        if (median(pages) >= 50) {
            std::printf(" %s=%.0f", thread.c_str(), median(pages));
        }
    }
    std::printf("\n");
    engine.reset();
    program.reset();
    return 0;
}

const BenchRegistration registration("app-scan", "app-scan [PATH] [--repeat K] [--trace MS] [--pictures DIR] [--new-scan]   a scan in the real main window beside the scanner alone",
                                     appScanBench);

} // namespace
} // namespace dustmere::bench
