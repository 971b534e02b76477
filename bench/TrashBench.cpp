// The Trash: preparing a large batch, moving many small files into a Trash
// folder, and emptying a Trash of many files beside rm -rf of the same tree.
// Everything happens in a temporary folder; the user's Trash is never touched.
#include "BenchSupport.h"

#include "trash/BatchTrasher.h"
#include "trash/FreedesktopTrash.h"
#include "trash/TrashEmptier.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Three benchmarks measure the Trash code on input they generate themselves, each registered under
// a command name at the end. The preparing one works on made-up path strings it creates no files
// for, while the moving and emptying ones write real files inside a Workspace, whose destructor
// clears up after the results are printed. Building the input stays outside the timed lambdas.
// Moving and emptying use up their input, so they are timed once, whereas preparing can be
// repeated and reports a median.
extern char** environ;

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;

int countOption(BenchArguments args, int fallback) {
    auto value = option(args, "--count");
    return value ? std::stoi(std::string(*value)) : fallback;
}

// A temporary folder that is removed again at the end.
struct Workspace {
    fs::path root;
    Workspace() {
        // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
        // modifiable string.
        std::string pattern = (fs::temp_directory_path() / "dustmere-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~Workspace() {
        std::error_code error;
        // The error_code overload reports a failed removal through `error` instead of throwing out
        // of the destructor.
        fs::remove_all(root, error);
    }
};

void writeSmallFile(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "small file";
}

// `folders` folders of `perFolder` small files each.
void makeTree(const fs::path& top, int folders, int perFolder) {
    for (int f = 0; f < folders; ++f) {
        fs::path folder = top / ("folder-" + std::to_string(f));
        // Also creates missing parents, so callers need not make `top` first.
        fs::create_directories(folder);
        for (int i = 0; i < perFolder; ++i) {
            writeSmallFile(folder / ("file-" + std::to_string(i) + ".txt"));
        }
    }
}

FreedesktopTrash benchTrash(const fs::path& trash) {
    // The mount list is always empty, so the Trash learns of no other volume and works with the
    // folder given here. The system calls are the real ones, so the timing includes actual disk
    // work.
    return FreedesktopTrash({trash.string(), static_cast<uint32_t>(::getuid()), [] { return std::vector<MountEntry>{}; },
                             TrashSystemCalls::real(), [] { return std::chrono::system_clock::now(); }});
}

int prepareBench(BenchArguments args) {
    const int count = countOption(args, 100'000);
    // A fixed seed gives the same batch on every run, which keeps timings comparable.
    std::mt19937 random(3);
    std::vector<TrashItem> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Folders, files inside some of them, and repeats.
        std::string path = "/home/me/Library/Caches/app-" + std::to_string(random() % 20000);
        // About half the items stay plain folders. With 100,000 items that is some 50,000 picks
        // from 20,000 names, so many folders repeat and many files lie under a folder also in the
        // batch.
        if (random() % 2) {
            path += "/blob-" + std::to_string(random() % 50);
        }
        items.emplace_back(path, 1);
    }
    size_t kept = 0;
    auto seconds = timeRuns(5, [&] { kept = BatchTrasher::prepare(items).size(); });
    std::printf("trash-prepare: %d items (%zu kept) in %.1f ms median of 5\n", count, kept, median(seconds) * 1000);
    return 0;
}

int moveBench(BenchArguments args) {
    const int count = countOption(args, 10'000);
    Workspace space;
    const fs::path items = space.root / "items";
    fs::create_directories(items);
    std::vector<TrashItem> batch;
    for (int i = 0; i < count; ++i) {
        fs::path file = items / ("file-" + std::to_string(i) + ".txt");
        writeSmallFile(file);
        // The 10 matches the ten bytes of "small file" that writeSmallFile writes.
        batch.emplace_back(file.string(), 10);
    }
    FreedesktopTrash trash = benchTrash(space.root / "Trash");
    BatchTrasher trasher([&](const TrashItem& item) { return trash.moveToTrash(item.url, item.identity); });
    TrashProgress progress;
    TrashReport report;
    // One run only: the files have left `items` afterwards, so a second run would have nothing to
    // move.
    auto seconds = timeRuns(1, [&] { report = trasher.run(batch, progress); });
    std::printf("trash-move: %zu of %d small files moved in %.2f s (%.0f per second), %zu failures\n",
                report.moved.size(), count, seconds[0], static_cast<double>(report.moved.size()) / seconds[0],
                report.failures.size());
    return 0;
}

double timeRemoveWithRm(const fs::path& path) {
    const std::string target = path.string();
    char rm[] = "/bin/rm";
    char flags[] = "-rf";
    // posix_spawn wants an argument array of non-const pointers ending in null. `target` owns the
    // path text and must live until the spawn.
    std::vector<char*> argv{rm, flags, const_cast<char*>(target.c_str()), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn returns an error number, zero meaning success. On failure the -1 ends up in the
    // printed line as the rm time.
    if (::posix_spawn(&child, rm, nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The time covers starting the process and waiting for it to end, not just the deletion.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int emptyBench(BenchArguments args) {
    const int count = countOption(args, 100'000);
    const int perFolder = 1000;
    // Rounds down to whole folders, with at least one: 2,500 gives 2 folders and 2,000 files, and
    // 500 gives 1 folder and 1,000 files. The output therefore prints folders * perFolder rather
    // than `count`.
    const int folders = std::max(1, count / perFolder);
    Workspace space;

    // The same tree twice: once as the contents of a Trash, once for rm -rf.
    const fs::path trashFolder = space.root / "Trash";
    makeTree(trashFolder / "files", folders, perFolder);
    // The info folder stays empty, so the entries under `files` have no info records.
    fs::create_directories(trashFolder / "info");
    makeTree(space.root / "plain", folders, perFolder);

    // Starts from the default environment and replaces just the home Trash, pointing it at the
    // temporary folder.
    TrashEmptier::Environment env = TrashEmptier().environment();
    env.homeTrash = trashFolder.string();
    TrashEmptier emptier(env);
    std::vector<TrashBin> bins{{trashFolder.string(), "Home", true, {}}};

    TrashSummary summary;
    auto measuring = timeRuns(1, [&] { summary = emptier.summarize(bins); });
    TrashProgress progress;
    EmptyTrashReport report;
    // Emptying takes the bins that summarize returned, so the measuring step has to come first.
    auto emptying = timeRuns(1, [&] { report = emptier.empty(summary.bins, progress); });
    double rm = timeRemoveWithRm(space.root / "plain");
    std::printf("trash-empty: %d files in %d folders: measured in %.2f s, emptied in %.2f s (%d removed, %zu "
                "failures); rm -rf of the same tree %.2f s\n",
                folders * perFolder, folders, measuring[0], emptying[0], report.removedCount, report.failures.size(),
                rm);
    return 0;
}

// The default in each usage text repeats the fallback passed to countOption, here 100000, so
// change both together.
const BenchRegistration prepareRegistration("trash-prepare", "trash-prepare [--count N]   prepare N items (100000)",
                                            prepareBench);
const BenchRegistration moveRegistration("trash-move", "trash-move [--count N]   move N small files to a Trash (10000)",
                                         moveBench);
const BenchRegistration emptyRegistration(
    "trash-empty", "trash-empty [--count N]   empty a Trash of N files, beside rm -rf (100000)", emptyBench);

} // namespace
} // namespace dustmere::bench
