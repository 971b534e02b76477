/*
 * Checks how scan results are turned into the sections of a developer junk list: build folders
 * found in projects, git worktrees with their leftover records, and node_modules folders. The
 * tests make plain values with invented paths, pass them to static functions of
 * DeveloperJunkEvaluator, and compare the ids, order, texts and sizes that come back. Sizes and
 * notes come from constants or from callbacks given by the test, so the paths need not exist on
 * disk.
 */
#include "devjunk/DeveloperJunkEvaluator.h"

#include <gtest/gtest.h>

using namespace dustmere;
using Tool = GitWorktree::Tool;
using Group = DeveloperJunkLocation::Group;

namespace {

// Fixes what the tests don't vary: branch "b", no detached commit, and 1 March 2024 as the last
// use. The record path is simply the repository plus a suffix, also for a bare one such as
// /h/code/app.git.
GitWorktree worktree(const char* url, Tool tool, bool locked = false, const char* repository = "/h/code/app") {
    return GitWorktree(url, repository, std::string(repository) + "/.git/worktrees/x", "b", std::nullopt, locked, tool,
                       std::chrono::sys_days(std::chrono::year(2024) / 3 / 1));
}

std::vector<std::string> ids(const std::vector<DeveloperJunkSection>& sections) {
    std::vector<std::string> result;
    for (const DeveloperJunkSection& section : sections) {
        result.push_back(section.id);
    }
    return result;
}

} // namespace

TEST(DeveloperJunkProjectSections, OneSectionPerRuleInRuleOrder) {
    const TimePoint date = std::chrono::sys_days(std::chrono::year(2024) / 1 / 2);
    // The rows are neither in rule order nor in size order, so the expected order can't come from
    // the input: python-venv stands first here but ends last, and .next with 5 stands before
    // .turbo with 8.
    const std::vector<ProjectArtifact> artifacts{
        ProjectArtifact("/h/code/py/.venv", "python-venv", 10),
        ProjectArtifact("/h/code/web/.next", "web-build-caches", 5, date),
        ProjectArtifact("/h/code/web/.turbo", "web-build-caches", 8),
        ProjectArtifact("/h/code/web/node_modules", "node-modules", -3),
        ProjectArtifact("/h/code/x/thing", "no-such-rule", 99),
    };
    const std::vector<DeveloperJunkSection> sections = DeveloperJunkEvaluator::projectSections(artifacts);
    EXPECT_EQ(ids(sections), (std::vector<std::string>{"node-modules", "web-build-caches", "python-venv"}))
        << "rule order; an unknown rule is in no section";
    const DeveloperJunkSection& web = sections[1];
    EXPECT_EQ(web.title, "Web Framework Caches");
    EXPECT_EQ(web.symbol, "bolt.horizontal");
    EXPECT_EQ(web.group, Group::projects);
    EXPECT_EQ(web.level, SafetyLevel::regenerates);
    EXPECT_TRUE(web.exists);
    EXPECT_FALSE(web.location);
    EXPECT_FALSE(web.smartScan);
    ASSERT_EQ(web.items.size(), 2u);
    EXPECT_EQ(web.items[0].name(), "web · .turbo") << "largest first, told apart by the folder's name";
    EXPECT_EQ(web.items[1].name(), "web · .next");
    // The date was given to .next alone, so finding it on the second item shows that it stayed
    // with its artifact through the sorting.
    EXPECT_EQ(web.items[1].modified, date);
    EXPECT_EQ(web.items[1].reason, "Build output and caches; the next dev server or build recreates them.");
    EXPECT_EQ(sections[0].items[0].name(), "web") << "a rule of one folder name names the project only";
    // The artifact was made with -3, and a size below zero is raised to 0.
    EXPECT_EQ(sections[0].items[0].size, 0);
    EXPECT_EQ(sections[2].items[0].level, SafetyLevel::review);
    // Only a rule with artifacts gets a section, so a list of nothing but unknown rules gives no
    // sections.
    EXPECT_TRUE(DeveloperJunkEvaluator::projectSections({ProjectArtifact("/a/b", "none", 1)}).empty());
}

TEST(DeveloperJunkProjectSections, WorktreeSectionsByToolThenStaleRecords) {
    std::vector<const GitWorktree*> asked;
    const auto note = [&](const GitWorktree& w) {
        asked.push_back(&w);
        return DeveloperJunkEvaluator::WorktreeNote{"2 uncommitted changes", true};
    };
    // The conductor entry comes first and the locked one third, so both the order of sections and
    // the order of items must come from sorting. The tools without an entry here, codex and
    // cursor, must get no section.
    const std::vector<std::pair<GitWorktree, int64_t>> worktrees{
        {worktree("/h/conductor/a/ws", Tool::conductor), 30},
        {worktree("/h/code/App", Tool::other, false, "/h/code/app.git"), 20},
        {worktree("/h/code/app/.claude/worktrees/fix", Tool::claudeCode, true), 50},
        {worktree("/h/code/app/.claude/worktrees/feat", Tool::claudeCode), -4},
    };
    const std::vector<StaleWorktreeRecords> stale{
        {"/h/my code/app", {"/h/my code/app/.git/worktrees/gone", "/h/my code/app/.git/worktrees/gone2"}},
        {"/h/code/lib", {}},
    };
    // The size callback answers -1 for the entry without records, which has to appear as 0 further
    // down.
    const std::vector<DeveloperJunkSection> sections = DeveloperJunkEvaluator::worktreeSections(
        worktrees, stale, [](const StaleWorktreeRecords& entry) { return entry.records.empty() ? -1 : 4096; }, note);
    EXPECT_EQ(ids(sections), (std::vector<std::string>{"worktrees-claudeCode", "worktrees-conductor", "worktrees-other",
                                                       "worktrees-stale"}));
    const DeveloperJunkSection& claude = sections[0];
    EXPECT_EQ(claude.title, "Claude Code Worktrees");
    EXPECT_EQ(claude.symbol, "sparkle");
    EXPECT_EQ(claude.group, Group::worktrees);
    EXPECT_EQ(claude.level, SafetyLevel::review);
    ASSERT_EQ(claude.items.size(), 2u);
    // The locked worktree leads because its 50 is larger than the other's -4, which counts as 0;
    // the lock itself doesn't affect the order.
    const DeveloperJunkItem& locked = claude.items[0];
    EXPECT_TRUE(locked.reportOnly);
    // This text doesn't come from the callback, which would have answered "2 uncommitted changes"
    // with a warning.
    EXPECT_EQ(locked.note, "Locked with `git worktree lock`");
    EXPECT_FALSE(locked.noteIsWarning);
    EXPECT_TRUE(locked.lastUsed);
    const DeveloperJunkItem& open = claude.items[1];
    EXPECT_EQ(open.size, 0) << "a negative size shows as 0";
    EXPECT_EQ(open.note, "2 uncommitted changes");
    EXPECT_TRUE(open.noteIsWarning);
    EXPECT_EQ(asked.size(), 3u) << "the note maker is asked about unlocked worktrees only";
    EXPECT_EQ(sections[2].items[0].name(), "code/App") << "a checkout named after its repository";

    const DeveloperJunkSection& records = sections[3];
    EXPECT_EQ(records.title, "Stale Worktree Records");
    EXPECT_EQ(records.symbol, "link");
    EXPECT_EQ(records.level, SafetyLevel::safe);
    ASSERT_EQ(records.items.size(), 2u);
    // Two stale records of one repository make one item, placed at the folder that holds them
    // both.
    EXPECT_EQ(records.items[0].url, "/h/my code/app/.git/worktrees");
    EXPECT_EQ(records.items[0].size, 4096);
    EXPECT_TRUE(records.items[0].reportOnly);
    EXPECT_EQ(records.items[0].name(), "app");
    // The space in the path is what calls for the quotes.
    EXPECT_EQ(records.items[0].command, "git -C '/h/my code/app' worktree prune");
    EXPECT_EQ(records.items[1].url, "/h/code/lib") << "an entry without records points at the repository";
    EXPECT_EQ(records.items[1].size, 0);

    // Passes {} in place of the size callback, together with the entry that has no records; the
    // stale section must still appear.
    EXPECT_EQ(ids(DeveloperJunkEvaluator::worktreeSections({}, {stale[1]}, {}, note)),
              (std::vector<std::string>{"worktrees-stale"}));
    EXPECT_TRUE(DeveloperJunkEvaluator::worktreeSections({}, {}, {}, note).empty());
}

TEST(DeveloperJunkProjectSections, NodeModulesSectionAlsoWhenEmpty) {
    // Differs from projectSections, which leaves out a section without items: this one comes back
    // with its id and title even for an empty list.
    const DeveloperJunkSection empty = DeveloperJunkEvaluator::nodeModulesSection({});
    EXPECT_EQ(empty.id, "node-modules");
    EXPECT_EQ(empty.title, "node_modules");
    EXPECT_TRUE(empty.items.empty());
    // The project paths go in without node_modules, which the item's url gains while its name
    // stays that of the project folder. The larger size, 9, puts /h/b first.
    const DeveloperJunkSection section = DeveloperJunkEvaluator::nodeModulesSection(
        {NodeModulesProject("/h/a", 5), NodeModulesProject("/h/b", 9)});
    ASSERT_EQ(section.items.size(), 2u);
    EXPECT_EQ(section.items[0].url, "/h/b/node_modules");
    EXPECT_EQ(section.items[0].name(), "b");
    EXPECT_EQ(section.level, SafetyLevel::regenerates);
}
