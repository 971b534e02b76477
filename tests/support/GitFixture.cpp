/*
 * Runs git for fixtures through /usr/bin/env, so that the child sees only a fixed environment and
 * the current test's home. The run variants put their arguments behind that environment and share
 * one launcher; the repository helper builds on the variant that reports failures to the test. A
 * test must be running, since the home is looked up on each call.
 */
#include "GitFixture.h"

#include "TestHome.h"
#include "sys/ProcessRunner.h"

#include <gtest/gtest.h>

namespace dustmere::test {
namespace {

// These are arguments for env, in the order it needs: -i empties the environment, the assignments
// fill it, and the program comes last.
std::vector<std::string> environment() {
    return {"-i",
            "HOME=" + currentTestHome().home().string(),
            "PATH=/usr/bin:/bin",
            "LC_ALL=C.UTF-8",
            "GIT_CONFIG_NOSYSTEM=1",
            "GIT_CONFIG_GLOBAL=/dev/null",
            "/usr/bin/git"};
}

Git::Result runWith(std::vector<std::string> arguments) {
    const auto output = ProcessRunner::run("/usr/bin/env", arguments, ProcessRunner::Seconds(60));
    if (!output) {
        return {};
    }
    return {output->status, output->standardOutput, output->standardError};
}

} // namespace

Git::Result Git::run(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = environment();
    // Git takes these options only before the subcommand, so the caller's arguments follow them.
    all.insert(all.end(), {"-c", "user.name=Dustmere Test", "-c", "user.email=test@example.invalid", "-c",
                           "init.defaultBranch=main", "-c", "protocol.file.allow=always", "-C", folder.string()});
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runWith(std::move(all));
}

Git::Result Git::runBare(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = environment();
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runWith(std::move(all));
}

std::string Git::must(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    const Result result = run(folder, arguments);
    std::string command;
    for (const std::string& argument : arguments) {
        command += " " + argument;
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(result.status, 0) << "git" << command << " in " << folder << ": " << result.error;
    return result.output;
}

void Git::makeRepository(const std::filesystem::path& folder,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    writeFile(folder / "README", "read me\n");
    for (const auto& [path, text] : files) {
        writeFile(folder / path, text);
    }
    must(folder, {"init", "-q"});
    must(folder, {"add", "-A"});
    must(folder, {"commit", "-q", "-m", "first"});
}

} // namespace dustmere::test
