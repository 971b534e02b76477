/*
 * Pins down the built-in table of junk locations that the evaluator works through: its size, its
 * first and last rows, the rules its rows keep, and a few rows field by field. Lookups hand out
 * pointers into that one table, so the tests check for null before they read a row. The rest
 * covers how a row becomes a path under a home, and how groups and scopes turn into strings and
 * back.
 */
#include "devjunk/DeveloperJunkCatalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dustmere;
using Group = DeveloperJunkLocation::Group;
using Scope = DeveloperJunkLocation::Scope;

// The counts belong together: 3 + 29 + 18 + 0 levels make up the 50 rows, so a new row changes the
// total and one level count, and possibly the report-only and smart-scan counts too.
TEST(DeveloperJunkCatalog, HoldsTheFiftyRowsWithTheirLevelsScopesAndSmartScanFlags) {
    const std::vector<DeveloperJunkLocation>& rows = DeveloperJunkCatalog::locations();
    ASSERT_EQ(rows.size(), 50u);
    std::map<SafetyLevel, int> levels;
    std::set<std::string> ids;
    int reportOnly = 0;
    int smartScan = 0;
    for (const DeveloperJunkLocation& row : rows) {
        SCOPED_TRACE(row.id);
        // insert() reports false for an id already seen. Lookups go by id and return a single row,
        // so a second row with the same id would be ambiguous.
        EXPECT_TRUE(ids.insert(row.id).second) << "ids are unique";
        ++levels[row.level];
        reportOnly += row.scope == Scope::reportOnly;
        smartScan += row.smartScan;
        EXPECT_EQ(row.command.has_value(), row.scope == Scope::reportOnly) << "a command on exactly the report-only rows";
        // The path is joined to a home folder later, so it has to be relative.
        EXPECT_FALSE(row.relativePath.starts_with('/'));
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.reason.empty());
        EXPECT_FALSE(row.symbol.empty());
        EXPECT_TRUE(row.group != Group::projects && row.group != Group::worktrees && row.group != Group::ai)
            << "those groups hold the builders' sections";
    }
    EXPECT_EQ(levels[SafetyLevel::safe], 3);
    EXPECT_EQ(levels[SafetyLevel::regenerates], 29);
    EXPECT_EQ(levels[SafetyLevel::review], 18);
    // operator[] adds a missing level with the value 0, so this holds when no row is risky.
    EXPECT_EQ(levels[SafetyLevel::risky], 0);
    EXPECT_EQ(reportOnly, 6);
    EXPECT_EQ(smartScan, 12);
    EXPECT_EQ(rows.front().id, "xcode-derived-data");
    EXPECT_EQ(rows.back().id, "podman-machines");
}

TEST(DeveloperJunkCatalog, RowsAsTheScreensShowThem) {
    struct Row {
        const char* id;
        const char* title;
        Group group;
        const char* command; // null: none
    };
    // The list's type is deduced from its elements, so each has to spell out Row; bare inner
    // braces would not compile.
    for (const Row& expected : {
             Row{"docker-raw", "Docker Disk Image", Group::containers, "docker system prune"},
             Row{"go-mod-cache", "Go Modules", Group::packageCaches, "go clean -modcache"},
             Row{"lima-vms", "Lima", Group::containers, "limactl list"},
             Row{"podman-machines", "Podman Machines", Group::containers, "podman machine list"},
             Row{"pip-cache", "pip", Group::packageCaches, nullptr},
             Row{"rustup-toolchains", "Rust Toolchains", Group::toolchains, nullptr},
             Row{"simulator-caches", "Simulator Caches", Group::simulators, nullptr},
         }) {
        SCOPED_TRACE(expected.id);
        const DeveloperJunkLocation* row = DeveloperJunkCatalog::location(expected.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->title, expected.title);
        EXPECT_EQ(row->group, expected.group);
        // Null becomes nullopt, which differs from an empty command.
        EXPECT_EQ(row->command, expected.command ? std::optional<std::string>(expected.command) : std::nullopt);
    }
    const DeveloperJunkLocation* homebrew = DeveloperJunkCatalog::location("homebrew-cache");
    ASSERT_NE(homebrew, nullptr);
    EXPECT_EQ(homebrew->reason, "Downloaded bottles and source tarballs; the same thing `brew cleanup` removes.");
    EXPECT_EQ(homebrew->symbol, "mug");
    EXPECT_TRUE(homebrew->smartScan);
}

TEST(DeveloperJunkCatalog, LooksUpRowsByTheirExactID) {
    const DeveloperJunkLocation* emulators = DeveloperJunkCatalog::location(DeveloperJunkCatalog::androidEmulatorsID);
    ASSERT_NE(emulators, nullptr);
    // Comparing addresses shows that a lookup returns the row inside the table, not a copy. Index
    // 45 is the 46th row, so a row inserted before it shifts this number.
    EXPECT_EQ(emulators, &DeveloperJunkCatalog::locations()[45]);
    EXPECT_EQ(DeveloperJunkCatalog::location("ANDROID-AVD"), nullptr);
    EXPECT_EQ(DeveloperJunkCatalog::location(""), nullptr);

    const DeveloperJunkLocation* fnm = DeveloperJunkCatalog::location("fnm-node-versions");
    const DeveloperJunkLocation* fnmLibrary = DeveloperJunkCatalog::location("fnm-node-versions-library");
    ASSERT_TRUE(fnm && fnmLibrary);
    // Two rows may share a title, so a title can't serve as a key; the id and the path tell them
    // apart.
    EXPECT_EQ(fnm->title, fnmLibrary->title);
    EXPECT_NE(fnm->relativePath, fnmLibrary->relativePath);
    EXPECT_TRUE(DeveloperJunkCatalog::dockerPruningGuideURL().starts_with("https://"));
}

TEST(DeveloperJunkCatalog, ADesignPlaceIsTheNormalisedHomeAndRelativePath) {
    const DeveloperJunkLocation* docker = DeveloperJunkCatalog::location("docker-raw");
    ASSERT_NE(docker, nullptr);
    // Three spellings of one home must give one path: the trailing slash and the "/./" are
    // dropped. This is the place as the catalogue writes it; in a Linux home the evaluator finds
    // the same row under .docker/desktop.
    for (const char* home : {"/Users/a", "/Users/a/", "/Users/a/./"}) {
        EXPECT_EQ(docker->url(home), "/Users/a/Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw") << home;
    }
}

TEST(DeveloperJunkCatalog, GroupsAndScopesByRawValue) {
    const std::vector<std::pair<Group, const char*>> groups{
        {Group::xcode, "Xcode"},
        {Group::simulators, "Simulators"},
        {Group::packageCaches, "Package Manager Caches"},
        {Group::projects, "Project Builds & Dependencies"},
        {Group::worktrees, "Worktrees"},
        {Group::toolchains, "Toolchains & SDKs"},
        {Group::ai, "AI Models & Caches"},
        {Group::containers, "Containers & VMs"},
    };
    // Asserted before the loop, which indexes both lists by the same i.
    ASSERT_EQ(DeveloperJunkLocation::allGroups.size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(DeveloperJunkLocation::allGroups[i], groups[i].first) << "the screen's order";
        EXPECT_EQ(title(groups[i].first), groups[i].second);
        // The raw string must survive the round trip. It is separate from the title on screen:
        // packageCaches is shown as "Package Manager Caches".
        EXPECT_EQ(developerJunkGroupFromString(toString(groups[i].first)), groups[i].first);
    }
    EXPECT_EQ(toString(Group::packageCaches), "packageCaches");
    // Parsing is exact: a different case or an added dash gives nullopt, not a default value.
    EXPECT_EQ(developerJunkGroupFromString("PackageCaches"), std::nullopt);
    EXPECT_EQ(developerJunkScopeFromString("reportOnly"), Scope::reportOnly);
    EXPECT_EQ(developerJunkScopeFromString("contents"), Scope::contents);
    EXPECT_EQ(developerJunkScopeFromString("report-only"), std::nullopt);
}
