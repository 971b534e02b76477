// The Large & Old Files search: the main thread's part (the walk over the
// scan tree and the items it makes) at each size preset, on a generated
// tree of a million nodes and on a real scan of a folder, and the whole
// search of that folder (walk plus date reads) beside `find`.
#include "BenchSupport.h"
#include "GeneratedTree.h"

#include "core/AppModel.h"
#include "core/ExclusionStore.h"
#include "core/WorkerPools.h"
#include "files/LargeFilesModel.h"
#include "history/ScanHistoryModel.h"

#include "base/ByteSize.h"
#include "base/Text.h"
#include "files/LargeFileFinder.h"
#include "files/LargeFileWalk.h"
#include "files/StaleScore.h"
#include "scan/DiskScanner.h"
#include "scan/ExclusionList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace dustmere::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string sizeText(int64_t bytes) { return std::to_string(bytes / 1'000'000) + "MB"; }

// The walk and the items at each preset, as the model runs them: in steps
// of 4 ms, one per turn of the event loop (the longest step of all runs, the
// first of which meets a cold tree, and the steps of one walk), and in one
// go (the median and slowest wall time and the median processor time).
void measureWalks(const char* treeName, const FileNode& root, int repeat, const ExclusionMatcher& exclusions) {
    for (int64_t minSize : LargeFileQuery::sizePresets) {
        double longestStep = 0;
        int steps = 0;
        for (int run = 0; run < repeat; ++run) {
            LargeFileWalk walk(root, minSize, true, exclusions);
            steps = 0;
            for (bool done = false; !done; ++steps) {
                const Clock::time_point start = Clock::now();
                done = walk.advance(std::chrono::milliseconds(4));
                longestStep = std::max(longestStep, millisecondsSince(start));
            }
        }
        size_t found = 0;
        const Timing whole = measure(repeat, [](int) {}, [&] {
            found = LargeFileFinder::items(LargeFileFinder::candidates(root, minSize, true, exclusions)).size();
        });
        std::printf("largefiles walk: tree=%s min_size=%s candidates=%zu steps=%d longest_step_ms=%.3f "
                    "one_go_ms=%.3f/%.3f/%.3f\n",
                    treeName, sizeText(minSize).c_str(), found, steps, longestStep, whole.median, whole.slowest,
                    whole.work);
    }
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The files `find PATH -xdev -type f -size +100M [tests]` lists.
std::set<std::string> foundByFind(const std::string& path, const std::string& tests = {}) {
    std::set<std::string> found;
    const std::string command =
        "find " + shellQuoted(path) + " -xdev -type f -size +100M " + tests + " -print0 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::string name;
        for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
            if (c == 0) {
                found.insert(std::exchange(name, {}));
            } else {
                name += static_cast<char>(c);
            }
        }
        ::pclose(pipe);
    }
    return found;
}

// The search of `path` at 100 MB, untouched for a year by access date, as
// `find PATH -type f -size +100M -atime +365` looks for; and 5,000 date
// reads of the largest files, without an age.
void measureRealFolder(const std::string& path, int repeat) {
    ScanOptions options = ScanOptions::forVolume(path);
    options.exclusions = ExclusionMatcher(ExclusionList::defaultList().enabledRules());
    ScanProgress progress;
    const Clock::time_point scanStart = Clock::now();
    const ScanResult scan = DiskScanner(options).scan(path, progress);
    std::printf("largefiles scan: path=%s nodes=%lld scan_s=%.2f\n", path.c_str(),
                static_cast<long long>(scan.root->nodeCount()), millisecondsSince(scanStart) / 1000);
    measureWalks("real", *scan.root, repeat, options.exclusions);

    const TimePoint now = std::chrono::system_clock::now();
    const LargeFileQuery old(100'000'000, 365, LargeFileAgeBasis::accessed, true, 5'000, options.exclusions);
    size_t kept = 0;
    std::vector<double> searches;
    for (int run = 0; run < repeat; ++run) {
        const Clock::time_point start = Clock::now();
        kept = LargeFileFinder::find(old, *scan.root, now, LargeFileFinder::defaultDateReader).size();
        searches.push_back(millisecondsSince(start));
    }

    const LargeFileQuery any(0, std::nullopt, LargeFileAgeBasis::lastUsed, true, 5'000, options.exclusions);
    const std::vector<LargeFileItem> largest =
        LargeFileFinder::items(LargeFileFinder::candidates(*scan.root, 0, true, options.exclusions));
    std::vector<double> reads;
    size_t read = 0;
    for (int run = 0; run < repeat; ++run) {
        const Clock::time_point start = Clock::now();
        read = LargeFileFinder::applyingAge(largest, any, now, LargeFileFinder::defaultDateReader).size();
        reads.push_back(millisecondsSince(start));
    }

    std::vector<double> finds;
    size_t foundByBoth = 0;
    for (int run = 0; run < repeat; ++run) {
        const Clock::time_point start = Clock::now();
        foundByBoth = foundByFind(path, "-atime +365").size();
        finds.push_back(millisecondsSince(start));
    }
    std::printf("largefiles search: path=%s found=%zu search_ms=%.3f date_reads=%zu date_reads_ms=%.3f "
                "find_found=%zu find_ms=%.1f search_vs_find_pct=%.3f\n",
                path.c_str(), kept, median(searches), read, median(reads), foundByBoth, median(finds),
                100 * median(searches) / median(finds));
}

// The model as a new user meets it: a scan of PATH through the application
// model with fresh settings and the default exclusions, then the screen
// shown with the default filter. Lists what it found beside `find`.
void runModel(const std::string& path) {
    QTemporaryDir settings;
    const app::Defaults defaults = app::Defaults::atFile(settings.filePath(QStringLiteral("settings.ini")));
    app::ExclusionStore exclusions(std::nullopt);
    app::ScanHistoryModel history(std::nullopt); // nothing saved
    app::AppModelServices services = app::AppModelServices::system();
    services.defaults = defaults;
    services.exclusions = &exclusions;
    app::AppModel model(&history, services);
    app::LargeFilesModel large(app::LargeFilesModel::Services{.defaults = defaults, .exclusions = &exclusions});
    large.setAppModel(&model);
    large.setShown(true);

    const Clock::time_point scanStart = Clock::now();
    model.startScan(path, std::nullopt, false);
    QElapsedTimer guard;
    guard.start();
    while (model.phase() == app::AppModel::Phase::scanning && guard.elapsed() < 600'000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double scanSeconds = millisecondsSince(scanStart) / 1000;
    const Clock::time_point searchStart = Clock::now();
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    } while (large.loading() && guard.elapsed() < 600'000);
    const double searchMs = millisecondsSince(searchStart);
    // The first step of one more search of the same tree, made in the call.
    const Clock::time_point walkStart = Clock::now();
    large.recompute(model.result()->root);
    const double walkMs = millisecondsSince(walkStart);
    while (large.loading() && guard.elapsed() < 600'000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

    const TimePoint now = std::chrono::system_clock::now();
    std::set<std::string> listed;
    for (const LargeFileItem& item : large.items()) {
        listed.insert(item.url);
        std::printf("  %-9s stale %3d  modified %s  accessed %s  %s\n", ByteSize::string(item.size).c_str(),
                    StaleScore::score(item, now), item.modified ? formatIso8601(*item.modified).c_str() : "-",
                    item.accessed ? formatIso8601(*item.accessed).c_str() : "-", displayText(item.url).c_str());
    }
    const std::set<std::string> byFind = foundByFind(path);
    for (const std::string& file : byFind) {
        if (!listed.contains(file)) {
            std::printf("  only find: %s\n", displayText(file).c_str());
        }
    }
    for (const std::string& file : listed) {
        if (!byFind.contains(file)) {
            std::printf("  only the model: %s\n", displayText(file).c_str());
        }
    }
    std::printf("largefiles model: path=%s items=%zu find_items=%zu scan_s=%.2f search_ms=%.1f first_step_ms=%.3f\n",
                path.c_str(), listed.size(), byFind.size(), scanSeconds, searchMs, walkMs);
    app::WorkerPools::waitForIdle(std::chrono::seconds(30));
}

int largeFilesBench(BenchArguments args) {
    if (auto modelPath = option(args, "--model")) {
        int argc = 1;
        char name[] = "dustmere-bench";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        setNaturalOrderLocale("en_US");
        ByteSize::setLocale(FormatLocale::named("en_US"));
        runModel(std::string(*modelPath));
        std::fflush(nullptr);
        std::_Exit(0);
    }
    const std::vector<std::string_view> paths = positional(args, {"--nodes", "--repeat", "--model"});
    const auto nodesOption = option(args, "--nodes");
    const auto repeatOption = option(args, "--repeat");
    const int64_t nodes = nodesOption ? std::stoll(std::string(*nodesOption)) : 1'000'000;
    const int repeat = std::max(repeatOption ? std::stoi(std::string(*repeatOption)) : 11, 1);

    TreeGenerator generator(42);
    const FileNode::Ptr tree = generator.home(nodes);
    std::printf("largefiles: generated tree of %lld nodes, median/slowest of %d runs\n",
                static_cast<long long>(tree->nodeCount()), repeat);
    measureWalks("generated", *tree, repeat, ExclusionMatcher(ExclusionList::defaultList().enabledRules()));
    for (std::string_view path : paths) {
        measureRealFolder(std::string(path), repeat);
    }
    std::printf("largefiles: targets 8 ms at 10MB and 2 ms at 100MB of the main thread's time a turn\n");
    std::fflush(nullptr);
    std::_Exit(0); // the trees go with the process
}

const BenchRegistration registration("largefiles", "largefiles [PATH…] [--nodes N] [--repeat K] | largefiles --model PATH", largeFilesBench);

} // namespace
} // namespace dustmere::bench
