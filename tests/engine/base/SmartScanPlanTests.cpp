#include "base/SmartScanPlan.h"

#include <gtest/gtest.h>

using namespace dustmere;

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
    std::vector<std::string> urls;
    for (const auto& item : plan.items) {
        urls.push_back(item.url);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"/h/big", "/h/a", "/h/b", "/h/ab"}));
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
    EXPECT_EQ(plan.items[0].url, "/h/d/");
}
