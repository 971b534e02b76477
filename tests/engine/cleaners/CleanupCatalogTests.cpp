/*
 * Checks the fixed list of cleanup rules and the question whether a path is already covered by
 * one. A rule is looked up by id, turns a home folder into its location, and says whether its
 * contents may be trashed. An item counts as covered when it lies inside the location of a rule
 * that does trash its contents.
 */
#include "cleaners/CleanupCatalog.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;
namespace fs = std::filesystem;

TEST(CleanupCatalog, TheSevenRules) {
    const auto& rules = CleanupCatalog::rules();
    ASSERT_EQ(rules.size(), 7u);
    std::vector<std::string> ids;
    for (const auto& rule : rules) {
        ids.push_back(rule.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"user-caches", "xcode-derived-data", "simulator-caches", "user-logs",
                                             "trash", "ios-backups", "old-downloads"}));
    const CleanupRule& downloads = rules.back();
    EXPECT_EQ(downloads.detail, "Items in Downloads older than 90 days.");
    EXPECT_EQ(downloads.olderThanDays, 90);
    EXPECT_FALSE(downloads.trashesContents());
    // The Trash is only shown, never cleaned from here.
    EXPECT_FALSE(rules[4].trashesContents());
    EXPECT_EQ(rules[4].showOnlyReason, "Nothing is freed until the Trash is emptied.");
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FALSE(rules[i].olderThanDays.has_value()) << rules[i].id;
    }
    // The user caches are the XDG cache folder here; rows with nothing here
    // keep the design's place.
    EXPECT_EQ(rules[0].location("/Users/me/./"), "/Users/me/.cache");
    EXPECT_EQ(rules[3].location("/Users/me/./"), "/Users/me/Library/Logs");
}

TEST(CleanupCatalog, CoversOnlyWhatLiesInsideACleanedFolder) {
    const std::string home = "/Users/me";
    // Items in Downloads and the Trash stay uncovered because those rules do not trash their
    // contents. .cacheOld shares its first letters with .cache but is another folder, and .cache
    // does not lie inside itself.
    struct Case {
        std::string item;
        bool covered;
    } cases[] = {
        {"/Users/me/.cache/com.example", true},
        {"/Users/me/Library/Logs/a/b/c.log", true},
        {"/Users/me/.cache", false},
        {"/Users/me/.cacheOld/x", false},
        {"/Users/me/Library/Caches/com.example", false}, // the design's place of a row that lies elsewhere here
        {"/Users/me/.Trash/x", false},
        {"/Users/me/.local/share/Trash/files/x", false},
        {"/Users/me/Library/Application Support/MobileSync/Backup/x", false},
        {"/Users/me/Downloads/x.zip", false},
        {"/Users/me/.Cache/x", false}, // case-sensitive
        {"/Users/me/library/logs/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanupCatalog::covers(c.item, home, CleanupCatalog::rules()), c.covered) << c.item;
    }
}

TEST(CleanupCatalog, ParentLinksIntoTheCachesAreSeenThrough) {
    fs::path home = test::currentTestHome().home();
    fs::create_directories(home / ".cache/app");
    fs::create_directory_symlink(home / ".cache/app", home / "shortcut");
    // Only the parent is resolved: shortcut/blob becomes .cache/app/blob, though no blob exists,
    // while shortcut itself is an entry of the home and stays outside.
    EXPECT_TRUE(CleanupCatalog::covers((home / "shortcut/blob").string(), home.string(), CleanupCatalog::rules()));
    EXPECT_FALSE(CleanupCatalog::covers((home / "shortcut").string(), home.string(), CleanupCatalog::rules()));
}

TEST(CleanupCatalog, RulesAreFoundByTheirExactId) {
    // The relative path keeps the design's Library/Caches even though location answers .cache
    // here, so one cannot stand in for the other.
    EXPECT_EQ(CleanupCatalog::rule("user-caches").relativePath, "Library/Caches");
    for (const char* id : {"User-Caches", "", "caches"}) {
        EXPECT_THROW(CleanupCatalog::rule(id), std::out_of_range) << id;
    }
}
