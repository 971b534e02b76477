/*
 * Runs the benchmark named by the first command-line word, hands it the remaining words and
 * returns its result as the exit status; with no name or an unknown one, it prints the usage lines
 * to stderr and exits with 2.
 */
#include "BenchRegistry.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace dustmere::bench;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto usage = [] {
        std::fprintf(stderr, "usage: dustmere-bench <benchmark> [options]\n");
        for (const BenchCommand& command : benchCommands()) {
            std::fprintf(stderr, "  %s\n", command.usage.c_str());
        }
        return 2;
    };
    if (args.empty()) {
        return usage();
    }
    for (const BenchCommand& command : benchCommands()) {
        if (command.name == args.front()) {
            return command.run(BenchArguments(args).subspan(1));
        }
    }
    return usage();
}
