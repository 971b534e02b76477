/*
 * Tests the two decisions taken before a worktree is touched: whether git may be run in it at all,
 * and whether its folder may be removed. The status tests fix the exact git arguments and the
 * reading of their output, then try both on real repositories. The gate tests change configuration
 * files and expect canInspect to refuse whatever could make git start a foreign program or lead it
 * to another configuration. Several of them first let real git run a filter that leaves a mark
 * file, which proves that the danger in the fixture exists. The last test goes through the places
 * and states that rule out removal.
 */
#include "devjunk/GitWorktreeSafety.h"
#include "devjunk/GitWorktreeStatus.h"

#include "devjunk/GitWorktreeFinder.h"

#include "GitFixture.h"
#include "TemporaryMount.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace dustmere;
namespace fs = std::filesystem;
using test::Git;

namespace {

fs::path home() { return test::currentTestHome().home(); }
fs::path scratch() { return test::currentTestHome().scratch(); }

// A repository at code/app whose data.txt goes through a filter named
// "evil" (defined nowhere yet), with a worktree at code/wt.
struct Fixture {
    fs::path h = home();
    fs::path app = h / "code/app";
    fs::path wt = h / "code/wt";

    Fixture() {
        // Git passes data through unchanged when the filter named in .gitattributes isn't defined,
        // so the fixture works normally until a test defines "evil" in some configuration.
        Git::makeRepository(app, {{"data.txt", "data\n"}, {".gitattributes", "data.txt filter=evil\n"}});
        Git::must(app, {"worktree", "add", "-q", "-b", "topic", wt.string()});
    }
    fs::path record() const { return app / ".git/worktrees/wt"; }
    // Looks the worktree up again on each call, so it reflects what a test has changed on disk. It
    // may be called only while wt still counts as a worktree, because the result is used without a
    // check.
    GitWorktree worktree() const { return *GitWorktreeFinder::worktreeAt(wt.string(), h.string()); }
};

// The command the evil filter runs: it leaves a mark, then passes the data on.
std::string markingFilter(const fs::path& mark) { return "touch '" + mark.string() + "'; cat"; }

// Whether git, run with `arguments` after the tests' own environment, ran a
// filter that leaves `mark`: the file it filters is made to look changed, so
// that git has to read it again.
bool gitRanFilter(const fs::path& dataFile, const std::vector<std::string>& arguments, const fs::path& mark) {
    // A mark left by an earlier run would look like a filter run of this call.
    fs::remove(mark);
    // Static, so that each call sets a time not used before: one minute past midnight, then two,
    // and so on. With a repeated time git could find the file unchanged since its last look and
    // skip the filter.
    static int minute = 0;
    test::setModificationTime(dataFile, std::chrono::sys_days(std::chrono::year(2001) / 1 / 1) +
                                            std::chrono::minutes(++minute));
    const Git::Result result = Git::runBare(arguments);
    EXPECT_EQ(result.status, 0) << result.error;
    return fs::exists(mark);
}

std::vector<std::string> without(std::vector<std::string> arguments, const std::string& argument) {
    // Removes each entry equal to the argument and works on its own copy, so the caller's list
    // stays whole.
    std::erase(arguments, argument);
    return arguments;
}

} // namespace

TEST(GitWorktreeStatus, ArgumentListsAndCounts) {
    const std::string path = "/h/my code/wt";
    // The path with its space is one list entry without quotes, as no shell splits it. The
    // settings given with -c override the repository's own, which keeps git from starting a
    // configured file monitor or hook, and --no-optional-locks keeps a status from rewriting the
    // index.
    EXPECT_EQ(GitWorktreeStatus::statusArguments(path),
              (std::vector<std::string>{"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null",
                                        "--no-optional-locks", "-C", path, "status", "--porcelain",
                                        "--untracked-files=normal", "--ignore-submodules=all"}));
    // Counts the commits that HEAD reaches but no branch, remote branch or tag does, so those that
    // only this worktree's HEAD holds among these refs.
    EXPECT_EQ(GitWorktreeStatus::unreferencedCommitsArguments(path),
              (std::vector<std::string>{"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null",
                                        "--no-optional-locks", "-C", path, "rev-list", "--count", "HEAD", "--not",
                                        "--branches", "--remotes", "--tags"}));

    const GitWorktreeStatus recorded = GitWorktreeStatus::parsePorcelain("?? new.txt\n!! ignored.o\n M a.txt\nR  b -> c\nxy\n\n");
    EXPECT_EQ(recorded, (GitWorktreeStatus{2, 1, 0}));
    EXPECT_EQ(recorded.uncommitted(), 3);
    EXPECT_FALSE(recorded.isClean());
    EXPECT_TRUE(GitWorktreeStatus::parsePorcelain("").isClean());
    // "é" takes two bytes, so with the carriage return this line has three, still too few for an
    // entry; "M  x" has four and counts.
    EXPECT_EQ(GitWorktreeStatus::parsePorcelain("é\r\nM  x"), (GitWorktreeStatus{1, 0, 0})) << "a short line is no entry";
}

TEST(GitWorktreeStatus, CountsWhatRealGitReports) {
    Git::makeRepository(home() / "app", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {".gitignore", "*.o\n"}});
    const fs::path wt = home() / "wt";
    // Detached on purpose, so that the commit made further down belongs to no branch.
    Git::must(home() / "app", {"worktree", "add", "-q", "--detach", wt.string()});
    // Four changes for three entries: the edited a.txt and the staged rename count as 2 changed,
    // new.txt as 1 untracked, and build.o is ignored through *.o.
    test::writeFile(wt / "a.txt", "changed\n");
    Git::must(wt, {"mv", "b.txt", "c.txt"});
    test::writeFile(wt / "new.txt", "new\n");
    test::writeFile(wt / "build.o", "ignored\n");
    const Git::Result status = Git::runBare(GitWorktreeStatus::statusArguments(wt.string()));
    ASSERT_EQ(status.status, 0) << status.error;
    EXPECT_EQ(GitWorktreeStatus::parsePorcelain(status.output), (GitWorktreeStatus{2, 1, 0})) << status.output;

    Git::must(wt, {"commit", "-q", "-am", "on no branch"});
    const Git::Result count = Git::runBare(GitWorktreeStatus::unreferencedCommitsArguments(wt.string()));
    ASSERT_EQ(count.status, 0) << count.error;
    EXPECT_EQ(count.output, "1\n") << "the commit made on the detached HEAD";
}

// The configurations git may be run under, and those it may not: each row
// adds to the repository's config and the worktree's config.worktree.
TEST(GitWorktreeSafety, ConfigurationGate) {
    const Fixture f;
    const fs::path config = f.app / ".git/config";
    const fs::path worktreeConfig = f.record() / "config.worktree";
    const std::string original = test::readFile(config);
    // Builds one comment line of exactly the given length: two characters in front, bytes - 3 of
    // filling, and the newline. Being a comment, it leaves the size as the only thing that can
    // decide.
    const auto padded = [](size_t bytes) { return "# " + std::string(bytes - 3, 'x') + "\n"; };
    struct Case {
        const char* what;
        std::string config;
        std::optional<std::string> worktreeConfig;
        bool allowed;
    };
    // A filter command passes only when its whole value is one of the known Git LFS commands for
    // that very key, so text added after it or the smudge command under clean is refused. Includes
    // are refused whatever they name. The rows with several headers, or with a "]" inside quotes,
    // check that a key is found on the header's own line. A config.worktree passes at 1,048,575
    // bytes and is refused one byte later.
    const Case cases[] = {
        {"as git made it", "", std::nullopt, true},
        {"an include", "[include]\n\tpath = other.inc\n", std::nullopt, false},
        {"a conditional include", "[includeIf \"gitdir:/x/\"]\n\tpath = y\n", std::nullopt, false},
        {"an include header in other letter case, last", "[user]\n\tname = x\n[IncludeIF \"onbranch:main\"]\n",
         std::nullopt, false},
        {"Git LFS as it installs itself",
         "[filter \"lfs\"]\n\tclean = git-lfs clean -- %f\n\tsmudge = git-lfs smudge -- %f\n"
         "\tprocess = git-lfs filter-process\n\trequired = true\n",
         std::nullopt, true},
        {"Git LFS quoted, spelled git lfs, without smudging",
         "[filter \"lfs\"]\n\tclean = \"git lfs clean -- %f\"\n\tsmudge = git-lfs smudge --skip -- %f\n"
         "\tprocess = git-lfs filter-process --skip\n",
         std::nullopt, true},
        {"a clean filter of another program", "[filter \"x\"]\n\tclean = gzip -c\n", std::nullopt, false},
        {"a smudge key without a value", "[filter \"x\"]\n\tsmudge\n", std::nullopt, false},
        {"git-lfs with nothing after it", "[filter \"x\"]\n\tprocess = git-lfs\n", std::nullopt, false},
        {"a command that merely begins with git-lfs", "[filter \"lfs\"]\n\tclean = git-lfs clean -- %f; touch /tmp/x\n",
         std::nullopt, false},
        {"an LFS command under another key", "[filter \"lfs\"]\n\tclean = git-lfs smudge -- %f\n", std::nullopt, false},
        {"a key on the header's line", "[filter \"x\"] clean = touch /tmp/x\n", std::nullopt, false},
        {"a key after two headers on one line", "[core] [filter.x] smudge = evil\n", std::nullopt, false},
        {"a ] inside the quoted subsection", "[filter \"a]b\"] process = evil\n", std::nullopt, false},
        {"filter keys outside a filter section", "[diff]\n\tclean = x\n[core]\n\tsmudge = y\n", std::nullopt, true},
        {"commented filter keys", "[filter \"x\"]\n# clean = evil\n\t; smudge = evil\n", std::nullopt, true},
        {"an include in config.worktree", "", "[include]\n\tpath = x\n", false},
        {"config.worktree of 1,048,575 bytes", "", padded(1'048'575), true},
        {"config.worktree of 1,048,576 bytes", "", padded(1'048'576), false},
        {"a config that is no UTF-8", "[user]\n\tname = \xff\n", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Starts from git's own text each time, so that no row inherits the additions of the one
        // before.
        test::writeFile(config, original + c.config);
        // Clears what an earlier row left; it's no error when the file isn't there.
        fs::remove(worktreeConfig);
        if (c.worktreeConfig) {
            test::writeFile(worktreeConfig, *c.worktreeConfig);
        }
        EXPECT_EQ(GitWorktreeSafety::canInspect(f.worktree()), c.allowed) << c.what;
    }
    // Git joins a line ending in a backslash with the next one, so the command is longer than its
    // first line, which alone would match an LFS command.
    EXPECT_TRUE(GitWorktreeSafety::isRiskyConfig("[filter \"x\"]\n\tclean = git-lfs clean -- %f\\\n\t&& touch /tmp/x\n"))
        << "a value continued on the next line is no exact LFS command";
    // Lines with an empty key or nothing but "=" must neither upset the parser nor count as a
    // filter command.
    EXPECT_FALSE(GitWorktreeSafety::isRiskyConfig("=\n==\n[filter \"x\"]\n=\n"));
}

TEST(GitWorktreeSafety, ConfigurationFilesThatCannotBeReadRefuse) {
    const Fixture f;
    const fs::path worktreeConfig = f.record() / "config.worktree";
    // Shows that the untouched fixture is accepted, so that each refusal below comes from the
    // change made just before it.
    ASSERT_TRUE(GitWorktreeSafety::canInspect(f.worktree()));

    // Claims 64 GiB: refused after reading no more than the limit.
    test::writeFile(worktreeConfig, "[core]\n");
    // Extends the file without writing data, so it has the length but takes hardly any space. The
    // cast matters: 64 << 30 doesn't fit into an int of 32 bits.
    ASSERT_EQ(::truncate(worktreeConfig.c_str(), int64_t(64) << 30), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GitWorktreeSafety::canInspect(f.worktree()));
    // A generous bound, meant only to tell a read that stops at the limit from one that goes
    // through all 64 GiB.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    fs::remove(worktreeConfig);
    test::writeFile(scratch() / "harmless", "[core]\n");
    // The target holds harmless text that would pass in a regular file, so the refusal is due to
    // the link.
    fs::create_symlink(scratch() / "harmless", worktreeConfig);
    EXPECT_FALSE(GitWorktreeSafety::canInspect(f.worktree())) << "a link where the file belongs";
    fs::remove(worktreeConfig);
    fs::create_directory(worktreeConfig);
    EXPECT_FALSE(GitWorktreeSafety::canInspect(f.worktree())) << "a folder where the file belongs";
    fs::remove(worktreeConfig);

    // Without commondir, the config two levels above the record is read.
    fs::remove(f.record() / "commondir");
    test::writeFile(f.app / ".git/config", test::readFile(f.app / ".git/config") + "[include]\n\tpath = x\n");
    EXPECT_FALSE(GitWorktreeSafety::canInspect(f.worktree()));
}

// Where the configuration reaches git by other ways than the record's own
// reading of its files: each fixture is run through real git first, to show
// that git does run the filter there.
TEST(GitWorktreeSafety, GitIsNeverLedToAConfigurationNobodyChecked) {
    const Fixture f;
    const fs::path mark = scratch() / "filter-ran";
    // The filter's touch can create the mark only if its folder exists.
    fs::create_directories(scratch());
    const std::string evil = "[filter \"evil\"]\n\tclean = " + markingFilter(mark) + "\n";

    {
        SCOPED_TRACE("a key on the line of its section header");
        const std::string original = test::readFile(f.app / ".git/config");
        test::writeFile(f.app / ".git/config", original + "[filter \"evil\"] clean = " + markingFilter(mark) + "\n");
        // Uses the very arguments of the real status call, which shows that they don't keep git
        // from running a clean filter; only the gate does.
        EXPECT_TRUE(gitRanFilter(f.wt / "data.txt", GitWorktreeStatus::statusArguments(f.wt.string()), mark));
        EXPECT_FALSE(GitWorktreeSafety::canInspect(f.worktree()));
        // The blocks share one fixture, so this one must put the config back or the later ones
        // would be refused because of it.
        test::writeFile(f.app / ".git/config", original);
    }
    {
        SCOPED_TRACE("a submodule's own configuration");
        Git::makeRepository(f.h / "lib", {{"data.txt", "lib\n"}, {".gitattributes", "data.txt filter=evil\n"}});
        Git::must(f.app, {"submodule", "add", "-q", (f.h / "lib").string(), "sub"});
        // The submodule reaches the worktree in steps: it is committed on main, merged into the
        // topic branch, and only then checked out there by the update.
        Git::must(f.app, {"commit", "-q", "-m", "sub"});
        Git::must(f.wt, {"merge", "-q", "main"});
        Git::must(f.wt, {"submodule", "update", "-q", "--init"});
        // A submodule checked out in a linked worktree has its git folder below that worktree's
        // record, not in the repository's own modules folder.
        const fs::path subConfig = f.record() / "modules/sub/config";
        ASSERT_TRUE(fs::exists(subConfig));
        test::writeFile(subConfig, test::readFile(subConfig) + evil);
        const std::vector<std::string> arguments = GitWorktreeStatus::statusArguments(f.wt.string());
        // The same call without --ignore-submodules=all, to show that this one argument makes the
        // difference.
        EXPECT_TRUE(gitRanFilter(f.wt / "sub/data.txt", without(arguments, "--ignore-submodules=all"), mark))
            << "git status goes into submodules by default";
        EXPECT_TRUE(GitWorktreeSafety::canInspect(f.worktree())) << "the gate reads no submodule's configuration";
        EXPECT_FALSE(gitRanFilter(f.wt / "sub/data.txt", arguments, mark)) << "so the status leaves them out";
    }
    {
        SCOPED_TRACE("a record without commondir is its own common folder");
        Git::must(f.app, {"worktree", "add", "-q", "-b", "solo", (f.h / "code/solo").string()});
        const fs::path record = f.app / ".git/worktrees/solo";
        fs::remove(record / "commondir");
        // Without commondir git treats the record as a complete repository, so it needs objects
        // and refs of its own for the status to succeed.
        fs::copy(f.app / ".git/objects", record / "objects", fs::copy_options::recursive);
        fs::copy(f.app / ".git/refs", record / "refs", fs::copy_options::recursive);
        // The filter stands only in the record's own config, which git now reads, while the
        // repository's .git/config stays without it. A gate that looked just at the latter would
        // let this through.
        test::writeFile(record / "config", evil);
        const std::string solo = (f.h / "code/solo").string();
        EXPECT_TRUE(gitRanFilter(f.h / "code/solo/data.txt", GitWorktreeStatus::statusArguments(solo), mark));
        EXPECT_FALSE(GitWorktreeSafety::canInspect(*GitWorktreeFinder::worktreeAt(solo, f.h.string())));
    }
    {
        SCOPED_TRACE("a record reached through a linked worktrees folder");
        // The worktree's record really lies in a bare repository with the
        // filter; its .git file names the record through a decoy
        // repository whose "worktrees" is a link to the real one, and whose
        // config is harmless.
        Git::must(f.h, {"clone", "-q", "--bare", f.app.string(), (f.h / "evil.git").string()});
        Git::must(f.h / "evil.git", {"worktree", "add", "-q", "-b", "lure", (f.h / "code/lure").string()});
        test::writeFile(f.h / "evil.git/config", test::readFile(f.h / "evil.git/config") + evil);
        fs::create_directories(f.h / "code/decoy/.git");
        test::writeFile(f.h / "code/decoy/.git/config", "[core]\n\tbare = false\n");
        fs::create_directory_symlink(f.h / "evil.git/worktrees", f.h / "code/decoy/.git/worktrees");
        test::writeFile(f.h / "code/lure/.git", "gitdir: " + (f.h / "code/decoy/.git/worktrees/lure").string() + "\n");
        const std::string lure = (f.h / "code/lure").string();
        // Git follows the link to the bare repository and uses its config with the filter,
        // although the path in the .git file goes through the decoy.
        EXPECT_TRUE(gitRanFilter(f.h / "code/lure/data.txt", GitWorktreeStatus::statusArguments(lure), mark));
        const std::optional<GitWorktree> worktree = GitWorktreeFinder::worktreeAt(lure, f.h.string());
        // The finder still accepts the folder, because the record and the .git file name each
        // other through the link; the refusal has to come from the gate.
        ASSERT_TRUE(worktree);
        EXPECT_EQ(worktree->repository, (f.h / "code/decoy").string()) << "the record as its files name it";
        EXPECT_FALSE(GitWorktreeSafety::canInspect(*worktree));
    }
    {
        SCOPED_TRACE("a worktree whose .git file now leads to another record");
        GitWorktree stale = f.worktree();
        // Changes the value in memory only, so the record it carries differs from the one that the
        // .git file on disk leads to.
        stale.record = (f.app / ".git/worktrees/solo").string();
        EXPECT_FALSE(GitWorktreeSafety::canInspect(stale));
    }
}

// Every folder that must not go to the Trash as a worktree.
TEST(GitWorktreeSafety, RemovableOnlyAsAnUnlockedLinkedWorktreeInTheHome) {
    const Fixture f;
    const fs::path& h = f.h;
    // Lies in the scratch folder, outside the home that is passed to isRemovable.
    const fs::path outside = scratch() / "out";
    Git::must(f.app, {"worktree", "add", "-q", "-b", "a", (h / "top").string()});
    Git::must(f.app, {"worktree", "add", "-q", "-b", "b", (h / "Library/dev/wt").string()});
    Git::must(f.app, {"worktree", "add", "-q", "-b", "c", (h / "LIBRARY/dev/wt").string()});
    Git::must(f.app, {"worktree", "add", "-q", "-b", "d", (outside / "wt").string()});
    Git::must(f.app, {"worktree", "add", "-q", "-b", "e", (h / "code/held").string()});
    Git::must(f.app, {"worktree", "lock", (h / "code/held").string()});
    // All the worktrees here were made by git itself, so a refusal can't stem from a broken record
    // but from the place, the lock, or the folder being no linked worktree. The last row spells
    // the allowed folder with "..", which must not change the answer.
    struct Case {
        fs::path folder;
        bool removable;
    } cases[] = {
        {f.wt, true},
        {h / "top", false},             // directly in the home
        {h / "Library/dev/wt", false},  // in the Library folder
        {h / "LIBRARY/dev/wt", false},  // in any letter case
        {outside / "wt", false},        // outside the home
        {h / "code/held", false},       // locked
        {f.app, false},                 // a main checkout
        {h / "code/missing", false},
        {h / "code/wt/../wt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GitWorktreeSafety::isRemovable(c.folder.string(), h.string()), c.removable) << c.folder;
    }

    // A file system mounted on the worktree folder, carrying its .git file.
    const std::string gitFile = test::readFile(f.wt / ".git");
    // Comes after the table, since the mount hides the worktree's own content. For the same reason
    // its .git text was read beforehand.
    const auto mount = test::TemporaryMount::on(f.wt);
    if (!mount) {
        GTEST_SKIP() << "no mount namespace here";
    }
    // Written into the mounted file system, so that the folder again looks like the worktree its
    // record names.
    test::writeFile(f.wt / ".git", gitFile);
    // Confirms that the pointer and the record still match, which leaves the mount as the reason
    // for the refusal that follows.
    ASSERT_TRUE(GitWorktreeFinder::recordForWorktree(f.wt.string()));
    EXPECT_FALSE(GitWorktreeSafety::isRemovable(f.wt.string(), h.string()));
}
