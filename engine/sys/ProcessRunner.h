#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The one way the program runs a command-line tool. Callers choose the tool's
// path (a constructor parameter of theirs, so tests can point it at a fixture
// script), its arguments and its time-out, and parse the output themselves.
namespace dustmere::ProcessRunner {

using Seconds = std::chrono::duration<double>;

// A tool that ran to its end. The C library reserves the names stdout and
// stderr, hence the longer ones.
struct Output {
    // The exit status, or 128 + the signal number for a tool ended by a
    // signal, as shells report it.
    int32_t status = 0;
    std::string standardOutput; // byte for byte
    std::string standardError;  // UTF-8, invalid sequences replaced by U+FFFD

    // The standard output decoded like the standard error; nothing trimmed.
    std::string standardOutputText() const;

    bool operator==(const Output&) const = default;
};

// How long the tool's process group has to end after the terminate request
// before it is killed.
inline constexpr Seconds terminationGrace{2.0};

// Runs the regular executable file at the absolute `path` with `arguments`
// exactly as given (no shell), in a process group of its own, with standard
// input from /dev/null, the working directory "/" and `toolEnvironment()`.
// Both outputs are drained together. Gives nothing, and starts nothing, when
// the path is not an absolute path to an executable regular file; nothing
// when the tool cannot be started or does not end within `timeout` (its
// group is then asked to terminate and killed after `terminationGrace`).
// When the tool ends but something it started keeps its output open, the
// tool's result is returned and that process group is stopped the same way.
// A stop requested through `stop` ends the run as a time-out does, within a
// few tens of milliseconds. Blocks the calling thread, so never call it on
// the main thread.
std::optional<Output> run(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                          Seconds timeout, std::stop_token stop = {});

// The whole environment a tool sees: LC_ALL=C.UTF-8 (parseable output), a
// fixed PATH, the user's HOME and GIT_TERMINAL_PROMPT=0 (git never waits for
// a password nobody can type); nothing of the program's own environment (no
// GIT_DIR or other variable that would redirect a tool).
std::vector<std::string> toolEnvironment();

// Whether `xcode-select -p` names a file or folder that exists; false when
// the tool is missing, fails or prints nothing.
bool hasDeveloperDirectory(const std::filesystem::path& xcodeSelect = "/usr/bin/xcode-select");

} // namespace dustmere::ProcessRunner
