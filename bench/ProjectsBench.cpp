// The project build folder search over the disk beside what a user would
// type: find … -prune for node_modules, then du -s of what it found.
#include "BenchSupport.h"
#include "HomeWriter.h"

#include "devjunk/ProjectArtifactCatalog.h"
#include "devjunk/ProjectArtifactFinder.h"
#include "scan/FolderSizeWalker.h"
#include "scan/MeasurementPool.h"
#include "sys/ProcessRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace dustmere::bench {
namespace {

namespace fs = std::filesystem;

// 200 projects of the catalog's kinds with their dependencies, build output
// and repositories, and the folders around them that hold no projects
// (hidden caches, documents, pictures): about 300,000 files. Made once.
void buildProjectsHome(const fs::path& home) {
    // The marker is written after everything else, so a build that was interrupted has none and is
    // done again on the next run.
    if (fs::exists(home / ".dustmere-bench-done")) {
        return;
    }
    std::fprintf(stderr, "projects: building the synthetic home in %s…\n", home.c_str());
    HomeWriter write(36);
    const auto repository = [&](const fs::path& project) { write.hashed(project / ".git/objects", 40, 2); };
    // The text is the same for each kind of project, since it is the file's name that tells the
    // kinds apart here. The folder is made first because an ofstream does not create missing
    // folders.
    const auto manifest = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "{}\n";
    };
    // 110 projects with 40 packages each put 4,400 package.json files inside node_modules, where a
    // search that did not stop at the folder would meet them as further projects.
    for (int p = 0; p < 110; ++p) {
        const fs::path project = home / "code/web" / fmt::format("site-{}", p);
        manifest(project / "package.json");
        write.files(project / "src", 30);
        for (int d = 0; d < 40; ++d) {
            const fs::path package = project / "node_modules" / fmt::format("dep-{}", d);
            manifest(package / "package.json");
            write.files(package / "lib", 40);
            // 8 of the 40 packages carry a node_modules of their own. These lie inside the outer
            // folder, so counting them separately would count their bytes twice.
            if (d % 5 == 0) {
                write.files(package / "node_modules/inner/lib", 20);
            }
        }
        // True for p = 0, 4, … 108, which gives 28 of the 110 sites a second kind of build output.
        if (p % 4 == 0) {
            write.files(project / ".next/cache", 200);
        }
        repository(project);
    }
    for (int p = 0; p < 35; ++p) {
        const fs::path project = home / "code/rust" / fmt::format("crate-{}", p);
        manifest(project / "Cargo.toml");
        write.files(project / "src", 20);
        write.files(project / "target/debug/deps", 400);
        repository(project);
    }
    // These projects get no repository, unlike the web, Rust and Android ones, so the repository
    // count differs from the project count.
    for (int p = 0; p < 25; ++p) {
        const fs::path project = home / "code/py" / fmt::format("tool-{}", p);
        manifest(project / "requirements.txt");
        write.files(project / "pkg", 20);
        write.hashed(project / ".venv/lib/python3.11/site-packages", 30, 20);
    }
    for (int p = 0; p < 15; ++p) {
        const fs::path project = home / "code/android" / fmt::format("app-{}", p);
        manifest(project / "build.gradle");
        write.files(project / "build/intermediates", 300);
        write.files(project / ".gradle/8.5", 50);
        repository(project);
    }
    for (int p = 0; p < 15; ++p) {
        // Sources in a folder called build, with no project file beside it.
        const fs::path project = home / "code/docs" / fmt::format("book-{}", p);
        // With neither a manifest nor a repository, these folders test that the name alone is not
        // enough. The find over all names goes by name only, so its count can exceed the search's.
        write.files(project / "chapters", 50);
        write.files(project / "build", 60);
    }
    write.hashed(home / ".cache/pip/http", 256, 20);
    write.hashed(home / ".local/share/app", 100, 20);
    write.files(home / "Documents/letters", 2000);
    write.files(home / "Pictures/2023", 1000);
    // Must stay the last write, because its presence means that the home is complete.
    std::ofstream(home / ".dustmere-bench-done") << write.written() << " files\n";
    std::fprintf(stderr, "projects: %lld files written\n", static_cast<long long>(write.written()));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// find with `expression`, printing what it prunes: its wall time and the paths.
std::pair<double, std::vector<std::string>> runFind(const std::string& home, const std::vector<std::string>& expression) {
    // find wants its starting folder before the expression.
    std::vector<std::string> arguments{home};
    arguments.insert(arguments.end(), expression.begin(), expression.end());
    const auto start = std::chrono::steady_clock::now();
    const auto output = ProcessRunner::run("/usr/bin/find", arguments, ProcessRunner::Seconds(3600));
    // Read before the output is split, so the time covers the process and not the parsing.
    const double seconds = secondsSince(start);
    std::vector<std::string> paths;
    // If find could not be run, the list stays empty and the time is still returned.
    if (output) {
        size_t from = 0;
        // Each path ends at a newline, so "a\nb\n" gives a and b, and the search from position 4
        // finds no newline and stops. Text after the last newline is not taken.
        for (size_t end; (end = output->standardOutput.find('\n', from)) != std::string::npos; from = end + 1) {
            paths.push_back(output->standardOutput.substr(from, end - from));
        }
    }
    return {seconds, paths};
}

// find … -prune, then du -s -c of what it printed.
struct FindAndDu {
    // The two steps are timed apart so that find's share can be printed by itself.
    double findSeconds = 0;
    double duSeconds = 0;
    size_t found = 0;
    int64_t bytes = 0;

    double seconds() const { return findSeconds + duSeconds; }
};

FindAndDu findAndDu(const std::string& home, const std::vector<std::string>& expression) {
    FindAndDu run;
    const auto [findSeconds, paths] = runFind(home, expression);
    run.findSeconds = findSeconds;
    run.found = paths.size();
    // With no folder named, du would measure the current folder, so nothing found leaves the time
    // and the bytes at zero.
    if (!paths.empty()) {
        std::tie(run.duSeconds, run.bytes) = runDuTotal(paths);
    }
    return run;
}

// "( -name a -o -name b … ) -prune": every folder name of the catalog.
std::vector<std::string> everyArtifactName() {
    // The brackets are needed because find binds -prune more tightly than -o, so without them only
    // the last name would be pruned. No -print is given, and find then prints whatever the whole
    // expression matches.
    std::vector<std::string> expression{"("};
    for (const std::string& name : ProjectArtifactCatalog::allFolderNames()) {
        // Size 1 means that only the bracket is there, so -o goes before each name except the
        // first.
        if (expression.size() > 1) {
            expression.push_back("-o");
        }
        expression.insert(expression.end(), {"-name", name});
    }
    expression.insert(expression.end(), {")", "-prune"});
    return expression;
}

int projectsBench(BenchArguments args) {
    const std::vector<std::string_view> paths = positional(args, {"--repeat", "--fixture", "--threads"});
    // A repeat of 0 or less becomes 1, so the medians below have at least one timing.
    const int repeat = std::max(option(args, "--repeat") ? std::stoi(std::string(*option(args, "--repeat"))) : 5, 1);
    std::string home;
    if (!paths.empty()) {
        // A home given on the command line is searched as it is. The synthetic files are written
        // only in the branch below.
        home = fs::absolute(std::string(paths.front())).lexically_normal().string();
    } else {
        home = option(args, "--fixture") ? std::string(*option(args, "--fixture"))
                                         : (fs::temp_directory_path() / "dustmere-projects-home").string();
        buildProjectsHome(home);
    }
    // Made once, outside the timed rounds, so starting threads is not part of the search time. The
    // walker keeps a pointer to it and must not outlive it.
    MeasurementPool pool(option(args, "--threads") ? std::stoi(std::string(*option(args, "--threads")))
                                                   : MeasurementPool::defaultWidth());
    const FolderSizeWalker walker(FolderSizeWalker::Options(), &pool);
    // As the Developer Junk screen searches a home it has not scanned.
    const auto search = [&] {
        return ProjectArtifactFinder::scanDisk({home}, 6, 1, {}, [&](const std::string& folder) {
            return walker.measure(folder).bytes;
        });
    };
    const std::vector<std::string> nodeModules{"-name", "node_modules", "-prune"};
    const std::vector<std::string> allNames = everyArtifactName();

    // One untimed round warms the cache for all three.
    ProjectScan scan = search();
    findAndDu(home, nodeModules);
    findAndDu(home, allNames);

    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> theirsFind;
    std::vector<double> theirsAll;
    FindAndDu node;
    FindAndDu all;
    // The three run in turn within each round, so a change in the machine's load affects them all
    // rather than one. The lists keep a time from each round, while `scan`, `node` and `all` keep
    // only the last round's results for the counts and bytes.
    for (int run = 0; run < repeat; ++run) {
        const auto start = std::chrono::steady_clock::now();
        scan = search();
        ours.push_back(secondsSince(start));
        node = findAndDu(home, nodeModules);
        theirs.push_back(node.seconds());
        theirsFind.push_back(node.findSeconds);
        all = findAndDu(home, allNames);
        theirsAll.push_back(all.seconds());
    }

    int64_t nodeBytes = 0;
    int64_t allBytes = 0;
    size_t nodeCount = 0;
    for (const ProjectArtifact& artifact : scan.artifacts) {
        std::printf("artifact: %s %lld %s\n", artifact.ruleID.c_str(), static_cast<long long>(artifact.size),
                    artifact.url.c_str());
        allBytes += artifact.size;
        // A subtotal of this kind alone, to set beside the find that looks for node_modules and
        // nothing else.
        if (artifact.ruleID == "node-modules") {
            nodeBytes += artifact.size;
            ++nodeCount;
        }
    }
    const double searchSeconds = median(ours);
    const double nodeSeconds = median(theirs);
    const double allSeconds = median(theirsAll);
    // A ratio below 1 means the search was faster: 1.5 s against 3.0 s prints 0.50. It prints 0.00
    // when the other side took no measurable time.
    std::printf("projects all kinds: found=%zu bytes=%lld find_du_found=%zu find_du_bytes=%lld find_du_seconds=%.3f "
                "ratio=%.2f\n",
                scan.artifacts.size(), static_cast<long long>(allBytes), all.found, static_cast<long long>(all.bytes),
                allSeconds, allSeconds > 0 ? searchSeconds / allSeconds : 0.0);
    // Here `seconds` is still the search for all kinds, while the find and du figures are for
    // node_modules alone, so this ratio sets more work against less.
    std::printf("projects: home=%s artifacts=%zu repositories=%zu node_modules=%zu node_modules_bytes=%lld "
                "seconds=%.3f find_du_seconds=%.3f find_seconds=%.3f find_found=%zu du_bytes=%lld ratio=%.2f "
                "pool_width=%d\n",
                home.c_str(), scan.artifacts.size(), scan.repositories.size(), nodeCount,
                static_cast<long long>(nodeBytes), searchSeconds, nodeSeconds, median(theirsFind), node.found,
                static_cast<long long>(node.bytes), nodeSeconds > 0 ? searchSeconds / nodeSeconds : 0.0, pool.width());
    std::fflush(nullptr);
    return 0;
}

// Passes the entry point out of the unnamed namespace, along with its usage text.
const BenchRegistration registration("projects", "projects [HOME] [--fixture DIR] [--threads N] [--repeat K]",
                                     projectsBench);

} // namespace
} // namespace dustmere::bench
