#include "base/SmartScanPlan.h"

#include "cleaners/CleanupCatalog.h"
#include "cleaners/CleanupEvaluator.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkSection.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> urlsOf(const SmartScanPlan& plan) {
    std::vector<std::string> urls;
    for (const auto& item : plan.items) {
        urls.push_back(item.url);
    }
    return urls;
}

CleanupCandidate measuredRule(std::string_view id, std::vector<std::pair<std::string, int64_t>> items) {
    CleanupCandidate candidate;
    candidate.rule = CleanupCatalog::rule(id);
    candidate.exists = true;
    for (auto& [url, size] : items) {
        candidate.items.push_back({url, size, std::nullopt, std::nullopt});
    }
    return candidate;
}

DeveloperJunkSection section(std::string_view rowID, std::vector<DeveloperJunkItem> items) {
    const DeveloperJunkLocation& row = *DeveloperJunkCatalog::location(rowID);
    return DeveloperJunkSection(row.id, row.title, row.symbol, row.group, row.level, row.reason, std::nullopt, true,
                                std::move(items), row.smartScan);
}

} // namespace

TEST(SmartScanPlan, KeepsOutermostFirstOccurrencesLargestFirst) {
    std::vector<SmartScanCandidate> candidates{
        {"/h/a", 10, "c", SafetyLevel::safe, "r"},
        {"/h/a/inner", 5, "c", SafetyLevel::safe, "r"},  // inside /h/a
        {"/h/b", 10, "c", SafetyLevel::safe, "r"},
        {"/h/a", 99, "c", SafetyLevel::safe, "r"},       // repeated path: the first wins
        {"/h/zero", 0, "c", SafetyLevel::safe, "r"},
        {"/h/big", 50, "c", SafetyLevel::review, "r"},
        {"/h/ab", 1, "c", SafetyLevel::safe, "r"},       // a sibling, not inside /h/a
    };
    SmartScanPlan plan(candidates, "/h/./x/..");
    EXPECT_EQ(plan.home, "/h");
    EXPECT_EQ(urlsOf(plan), (std::vector<std::string>{"/h/big", "/h/a", "/h/b", "/h/ab"}));
    EXPECT_EQ(plan.items[1].size, 10);
    EXPECT_TRUE(SmartScanPlan({}, "/h").items.empty());
}

TEST(SmartScanPlan, AnEmptyCandidateStillClaimsItsPathAndItsInside) {
    SmartScanPlan plan({{"/h/c", 0, "c", SafetyLevel::safe, "r"},
                        {"/h/c", 30, "c", SafetyLevel::safe, "r"},    // same path, later: dropped
                        {"/h/c/inner", 5, "c", SafetyLevel::safe, "r"}, // inside a listed item: dropped
                        {"/h/d/", 7, "c", SafetyLevel::safe, "r"}},
                       "/h");
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].url, "/h/d"); // candidates keep normalised paths
}

TEST(SmartScanPlan, CandidatesNeverHoldANegativeSize) {
    EXPECT_EQ(SmartScanCandidate("/h/x", -5, "c", SafetyLevel::safe, "r").size, 0);
    EXPECT_EQ(SmartScanCandidate("/h//x/./y", 3, "c", SafetyLevel::safe, "r").url, "/h/x/y");
}

TEST(SmartScanPlan, SummariesOfAnEmptyAndAFullPlan) {
    const SmartScanPlan empty({}, "/h");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.totalBytes(), 0);
    EXPECT_TRUE(empty.categorySummary().empty());

    constexpr int64_t huge = std::numeric_limits<int64_t>::max() - 10;
    const SmartScanPlan plan({{"/h/a", 5, "Logs", SafetyLevel::safe, "r"},
                              {"/h/b", 7, "Caches", SafetyLevel::safe, "r"},
                              {"/h/c", 5, "Logs", SafetyLevel::safe, "r"},
                              {"/h/d", 10, "Apt", SafetyLevel::safe, "r"},
                              {"/h/e", huge, "Huge", SafetyLevel::safe, "r"},
                              {"/h/f", huge, "Huge", SafetyLevel::safe, "r"}},
                             "/h");
    EXPECT_FALSE(plan.isEmpty());
    EXPECT_EQ(plan.totalBytes(), std::numeric_limits<int64_t>::max()); // sums saturate
    EXPECT_EQ(plan.categorySummary(), (std::vector<SmartScanCategory>{{"Huge", std::numeric_limits<int64_t>::max(), 2},
                                                                      {"Apt", 10, 1},
                                                                      {"Logs", 10, 2}, // equal bytes: by name
                                                                      {"Caches", 7, 1}}));
}

TEST(SmartScanPlan, WhereSmartScanMayClean) {
    const fs::path home = test::currentTestHome().home();
    const fs::path caches = test::currentTestHome().cacheHome();
    fs::create_directories(caches / "thumbs");
    fs::create_directories(home / "Documents");
    fs::create_directories(home / ".ssh");
    fs::create_symlink(home / "Documents", caches / "docs-link");
    fs::create_symlink(home / ".ssh", caches / "ssh-link");
    fs::create_directories(home / ".npm/_cacache");
    fs::create_directories(home / "linked-npm/_cacache");
    fs::create_symlink(home / "linked-npm", home / ".npm-elsewhere");

    struct Case {
        fs::path path;
        bool allowed;
    } cases[] = {
        {caches / "thumbs", true},                       // a child of the user caches
        {caches / "thumbs/inner", true},
        {caches, false},                                  // the folder itself
        {home / ".npm/_cacache/index-v5", true},          // inside a developer location for Smart Scan
        {home / ".npm/_cacache", false},                  // the location itself
        {home / ".npm/_cacachex/index-v5", false},        // b beside bc
        {home / ".gradle/caches/modules-2", true},
        {home / ".gradle/wrapper/dists/gradle-8", false}, // a location Smart Scan does not sweep
        {home / "Documents/report.pdf", false},
        {caches / "docs-link", true},                      // the link itself lies in the caches
        {caches / "docs-link/report.pdf", false},          // its parent is a link out of the caches
        {caches / "ssh-link/id_ed25519", false},           // a protected place behind a link
        {home / ".npm-elsewhere/_cacache/x", false},       // outside, whatever the link's name says
        {home / ".local/share/Trash/files/old.cache", false},
        {home / ".local/share/Trash/info/old.cache.trashinfo", false},
        {home / ".local/share/Trash", false},
        {home / ".ssh/id_ed25519", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SmartScanPlan::mayClean(c.path.string(), home.string()), c.allowed) << c.path;
    }
}

TEST(SmartScanPlan, BuildsFromTheMeasuredRulesAndSections) {
    const std::string home = test::currentTestHome().home().string();
    const std::string caches = test::currentTestHome().cacheHome().string();
    const std::string npm = home + "/.npm/_cacache";
    const std::string trash = home + "/.local/share/Trash/files";
    const std::string derived = home + "/Library/Developer/Xcode/DerivedData";
    const std::string pipRow = caches + "/pip";

    std::vector<CleanupCandidate> quick{
        measuredRule("user-caches", {{caches + "/thumbs", 40},
                                     {caches + "/fontconfig", 90}, // the desktop's own cache
                                     {caches + "/qtshadercache-x86_64-little_endian-lp64", 95}, // ours, rewritten
                                     {caches + "/huggingface", 500},
                                     {pipRow, 30},
                                     {caches + "/b", 10},
                                     {caches + "/a", 10}}),
        measuredRule("xcode-derived-data", {{derived + "/App-abc", 60}}),
        measuredRule("trash", {{trash + "/old", 1000}}), // shown, never cleaned
        measuredRule("old-downloads", {{home + "/Downloads/setup.bin", 1000}}),
    };
    std::vector<DeveloperJunkItem> npmItems;
    npmItems.emplace_back(npm + "/index-v5", 70, SafetyLevel::regenerates, "npm reason");
    npmItems.emplace_back(npm + "/content-v2", 80, SafetyLevel::review, "looked at");
    npmItems.emplace_back(npm + "/tmp", 90, SafetyLevel::regenerates, "report", std::nullopt, true);
    std::vector<DeveloperJunkItem> pipItems;
    pipItems.emplace_back(pipRow, 31, SafetyLevel::safe, "pip reason"); // also a Quick Clean item
    std::vector<DeveloperJunkSection> developer{section("npm-cache", std::move(npmItems)),
                                                section("pip-cache", std::move(pipItems))};

    const SmartScanPlan plan = SmartScanPlan::build(quick, developer, home);
    EXPECT_EQ(urlsOf(plan), (std::vector<std::string>{caches + "/huggingface", npm + "/index-v5",
                                                      derived + "/App-abc", caches + "/thumbs", pipRow,
                                                      caches + "/a", caches + "/b"}));
    auto find = [&](const std::string& url) {
        return *std::find_if(plan.items.begin(), plan.items.end(), [&](const auto& c) { return c.url == url; });
    };
    EXPECT_EQ(find(derived + "/App-abc").level, SafetyLevel::regenerates);
    EXPECT_EQ(find(caches + "/thumbs").level, SafetyLevel::safe);
    EXPECT_EQ(find(caches + "/thumbs").category, CleanupCatalog::rule("user-caches").title);
    EXPECT_EQ(find(caches + "/thumbs").reason, CleanupCatalog::rule("user-caches").detail);
    EXPECT_EQ(find(pipRow).category, CleanupCatalog::rule("user-caches").title); // Quick Clean's item first
    EXPECT_EQ(find(pipRow).size, 30);
    EXPECT_EQ(find(npm + "/index-v5").category, DeveloperJunkCatalog::location("npm-cache")->title);
    EXPECT_EQ(find(npm + "/index-v5").reason, "npm reason");
}

TEST(SmartScanPlan, ASectionUnderReviewOrNotForSmartScanGivesNothing) {
    const std::string home = test::currentTestHome().home().string();
    std::vector<DeveloperJunkItem> items;
    items.emplace_back(home + "/.gradle/wrapper/dists/gradle-8", 70, SafetyLevel::regenerates, "r");
    DeveloperJunkSection notForSmartScan = section("gradle-wrapper", std::move(items));
    std::vector<DeveloperJunkItem> reviewItems;
    reviewItems.emplace_back(home + "/.npm/_cacache/x", 70, SafetyLevel::safe, "r");
    DeveloperJunkSection underReview = section("npm-cache", std::move(reviewItems));
    underReview.level = SafetyLevel::review;
    EXPECT_TRUE(SmartScanPlan::build({}, {notForSmartScan, underReview}, home).isEmpty());
}
