#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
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

} // namespace dustmere::bench
