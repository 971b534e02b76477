#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dustmere::test {

// Real git for a test's fixtures: run in `folder` with HOME the test's home,
// no system or global configuration, a fixed identity, "main" as the first
// branch and local submodules allowed. Nothing of the machine's own git
// setup takes part.
struct Git {
    struct Result {
        int status = -1; // -1 when git could not be run
        std::string output;
        std::string error;
    };
    static Result run(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
    // The same with the arguments given to git before anything of the
    // fixture's own (as the program's command lines come).
    static Result runBare(const std::vector<std::string>& arguments);
    // Runs and fails the test when git does not succeed; gives its output.
    static std::string must(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
    // A repository with one commit of "README" (and `files`, path and text).
    static void makeRepository(const std::filesystem::path& folder,
                               const std::vector<std::pair<std::string, std::string>>& files = {});
};

} // namespace dustmere::test
