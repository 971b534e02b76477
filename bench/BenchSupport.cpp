/*
 * Keeps the list of subcommands and does the work the benchmarks share: reading arguments,
 * choosing the home folder, timing, and running du for comparison. Timing loops collect one figure
 * a run and median reduces them, so a single disturbed run hardly moves the result. Times are
 * seconds from timeRuns, runDuTotal and timeBesideDu but milliseconds from measure, so convert
 * before comparing them. The command list is the one piece of state kept between calls.
 */
#include "BenchSupport.h"

#include "locations/UserFolders.h"
#include "sys/ProcessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <time.h>

namespace dustmere::bench {

// Registrations run during static initialisation, in no fixed order between source files. A
// function-local static is built on the first call, so whichever registers first finds a live
// vector.
std::vector<BenchCommand>& benchCommands() {
    static std::vector<BenchCommand> commands;
    return commands;
}

std::vector<double> timeRuns(int repeat, const std::function<void()>& body) {
    std::vector<double> seconds;
    for (int i = 0; i < std::max(repeat, 1); ++i) {
        auto start = std::chrono::steady_clock::now();
        body();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return seconds;
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count averages the middle
// two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

std::optional<std::string_view> option(BenchArguments args, std::string_view name) {
    // Stops one short of the end, so a name given last, with no value after it, counts as absent.
    // The first occurrence wins.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> positional(BenchArguments args, std::vector<std::string_view> optionsWithValue) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < args.size(); ++i) {
        // Skips the value along with its option: "--repeat 3 /srv/home" leaves only /srv/home. An
        // option missing from optionsWithValue is dropped, but its value is then taken as
        // positional, so new options must be listed by the caller.
        if (std::find(optionsWithValue.begin(), optionsWithValue.end(), args[i]) != optionsWithValue.end()) {
            ++i;
        } else if (!args[i].starts_with("--")) {
            out.push_back(args[i]);
        }
    }
    return out;
}

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

Timing measure(int count, const std::function<void(int)>& step, const std::function<void()>& body) {
    std::vector<double> wall;
    std::vector<double> work;
    std::vector<Timing::Run> runs;
    for (int i = 0; i < count; ++i) {
        // Runs before any counter is read, so its time and page faults stay out of the figures.
        step(i);
        const long faults = minorFaults();
        const double cpu = processorMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        body();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Processor time adds up all threads, so it can exceed the wall time of the same run.
        work.push_back(processorMilliseconds() - cpu);
        runs.push_back({wall.back(), work.back(), minorFaults() - faults});
    }
    if (wall.empty()) {
        return {};
    }
    return {median(wall), *std::max_element(wall.begin(), wall.end()), median(work), std::move(runs)};
}

std::string figures(const char* name, const Timing& timing) {
    char text[160];
    std::snprintf(text, sizeof text, " %s_ms=%.1f/%.1f/%.1f", name, timing.median, timing.slowest, timing.work);
    return text;
}

std::string runFigures(const char* name, const Timing& timing) {
    std::string lines;
    char text[160];
    for (size_t i = 0; i < timing.runs.size(); ++i) {
        const Timing::Run& run = timing.runs[i];
        std::snprintf(text, sizeof text, "%s %zu wall=%.2f processor=%.2f faults=%ld\n", name, i, run.wall, run.work,
                      run.faults);
        lines += text;
    }
    return lines;
}

std::pair<double, int64_t> runDuTotal(const std::vector<std::string>& paths) {
    // One-byte blocks make du print bytes, -c adds a closing total line, and "--" keeps a path
    // that starts with a dash from being read as an option.
    std::vector<std::string> arguments{"-s", "-c", "--block-size=1", "--"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const auto start = std::chrono::steady_clock::now();
    const auto output = ProcessRunner::run("/usr/bin/du", arguments, ProcessRunner::Seconds(3600));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int64_t total = -1;
    if (output) {
        const std::string& text = output->standardOutput;
        // Starts the search before the final newline to find the one ahead of the total line. In
        // "10\t/a\n20\t/b\n30\ttotal\n" it stops after /b, and atoll reads 30 up to the tab.
        const size_t last = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
        total = std::atoll(text.c_str() + (last == std::string::npos ? 0 : last + 1));
    }
    return {seconds, total};
}

BesideDu timeBesideDu(int repeat, const std::vector<std::string>& paths, const std::function<void()>& ours) {
    std::vector<double> ourSeconds;
    std::vector<double> duSeconds;
    BesideDu result;
    for (int run = 0; run < repeat; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ours();
        ourSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto [seconds, total] = runDuTotal(paths);
        duSeconds.push_back(seconds);
        result.duTotal = total;
    }
    result.seconds = median(ourSeconds);
    result.duSeconds = median(duSeconds);
    return result;
}

BenchHome benchHome(BenchArguments args, const char* defaultFolder,
                    const std::function<void(const std::string&)>& build) {
    namespace fs = std::filesystem;
    const std::vector<std::string_view> paths = positional(args, {"--repeat", "--fixture", "--threads", "--only"});
    // By default no variable is set, so the settings of whoever runs the benchmark cannot redirect
    // folders of another home.
    BenchHome home{{}, [](const std::string&) { return std::optional<std::string>(); }};
    if (!paths.empty()) {
        home.path = fs::absolute(std::string(paths.front())).lexically_normal().string();
        if (UserFolders::processEnvironment("HOME") == home.path) {
            home.environment = UserFolders::processEnvironment; // the user's own home, as the app sees it
        }
        // Returns before build, so synthetic files are never written into a home given as an
        // argument.
        return home;
    }
    home.path = option(args, "--fixture") ? std::string(*option(args, "--fixture"))
                                          : (fs::temp_directory_path() / defaultFolder).string();
    build(home.path);
    return home;
}

} // namespace dustmere::bench
