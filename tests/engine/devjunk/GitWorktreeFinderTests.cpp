/*
 * Runs GitWorktreeFinder against repositories that real git creates in a temporary home, then
 * damages or copies their files to see which folders still count as linked worktrees. A worktree
 * is proved by two files that name each other: the .git file in its folder leads to a record under
 * the repository's .git/worktrees, and that record's gitdir file leads back. The tests go from
 * whole inventories, through single folders and repositories, to the parsing of HEAD texts and
 * folder names. The fixture must be built before a test changes anything, since later steps rely
 * on the records git wrote for it.
 */
#include "devjunk/GitWorktreeFinder.h"
#include "devjunk/GitWorktreeSafety.h"

#include "GitFixture.h"
#include "TestHome.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace dustmere;
namespace fs = std::filesystem;
using test::Git;
using Tool = GitWorktree::Tool;

namespace {

fs::path home() { return test::currentTestHome().home(); }

// A repository at code/app with linked worktrees of every kind git and the
// tools make: on a branch, detached below the Codex root, inside the
// project's .claude folder, three levels below the Conductor root, locked,
// and one deleted behind git's back.
struct Fixture {
    // The order of these two fields matters: members are initialised as declared, and app is built
    // from h.
    fs::path h = home();
    fs::path app = h / "code/app";

    Fixture() {
        // The repository has to exist before the worktree commands below, which run inside it.
        Git::makeRepository(app);
        Git::must(app, {"worktree", "add", "-q", "-b", "feature", (h / "code/app-feature").string()});
        Git::must(app, {"worktree", "add", "-q", "--detach", (h / ".codex/worktrees/a1b2/app").string()});
        Git::must(app, {"worktree", "add", "-q", "-b", "fix/Crash", (app / ".claude/worktrees/fix").string()});
        Git::must(app, {"worktree", "add", "-q", "-b", "ws", (h / "conductor/one/two/ws").string()});
        Git::must(app, {"worktree", "add", "-q", "-b", "held", (h / "code/app-held").string()});
        Git::must(app, {"worktree", "lock", (h / "code/app-held").string()});
        Git::must(app, {"worktree", "add", "-q", "-b", "gone", (h / "code/app-gone").string()});
        // Deletes the folder without telling git, so its record stays behind under .git/worktrees
        // and becomes the one stale record of this fixture.
        fs::remove_all(h / "code/app-gone");
    }
    // Git names a record after the last part of the worktree's path, so code/app-feature has the
    // record "app-feature" and .codex/worktrees/a1b2/app has "app".
    fs::path record(const std::string& name) const { return app / ".git/worktrees" / name; }
};

// Seven characters, the length to which the finder cuts a detached commit.
std::string head(const fs::path& repository) { return Git::must(repository, {"rev-parse", "HEAD"}).substr(0, 7); }

} // namespace

TEST(GitWorktreeFinder, InventoryOfARealRepository) {
    const Fixture f;
    const fs::path& h = f.h;
    // A worktree only the Cursor root leads to: its repository is not handed over.
    Git::makeRepository(h / "elsewhere/lib");
    Git::must(h / "elsewhere/lib", {"worktree", "add", "-q", "-b", "c", (h / ".cursor/worktrees/lib/c").string()});
    // Too deep below the Codex root (three levels), and not handed over.
    Git::must(h / "elsewhere/lib", {"worktree", "add", "-q", "-b", "deep", (h / ".codex/worktrees/x/y/deep").string()});

    // The repository is given twice, once with a trailing slash, beside a path that doesn't exist.
    // The duplicate must not list its worktrees again, and the missing path must add nothing and
    // stop nothing.
    const GitWorktreeInventory inventory =
        GitWorktreeFinder::inventory({f.app.string(), f.app.string() + "/", (h / "missing").string()}, h.string());

    struct Expected {
        fs::path url;
        Tool tool;
        std::optional<std::string> branch;
        bool detached;
        bool locked;
        std::string record;
        fs::path repository;
    };
    // Sorted by the bytes of the path. That puts code/app-feature and code/app-held before
    // code/app/.claude, because "-" (0x2D) is less than "/" (0x2F). The deleted app-gone and the
    // worktree three levels below the Codex root are absent.
    const std::vector<Expected> expected{
        {h / ".codex/worktrees/a1b2/app", Tool::codex, std::nullopt, true, false, "app", f.app},
        {h / ".cursor/worktrees/lib/c", Tool::cursor, "c", false, false, "c", h / "elsewhere/lib"},
        {h / "code/app-feature", Tool::other, "feature", false, false, "app-feature", f.app},
        {h / "code/app-held", Tool::other, "held", false, true, "app-held", f.app},
        {f.app / ".claude/worktrees/fix", Tool::claudeCode, "fix/Crash", false, false, "fix", f.app},
        {h / "conductor/one/two/ws", Tool::conductor, "ws", false, false, "ws", f.app},
    };
    // Stops the test on a wrong count, since the loop indexes both lists by the same number.
    ASSERT_EQ(inventory.worktrees.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const GitWorktree& worktree = inventory.worktrees[i];
        const Expected& e = expected[i];
        EXPECT_EQ(worktree.url, e.url.string());
        EXPECT_EQ(worktree.tool, e.tool) << e.url;
        EXPECT_EQ(worktree.branch, e.branch) << e.url;
        EXPECT_EQ(worktree.detachedAt.has_value(), e.detached) << e.url;
        EXPECT_EQ(worktree.isLocked, e.locked) << e.url;
        EXPECT_EQ(lastPathComponent(worktree.record), e.record) << e.url;
        EXPECT_EQ(worktree.repository, e.repository.string()) << e.url;
        EXPECT_TRUE(worktree.lastUsed) << e.url;
    }
    EXPECT_EQ(inventory.worktrees[0].detachedAt, head(f.app));
    EXPECT_EQ(inventory.worktrees[0].displayName(), "a1b2/app") << "named after its repository";
    EXPECT_EQ(inventory.worktrees[2].displayName(), "app-feature");
    ASSERT_EQ(inventory.stale.size(), 1u);
    // Only app has a record whose folder is gone, so one entry is expected, without any for the
    // missing path or for elsewhere/lib.
    EXPECT_EQ(inventory.stale[0].repository, f.app.string());
    EXPECT_EQ(inventory.stale[0].records, (std::vector<std::string>{f.record("app-gone").string()}));
    // Joining the path without quotes matches only as long as the test home has no character that
    // the shell would need quoted.
    EXPECT_EQ(inventory.stale[0].pruneCommand(), "git -C " + f.app.string() + " worktree prune");
}

TEST(GitWorktreeFinder, BareRepositoriesSubmodulesAndCopiedRecords) {
    const Fixture f;
    const fs::path& h = f.h;
    // A bare repository has no .git folder inside it: its records lie directly in
    // code/app.git/worktrees. The finder must therefore not take the parent folder as the
    // repository, as it does for a normal checkout.
    Git::must(h / "code", {"clone", "-q", "--bare", f.app.string(), (h / "code/app.git").string()});
    Git::must(h / "code/app.git", {"worktree", "add", "-q", "-b", "b", (h / "code/wt/App").string()});
    const std::optional<GitWorktree> bare = GitWorktreeFinder::worktreeAt((h / "code/wt/App").string(), h.string());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->repository, (h / "code/app.git").string()) << "a bare repository is its own common folder";
    // The ".git" ending is dropped from the name, and this shortened name is what the folder "App"
    // then clashes with below.
    EXPECT_EQ(bare->repositoryName(), "app");
    EXPECT_EQ(bare->displayName(), "wt/App") << "the name clashes in any letter case";
    // The clone starts without the worktrees of its source, so only code/wt/App is found.
    EXPECT_EQ(GitWorktreeFinder::scanRepository((h / "code/app.git").string(), h.string()).worktrees.size(), 1u);

    // A submodule's .git file leads into the repository's "modules" folder.
    Git::makeRepository(h / "code/lib");
    Git::must(f.app, {"submodule", "add", "-q", (h / "code/lib").string(), "sub"});
    // Makes sure the case is real: were sub/.git a folder, the next check would pass for the same
    // reason as a main checkout.
    ASSERT_TRUE(fs::is_regular_file(f.app / "sub/.git"));
    EXPECT_FALSE(GitWorktreeFinder::worktreeAt((f.app / "sub").string(), h.string()));
    EXPECT_FALSE(GitWorktreeFinder::worktreeAt(f.app.string(), h.string())) << "a main checkout's .git is a folder";

    // A record copied into another repository names a .git file that points
    // back to the original record: neither a worktree nor stale there.
    Git::makeRepository(h / "code/other");
    // The copy creates just the last folder of its target, so the parent must be there first.
    fs::create_directories(h / "code/other/.git/worktrees");
    fs::copy(f.record("app-feature"), h / "code/other/.git/worktrees/app-feature", fs::copy_options::recursive);
    // The copied gitdir still names code/app-feature/.git, which exists, so the record isn't
    // stale; but that file leads to the record in code/app, so it isn't a worktree of this
    // repository either.
    const auto other = GitWorktreeFinder::scanRepository((h / "code/other").string(), h.string());
    EXPECT_TRUE(other.worktrees.empty());
    EXPECT_TRUE(other.staleRecords.empty());

    // A record whose folder is there but whose .git file is gone: neither.
    fs::remove(h / "code/app-feature/.git");
    const auto scan = GitWorktreeFinder::scanRepository(f.app.string(), h.string());
    EXPECT_EQ(scan.staleRecords, (std::vector<std::string>{f.record("app-gone").string()}));
    for (const GitWorktree& worktree : scan.worktrees) {
        EXPECT_NE(worktree.url, (h / "code/app-feature").string());
    }
}

// Every way a folder's ".git" file or its record can fail to name a linked
// worktree; each row spoils one thing of a real worktree at code/app-feature.
TEST(GitWorktreeFinder, RecordsThatDoNotNameTheirWorktreeBack) {
    const Fixture f;
    const fs::path worktree = f.h / "code/app-feature";
    const fs::path gitFile = worktree / ".git";
    const fs::path record = f.record("app-feature");
    // The line in the form git writes it, newline included; several rows extend it or change its
    // start.
    const std::string pointer = "gitdir: " + record.string() + "\n";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool isWorktree;
    };
    // Besides broken text, the rows mark the limit on size: newlines fill the valid pointer up to
    // 4,095 bytes, which is accepted, and one more byte is refused. Relative paths are resolved
    // from the worktree folder, so ../app/.git/worktrees/./app-feature leads from code/app-feature
    // to the right record. The last rows keep the text well formed but break the match between the
    // .git file and the record.
    const Case cases[] = {
        {"as git made it", [] {}, true},
        {"no space after gitdir:, then a relative path with ..",
         [&] { test::writeFile(gitFile, "gitdir:../app/.git/worktrees/./app-feature"); }, true},
        {"blank lines before, tabs around the path",
         [&] { test::writeFile(gitFile, "\n\r\ngitdir:\t" + record.string() + " \t\r\n"); }, true},
        {"white space before gitdir:", [&] { test::writeFile(gitFile, " " + pointer); }, false},
        {"a pointer of 4,095 bytes",
         [&] { test::writeFile(gitFile, pointer + std::string(4095 - pointer.size(), '\n')); }, true},
        {"a pointer of 4,096 bytes",
         [&] { test::writeFile(gitFile, pointer + std::string(4096 - pointer.size(), '\n')); }, false},
        {"a pointer of 5,000 bytes", [&] { test::writeFile(gitFile, "gitdir: /" + std::string(4990, 'a')); }, false},
        {"a pointer that is no UTF-8", [&] { test::writeFile(gitFile, pointer + "\xff\xfe"); }, false},
        {"a pointer with a NUL", [&] { test::writeFile(gitFile, "gitdir: " + record.string() + std::string(1, '\0') + "x"); }, false},
        {"an empty line after trimming", [&] { test::writeFile(gitFile, "gitdir:  \t \nsomething"); }, false},
        {"the .git file is a link to the real one",
         [&] {
             // The content stays reachable under the same name, so only the link can be the reason
             // for refusal.
             fs::rename(gitFile, worktree / "real-git");
             fs::create_symlink(worktree / "real-git", gitFile);
         },
         false},
        {"the record is a link to the real record",
         [&] {
             fs::rename(record, f.h / "moved-record");
             fs::create_directory_symlink(f.h / "moved-record", record);
         },
         false},
        {"pointing outside any worktrees folder", [&] { test::writeFile(gitFile, "gitdir: " + (f.app / ".git").string()); },
         false},
        {"pointing at the record of another worktree",
         [&] { test::writeFile(gitFile, "gitdir: " + f.record("app-held").string()); }, false},
        {"the record's gitdir names another worktree's .git file",
         [&] { test::writeFile(record / "gitdir", (f.h / "code/app-held/.git").string() + "\n"); }, false},
        {"the record's gitdir names the folder in other letter case",
         [&] { test::writeFile(record / "gitdir", (f.h / "code/APP-FEATURE/.git").string() + "\n"); }, false},
    };
    // Kept before the first row runs, so that each row can start from exactly what git wrote.
    const std::string gitFileText = test::readFile(gitFile);
    const std::string recordGitdir = test::readFile(record / "gitdir");
    for (const Case& c : cases) {
        c.spoil();
        // Both questions must get the same answer: the folder lies in the home, unlocked and
        // outside Library, so only the spoiled files can make it unremovable.
        EXPECT_EQ(GitWorktreeFinder::recordForWorktree(worktree.string()).has_value(), c.isWorktree) << c.what;
        EXPECT_EQ(GitWorktreeSafety::isRemovable(worktree.string(), f.h.string()), c.isWorktree)
            << c.what << ": removable only as a worktree";
        // Put the real worktree back for the next row.
        if (fs::is_symlink(record)) {
            // Removes the link, not the folder it leads to. This has to come before the rename,
            // because a folder can't be renamed onto an existing link.
            fs::remove(record);
            fs::rename(f.h / "moved-record", record);
        }
        // In one row this is a link to real-git, so it is removed rather than written through.
        // Removing a name that doesn't exist is no error, which lets the same steps serve every
        // row.
        fs::remove(gitFile);
        fs::remove(worktree / "real-git");
        test::writeFile(gitFile, gitFileText);
        test::writeFile(record / "gitdir", recordGitdir);
    }
}

TEST(GitWorktreeFinder, AFolderInOtherLetterCaseIsAnotherFolder) {
    // A .git file copied into a folder whose name differs only in letter
    // case claims a record that names another folder.
    const Fixture f;
    // Needs a file system that keeps letter case apart, as this folder has to exist beside
    // code/app-feature.
    const fs::path copy = f.h / "code/APP-FEATURE";
    fs::create_directories(copy);
    fs::copy_file(f.h / "code/app-feature/.git", copy / ".git");
    // The copied pointer leads to a real record, but that record names code/app-feature, and a
    // comparison that ignored case would accept the copy.
    EXPECT_FALSE(GitWorktreeFinder::recordForWorktree(copy.string()));
    EXPECT_TRUE(GitWorktreeFinder::recordForWorktree((f.h / "code/app-feature").string()));

    // Two repositories spelled apart by letter case are two repositories.
    fs::rename(f.app, f.h / "code/App");
    Git::makeRepository(f.app);
    Git::must(f.app, {"worktree", "add", "-q", "-b", "x", (f.h / "code/lower-wt").string()});
    // If paths were compared without regard to case, code/app would be dropped as a repeat of
    // code/App, and its worktree lower-wt would be missing.
    const GitWorktreeInventory inventory =
        GitWorktreeFinder::inventory({(f.h / "code/App").string(), f.app.string()}, f.h.string());
    bool foundLower = false;
    for (const GitWorktree& worktree : inventory.worktrees) {
        foundLower = foundLower || worktree.url == (f.h / "code/lower-wt").string();
    }
    EXPECT_TRUE(foundLower) << "the second repository was scanned too";
}

TEST(GitWorktreeFinder, HeadsToolsAndTexts) {
    // A record made by hand, not by git: it holds nothing but HEAD, so the repository has to be
    // worked out from the record's own path.
    const fs::path record = test::currentTestHome().scratch() / "repo/.git/worktrees/w";
    fs::create_directories(record);
    // A ref below refs/heads/ loses that prefix, while another ref is kept whole. Text without
    // "ref:" counts as a commit and is cut to seven characters; "abc" is shorter and stays as it
    // is. An empty or blank HEAD gives neither a branch nor a commit.
    struct HeadCase {
        const char* head;
        std::optional<std::string> branch;
        std::optional<std::string> detachedAt;
    } heads[] = {
        {"ref: refs/heads/feature/x\n", "feature/x", std::nullopt},
        {"ref:refs/remotes/origin/main", "refs/remotes/origin/main", std::nullopt},
        {"0123456789abcdef0123456789abcdef01234567\n", std::nullopt, "0123456"},
        {"abc", std::nullopt, "abc"},
        {"", std::nullopt, std::nullopt},
        {" \n", std::nullopt, std::nullopt},
    };
    for (const HeadCase& c : heads) {
        test::writeFile(record / "HEAD", c.head);
        const GitWorktree worktree = GitWorktreeFinder::makeWorktree("/h/wt", record.string(), "/h");
        EXPECT_EQ(worktree.branch, c.branch) << c.head;
        EXPECT_EQ(worktree.detachedAt, c.detachedAt) << c.head;
        EXPECT_EQ(worktree.repository, (test::currentTestHome().scratch() / "repo").string())
            << "no commondir: two levels up, the .git folder's parent";
    }

    // The Claude Code folder is recognised anywhere, even outside the home; the other tools only
    // below their root directly in the home, so /h/code/conductor/a belongs to none of them.
    struct ToolCase {
        const char* folder;
        Tool tool;
    } tools[] = {
        {"/h/code/app/.claude/worktrees/x", Tool::claudeCode},
        {"/elsewhere/p/.CLAUDE/Worktrees/x", Tool::claudeCode},
        {"/h/.codex/worktrees/a", Tool::codex},
        {"/h/.codex/worktrees", Tool::other}, // the root itself
        {"/h/.cursor/worktrees/r/b", Tool::cursor},
        {"/h/conductor/a/b/c", Tool::conductor},
        {"/h/conductor", Tool::other},
        {"/h/code/conductor/a", Tool::other},
        {"/H/.codex/worktrees/a", Tool::codex}, // a label only: told in any letter case
    };
    for (const ToolCase& c : tools) {
        EXPECT_EQ(GitWorktreeFinder::tool(c.folder, "/h"), c.tool) << c.folder;
    }

    EXPECT_EQ(sectionID(Tool::claudeCode), "worktrees-claudeCode");
    EXPECT_EQ(title(Tool::conductor), "Conductor Workspaces");
    EXPECT_EQ(symbol(Tool::other), "arrow.triangle.branch");
    EXPECT_EQ(gitWorktreeToolFromString("cursor"), Tool::cursor);
    // The stored name must match exactly, unlike the folder names above, which are compared in any
    // letter case.
    EXPECT_EQ(gitWorktreeToolFromString("Cursor"), std::nullopt);

    // A single quote can't stand inside single quotes in a shell, so it's written as '\'': close,
    // escaped quote, open again. Thus it's becomes it'\''s within the quoted path.
    struct PruneCase {
        const char* repository;
        const char* command;
    } prunes[] = {
        {"/h/code/app", "git -C /h/code/app worktree prune"},
        {"/h/my code/it's", "git -C '/h/my code/it'\\''s' worktree prune"},
    };
    for (const PruneCase& c : prunes) {
        EXPECT_EQ((StaleWorktreeRecords{c.repository, {}}).pruneCommand(), c.command);
    }
    // An empty path still needs its quotes; without them git would take "worktree" as the argument
    // of -C.
    EXPECT_EQ((StaleWorktreeRecords{"", {}}).pruneCommand(), "git -C '' worktree prune");

    // Varies just the two paths that decide the name; the parent folder is added only when the
    // worktree is called like its repository.
    const auto named = [](const char* url, const char* repository) {
        return GitWorktree(url, repository, "/r", std::nullopt, std::nullopt, false, Tool::other, std::nullopt)
            .displayName();
    };
    EXPECT_EQ(named("/h/a1b2/app", "/h/code/app"), "a1b2/app");
    EXPECT_EQ(named("/h/x/App", "/h/code/app.git"), "x/App");
    EXPECT_EQ(named("/h/x/git", "/h/code/.git"), "git") << ".git keeps its name: only a folder named .git clashes";
    EXPECT_EQ(named("/h/x/.git", "/h/code/.git"), "x/.git");
}

TEST(GitWorktreeFinder, CancelledInventoryIsPartialAndSorted) {
    const Fixture f;
    int asked = 0;
    // The callback says stop the first time it is asked, so nothing may be read before that first
    // question.
    const GitWorktreeInventory none =
        GitWorktreeFinder::inventory({f.app.string()}, f.h.string(), [&] { return ++asked > 0; });
    EXPECT_TRUE(none.worktrees.empty());
    EXPECT_TRUE(none.stale.empty());
    // Stopped after the repository: its worktrees only, not the tool roots'.
    asked = 0;
    // The first question is answered with no and the second with yes, which lets exactly one
    // repository through.
    const GitWorktreeInventory partial =
        GitWorktreeFinder::inventory({f.app.string()}, f.h.string(), [&] { return ++asked > 1; });
    // The fixture makes six linked worktrees and deletes the folder of one, which leaves five.
    // Those below the Codex and Conductor roots are among them, as the repository has records for
    // them too.
    EXPECT_EQ(partial.worktrees.size(), 5u);
    EXPECT_TRUE(std::is_sorted(partial.worktrees.begin(), partial.worktrees.end(),
                               [](const GitWorktree& a, const GitWorktree& b) { return a.url < b.url; }));
}
