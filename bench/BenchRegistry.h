#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// dustmere-bench is one program with a subcommand per benchmark. Each
// benchmark file registers itself with a static BenchRegistration.
namespace dustmere::bench {

using BenchArguments = std::span<const std::string_view>;

struct BenchCommand {
    std::string name;
    std::string usage;
    std::function<int(BenchArguments)> run;
};

std::vector<BenchCommand>& benchCommands();

struct BenchRegistration {
    BenchRegistration(std::string name, std::string usage, std::function<int(BenchArguments)> run) {
        benchCommands().push_back({std::move(name), std::move(usage), std::move(run)});
    }
};

} // namespace dustmere::bench
