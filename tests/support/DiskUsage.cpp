#include "DiskUsage.h"

#include "sys/ProcessRunner.h"

#include <charconv>

namespace dustmere::test {

std::optional<int64_t> duBytes(const std::filesystem::path& path) {
    // du exits with 1 when it could not read everything, and still prints
    // the total of what it read.
    const std::optional<ProcessRunner::Output> output = ProcessRunner::run(
        "/usr/bin/du", {"-s", "--block-size=1", "--", path.string()}, ProcessRunner::Seconds(120));
    if (!output) {
        return std::nullopt;
    }
    const std::string& text = output->standardOutput;
    int64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '\t') {
        return std::nullopt;
    }
    return bytes;
}

} // namespace dustmere::test
