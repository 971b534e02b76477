/*
 * Runs small shell scripts through ProcessRunner::run and checks what comes back: an Output with
 * the status and both output streams, or nothing when the tool could not be started, ran out of
 * time or was stopped. Scripts that start a background child write process ids to a file, and the
 * tests then look in /proc to see that none of them still runs. The time limits in the checks are
 * added up from the time-out, the two seconds of grace between the terminate request and the kill,
 * and some slack for a busy machine.
 */
#include "sys/ProcessRunner.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace dustmere;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A fixture tool: a shell script in the test's scratch folder.
fs::path writeScript(const std::string& name, const std::string& body) {
    const fs::path path = test::currentTestHome().scratch() / name;
    test::writeFile(path, "#!/bin/sh\n" + body);
    // Replaces the permissions with 0700; without the execute bit the runner would refuse the
    // script.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

fs::path scratch(const std::string& name) { return test::currentTestHome().scratch() / name; }

// Whether a process still runs; a zombie (nobody reaped it yet) has ended.
bool isRunning(int pid) {
    // The process name stands in brackets and may itself contain spaces and brackets, so the last
    // ')' is searched for. In "42 (a) b) S 1" the state letter S stands two places after it. An
    // empty text is taken to mean that the process is gone.
    std::string stat = test::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (stat.empty() || end == std::string::npos || end + 2 >= stat.size()) {
        return false;
    }
    const char state = stat[end + 2];
    return state != 'Z' && state != 'X';
}

// A killed process needs a moment in the kernel before it reads as ended.
bool endsWithinASecond(int pid) {
    // Polls every 10 ms up to a fixed end time, so a process that ends quickly costs the test
    // little.
    const auto until = Clock::now() + 1s;
    while (isRunning(pid)) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The process ids a fixture wrote, one a line.
std::vector<int> pidsIn(const fs::path& file) {
    std::istringstream in(test::readFile(file));
    std::vector<int> pids;
    // Reading stops at the end or at the first thing that is no number. Callers rely on an empty
    // list for a file that the script has not written yet.
    for (int pid = 0; in >> pid;) {
        pids.push_back(pid);
    }
    return pids;
}

// Measured on the steady clock, so a change of the system time cannot upset the limits.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

TEST(ProcessRunner, StartsNothingUnlessGivenAnAbsolutePathToAnExecutableFile) {
    const fs::path folder = scratch("folder");
    fs::create_directories(folder);
    // The folder gets all permission bits, execute included, so that a check of that bit alone
    // would let it through.
    fs::permissions(folder, fs::perms::all);
    const fs::path plain = scratch("plain.sh");
    test::writeFile(plain, "#!/bin/sh\nexit 0\n");
    // A valid script without the execute bit: its content must not be enough.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path marker = scratch("ran");
    // The script would leave the marker behind if it ran, so the check at the end also catches a
    // run that reported failure.
    writeScript("relative.sh", "touch '" + marker.string() + "'\n");
    const fs::path dangling = scratch("dangling");
    fs::create_symlink(scratch("missing"), dangling);

    // "sh" would be found by a search through PATH, which must not happen. The empty path and the
    // link to a missing file have to be refused as well.
    for (const fs::path& path : {scratch("missing"), folder, plain, fs::path("relative.sh"),
                                 fs::path("sh"), fs::path(), dangling}) {
        SCOPED_TRACE(path.string());
        const auto start = Clock::now();
        EXPECT_FALSE(ProcessRunner::run(path, {}, 5s));
        // A refusal has to come at once and must not use up the five seconds of the time-out.
        EXPECT_LT(secondsSince(start), 0.5);
    }
    EXPECT_FALSE(fs::exists(marker));
}

// A relative path is refused even where it would resolve: from the folder
// the program runs in and from the tool's own working folder ("/") alike.
TEST(ProcessRunner, ARelativePathThatWouldResolveRunsNothing) {
    const fs::path marker = scratch("ran-relative");
    const fs::path script = writeScript("resolvable.sh", "touch '" + marker.string() + "'\n");
    const fs::path relative = script.relative_path(); // from "/"
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. The result is therefore kept in a variable
    // and the folder set back before anything is checked, so a failing check cannot leave later
    // tests in "/".
    fs::current_path("/");
    const bool ran = ProcessRunner::run(relative, {}, 5s).has_value();
    fs::current_path(before);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(ProcessRunner::run(script, {}, 5s)); // the same tool by its absolute path runs
    EXPECT_TRUE(fs::exists(marker));
}

TEST(ProcessRunner, RunsAToolThroughALinkToIt) {
    const fs::path tool = writeScript("tool.sh", "echo linked\n");
    const fs::path link = scratch("link");
    fs::create_symlink(tool, link);
    const auto output = ProcessRunner::run(link, {}, 5s);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->standardOutput, "linked\n");
}

TEST(ProcessRunner, ANonZeroExitIsAResultWithBothOutputs) {
    const fs::path tool = writeScript("fails.sh", "echo out\necho err >&2\nexit 1\n");
    const auto output = ProcessRunner::run(tool, {}, 5s);
    ASSERT_TRUE(output);
    // A tool that fails still ran, so its status 1 comes back in an Output; an empty result is
    // kept for runs that did not complete.
    EXPECT_EQ(*output, (ProcessRunner::Output{1, "out\n", "err\n"}));
}

TEST(ProcessRunner, AToolThatPrintsNothingGivesEmptyOutputs) {
    const auto output = ProcessRunner::run(writeScript("quiet.sh", "exit 0\n"), {}, 5s);
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, (ProcessRunner::Output{0, "", ""}));
    EXPECT_EQ(output->standardOutputText(), "");
}

TEST(ProcessRunner, KeepsInvalidUtf8BytesAndRepairsTheTexts) {
    // \377 and \376 are octal for the bytes 0xFF and 0xFE, which occur nowhere in valid UTF-8.
    const fs::path tool = writeScript("bytes.sh", "printf 'ok \\377\\376 end'\nprintf 'bad \\377' >&2\n");
    const auto output = ProcessRunner::run(tool, {}, 5s);
    ASSERT_TRUE(output);
    // The two streams differ: standardOutput keeps the raw bytes and standardOutputText() gives
    // the repaired text, one U+FFFD for each bad byte here, while standardError is already
    // repaired when it is stored.
    EXPECT_EQ(output->standardOutput, "ok \xff\xfe end");
    EXPECT_EQ(output->standardOutputText(), "ok \uFFFD\uFFFD end");
    EXPECT_EQ(output->standardError, "bad \uFFFD");
}

TEST(ProcessRunner, ASignalledToolReportsTheSignalAsShellsDo) {
    const auto output = ProcessRunner::run(writeScript("killed.sh", "kill -9 $$\n"), {}, 5s);
    ASSERT_TRUE(output);
    // The shell kills itself with signal 9, so the status is 128 + 9 = 137 and cannot be told from
    // a plain exit with 137.
    EXPECT_EQ(output->status, 128 + 9);
}

TEST(ProcessRunner, HandsArgumentsOverExactlyAsGiven) {
    // The shell's printf repeats its format for each argument, so each one shows in its own
    // brackets and an empty argument is visible as "[]".
    const fs::path tool = writeScript("args.sh", "printf '[%s]\\n' \"$@\"\n");
    // Each of these would change if a shell read the command line: split at the blank, dropped,
    // expanded or stripped of quotes. The last one is not valid UTF-8 and must pass unchanged.
    const std::vector<std::string> arguments{"a b", "", "$HOME", "*", "'q'", "--x=\"y\"", "\xff"};
    const auto output = ProcessRunner::run(tool, arguments, 5s);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->standardOutput, "[a b]\n[]\n[$HOME]\n[*]\n['q']\n[--x=\"y\"]\n[\xff]\n");
}

TEST(ProcessRunner, AToolReadingItsInputSeesEndOfFileAtOnce) {
    const auto start = Clock::now();
    // With an input left open, cat would wait until the time-out of ten seconds; the limit of two
    // seconds below tells the two cases apart.
    const auto output = ProcessRunner::run(writeScript("reads.sh", "cat\necho done\n"), {}, 10s);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->standardOutput, "done\n");
    EXPECT_LT(secondsSince(start), 2);
}

TEST(ProcessRunner, DrainsBothOutputsTogether) {
    // Sequential reading would leave the tool blocked on a full error pipe.
    const fs::path tool = writeScript("loud.sh",
                                      "head -c 1000000 /dev/zero | tr '\\000' e >&2\n"
                                      "head -c 1000000 /dev/zero | tr '\\000' o\n");
    // A pipe holds 64 KiB by default on Linux, so a million bytes on each stream get through only
    // while the runner keeps reading.
    const auto output = ProcessRunner::run(tool, {}, 20s);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->standardOutput, std::string(1000000, 'o'));
    EXPECT_EQ(output->standardError, std::string(1000000, 'e'));
}

TEST(ProcessRunner, ToolsGetAFixedEnvironmentAndTheRootFolder) {
    ::setenv("GIT_DIR", "/somewhere/else", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // The two variables are set in this process to show that they do not reach the tool. They are
    // removed again before the first check that could leave the test.
    const auto output = ProcessRunner::run(writeScript("env.sh", "/usr/bin/env\npwd >&2\n"), {}, 5s);
    ::unsetenv("GIT_DIR");
    ::unsetenv("LANG");
    ASSERT_TRUE(output);

    std::istringstream lines(output->standardOutput);
    std::vector<std::string> variables;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("PWD=") && !line.starts_with("OLDPWD=")) { // the shell's own
            variables.push_back(line);
        }
    }
    std::vector<std::string> expected = ProcessRunner::toolEnvironment();
    // The order in which env prints the variables is not part of the rule, so both lists are
    // sorted.
    std::sort(variables.begin(), variables.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(variables, expected);
    EXPECT_EQ(output->standardError, "/\n");
    EXPECT_EQ(ProcessRunner::toolEnvironment().front(), "HOME=" + test::currentTestHome().home().string());
}

TEST(ProcessRunner, ATimeOutStopsTheToolAndEverythingItStarted) {
    const fs::path pids = scratch("pids");
    // $$ is the script's own process id and $! that of the sleep in the background, so the file
    // ends up with two lines. The script prints something first, yet the run gives no partial
    // output.
    const fs::path tool = writeScript("slow.sh", "echo $$ > \"$1\"\necho partial\nsleep 30 &\necho $! >> \"$1\"\nwait\n");
    const auto start = Clock::now();
    EXPECT_FALSE(ProcessRunner::run(tool, {pids.string()}, 0.5s));
    // Time-out, grace and slack: 0.5 + 2 + 1 = 3.5 seconds, far below the 30 seconds the sleep
    // would take.
    EXPECT_LT(secondsSince(start), 0.5 + 2 + 1);
    ASSERT_EQ(pidsIn(pids).size(), 2u);
    for (int pid : pidsIn(pids)) {
        EXPECT_TRUE(endsWithinASecond(pid)) << pid;
    }
}

TEST(ProcessRunner, AStopRequestEndsTheRunAndEverythingItStartedLikeATimeOut) {
    const fs::path pids = scratch("pids");
    const fs::path tool = writeScript("hangs.sh", "echo $$ > \"$1\"\nsleep 30 &\necho $! >> \"$1\"\nwait\n");
    std::stop_source stop;
    // Waits until both ids are in the file, so the stop request meets a tool whose child is
    // already running. The 30 seconds of the run leave the time-out out of play.
    std::thread stopper([&] {
        while (pidsIn(pids).size() < 2) {
            std::this_thread::sleep_for(5ms);
        }
        stop.request_stop();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(ProcessRunner::run(tool, {pids.string()}, 30s, stop.get_token()));
    stopper.join();
    EXPECT_LT(secondsSince(start), 2 + 1);
    for (int pid : pidsIn(pids)) {
        EXPECT_TRUE(endsWithinASecond(pid)) << pid;
    }
    // Once stopped, nothing more is started.
    EXPECT_FALSE(ProcessRunner::run(tool, {scratch("again").string()}, 30s, stop.get_token()));
    // The script would have written its process id there first thing, so an empty list shows that
    // it was not started.
    EXPECT_TRUE(pidsIn(scratch("again")).empty());
}

TEST(ProcessRunner, AToolThatIgnoresTheTerminateRequestIsKilledAfterTheGrace) {
    const fs::path pids = scratch("pids");
    // A signal ignored by the shell stays ignored in the programs it starts, so the sleep does not
    // react to the terminate request either and both have to be killed.
    const fs::path tool =
        writeScript("stubborn.sh", "trap '' TERM\necho $$ > \"$1\"\nsleep 30 &\necho $! >> \"$1\"\nwait\n");
    const auto start = Clock::now();
    EXPECT_FALSE(ProcessRunner::run(tool, {pids.string()}, 0.3s));
    const double elapsed = secondsSince(start);
    // The lower limit shows that the grace was really granted before the kill: 0.3 + 2 seconds,
    // less 0.1 for inexact timing.
    EXPECT_GE(elapsed, 0.3 + 2 - 0.1);
    EXPECT_LT(elapsed, 0.3 + 2 + 1);
    ASSERT_EQ(pidsIn(pids).size(), 2u);
    for (int pid : pidsIn(pids)) {
        EXPECT_TRUE(endsWithinASecond(pid)) << pid;
    }
}

TEST(ProcessRunner, AChildHoldingTheOutputOpenNeitherDelaysNorSpoilsTheResult) {
    const fs::path pids = scratch("pids");
    // The sleep inherits the script's output pipe and keeps it open after the script has ended.
    // Waiting for the end of the output would then last until the time-out, so the exit of the
    // tool has to decide.
    const fs::path tool = writeScript("forks.sh", "echo started\nsleep 30 &\necho $! > \"$1\"\nexit 0\n");
    const auto start = Clock::now();
    const auto output = ProcessRunner::run(tool, {pids.string()}, 20s);
    EXPECT_LT(secondsSince(start), 2);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->status, 0);
    EXPECT_EQ(output->standardOutput, "started\n");
    ASSERT_EQ(pidsIn(pids).size(), 1u);
    // A child left behind after a normal exit is ended too, not just after a time-out.
    EXPECT_TRUE(endsWithinASecond(pidsIn(pids).front()));
}

TEST(ProcessRunner, AToolThatClosesItsOutputsIsStillBoundByTheTimeOut) {
    // Both pipes reach their end right away while the tool goes on for 30 seconds, so the wait for
    // its exit needs the time limit as well.
    const fs::path tool = writeScript("closes.sh", "exec >/dev/null 2>&1\nsleep 30\n");
    const auto start = Clock::now();
    EXPECT_FALSE(ProcessRunner::run(tool, {}, 0.3s));
    EXPECT_LT(secondsSince(start), 0.3 + 2 + 1);
}

TEST(ProcessRunner, HasDeveloperDirectoryTrustsOnlyAnExistingPrintedPath) {
    const fs::path developer = scratch("Developer");
    fs::create_directories(developer);
    struct Case {
        const char* name;
        std::string body; // empty: no tool at all
        bool expected;
    };
    // Each row breaks one condition. The tool with status 2 prints a folder that exists, so its
    // status alone must rule it out; the last row shows that blanks around the path are trimmed.
    const std::vector<Case> cases{
        {"missing tool", "", false},
        {"non-zero exit", "echo '" + developer.string() + "'\nexit 2\n", false},
        {"only blanks", "printf '  \\n\\t\\n'\n", false},
        {"a path that does not exist", "echo '" + (developer / "gone").string() + "'\n", false},
        {"a padded existing path", "printf '  %s\\n' '" + developer.string() + "'\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows write the same script file one after another, so each run sees the body of its
        // own row.
        const fs::path tool = c.body.empty() ? scratch("no-xcode-select") : writeScript("xcode-select", c.body);
        EXPECT_EQ(ProcessRunner::hasDeveloperDirectory(tool), c.expected);
    }
}
