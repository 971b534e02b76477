/*
 * Measures allocated bytes by running the system's du once over the given paths and parsing its
 * output. The result is all or nothing: one total per path in the order given, or an empty list.
 */
#include "DiskUsage.h"

#include "sys/ProcessRunner.h"

#include <charconv>

namespace dustmere::test {

std::vector<int64_t> duBytesEach(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> arguments{"-s", "--block-size=1", "--"};
    for (const std::filesystem::path& path : paths) {
        arguments.push_back(path.string());
    }
    // du exits with 1 when it could not read everything, and still prints
    // the totals of what it read.
    const std::optional<ProcessRunner::Output> output =
        ProcessRunner::run("/usr/bin/du", arguments, ProcessRunner::Seconds(120));
    if (!output) {
        return {};
    }
    std::vector<int64_t> totals;
    const std::string& text = output->standardOutput;
    for (size_t line = 0; line < text.size();) {
        int64_t bytes = 0;
        const auto [end, error] = std::from_chars(text.data() + line, text.data() + text.size(), bytes);
        // A line must be a number, a tab and the path: "4096\t/a" yields 4096. Anything else voids
        // the whole result.
        if (error != std::errc() || end == text.data() + text.size() || *end != '\t') {
            return {};
        }
        totals.push_back(bytes);
        const size_t next = text.find('\n', line);
        line = next == std::string::npos ? text.size() : next + 1;
    }
    // With a total missing, the remaining ones could no longer be matched to their paths.
    return totals.size() == paths.size() ? totals : std::vector<int64_t>();
}

std::optional<int64_t> duBytes(const std::filesystem::path& path) {
    const std::vector<int64_t> totals = duBytesEach({path});
    return totals.empty() ? std::nullopt : std::optional<int64_t>(totals.front());
}

} // namespace dustmere::test
