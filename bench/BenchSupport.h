#pragma once

#include <chrono>
#include <cstdint>
#include <utility>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchRegistry.h"

namespace dustmere::bench {

// Runs `body` `repeat` times and gives each wall time in seconds.
std::vector<double> timeRuns(int repeat, const std::function<void()>& body);
double median(std::vector<double> values);
// The peak resident set of this process so far, in MiB.
double peakRssMiB();
// "--name value" from the arguments, if present.
std::optional<std::string_view> option(BenchArguments args, std::string_view name);
// The arguments that are neither options nor option values.
std::vector<std::string_view> positional(BenchArguments args, std::vector<std::string_view> optionsWithValue);

// The processor time of the whole process (all threads), in milliseconds.
double processorMilliseconds();
// Wall and processor time of repeated work: the median and the slowest wall
// time, and the median processor time (the work, whatever else the machine does).
struct Timing {
    double median = 0;
    double slowest = 0;
    double work = 0;
    // Each run's own figures, in order: wall and processor milliseconds,
    // and the fresh pages the process met (minor faults).
    struct Run {
        double wall = 0;
        double work = 0;
        long faults = 0;
    };
    std::vector<Run> runs;
};
// Runs `body` `count` times, each prepared by `step` (not timed).
Timing measure(int count, const std::function<void(int)>& step, const std::function<void()>& body);
// " <name>_ms=<median>/<slowest>/<work>"
std::string figures(const char* name, const Timing& timing);
// One line a run: "<name> <index> wall=<ms> processor=<ms> faults=<pages>".
std::string runFigures(const char* name, const Timing& timing);

// du -s -c over the paths as one run, as a user compares: its wall time and
// the total it printed (-1 when none). Give it at least one path.
std::pair<double, int64_t> runDuTotal(const std::vector<std::string>& paths);

// `ours` and du over `paths`, run in turn `repeat` times so that both meet
// the same machine: the median wall time of each, and du's last total.
struct BesideDu {
    double seconds = 0;
    double duSeconds = 0;
    int64_t duTotal = -1;
};
BesideDu timeBesideDu(int repeat, const std::vector<std::string>& paths, const std::function<void()>& ours);

// The home a cleaner's benchmark runs over: the HOME argument (read as the
// app reads it when it is the user's own), else `--fixture DIR` or a folder
// of that name in the temporary folder, which `build` fills first.
struct BenchHome {
    std::string path;
    std::function<std::optional<std::string>(const std::string& name)> environment;
};
BenchHome benchHome(BenchArguments args, const char* defaultFolder, const std::function<void(const std::string&)>& build);

} // namespace dustmere::bench
