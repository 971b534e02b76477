/*
 * Checks which paths and bundle ids the ignore rules cover, in which scopes, and how a list is
 * stored and read back. Path questions go both to the list and to a PathMatcher prepared from it
 * for one scope, and the two have to agree. add turns away a rule whose identity is already there,
 * while decode keeps repeats as they were stored. A damaged record is dropped on decoding and
 * counted in the report, and the readable ones around it survive.
 */
#include "scan/IgnoreList.h"

#include <gtest/gtest.h>

using namespace dustmere;
using namespace std::chrono;

namespace {

TimePoint at(int secondsSinceEpoch) { return TimePoint(seconds(secondsSinceEpoch)); }

} // namespace

TEST(IgnoreList, PathRulesCoverTheirFolderByComponentsIgnoringCase) {
    IgnoreList list;
    list.add(IgnoreRule::forPath("/data/cache", IgnoreScope::duplicates));
    list.add(IgnoreRule::forPath("/Users/Shared/Caches", IgnoreScope::duplicates));
    // /data/cachefiles starts with the same letters as a rule but is another component, so it is
    // not covered, and neither is the parent /data. Case, "./", doubled slashes and a trailing
    // slash make no difference.
    struct Case {
        std::string path;
        bool ignored;
    } cases[] = {
        {"/data/cache", true},        {"/data/cache/a/b.jpg", true}, {"/data/cachefiles", false},
        {"/data", false},             {"/users/shared/caches/x", true}, {"/data/cache/./x/", true},
        {"/data/cache//x", true},
    };
    // The scope is fixed here, once the rules are in, which is why the matcher's question takes
    // only a path.
    const IgnoreList::PathMatcher matcher(list, IgnoreScope::duplicates);
    for (const Case& c : cases) {
        EXPECT_EQ(list.ignores(c.path, IgnoreScope::duplicates), c.ignored) << c.path;
        EXPECT_EQ(matcher.ignores(c.path), c.ignored) << "prepared: " << c.path;
    }
}

TEST(IgnoreList, ScopesWidenOnlyFromSmartScan) {
    // Asking for smartScan also honours rules of quickClean and developerJunk, but a smartScan
    // rule does not reach back into quickClean. A rule for all applies to the uninstaller too.
    struct Case {
        IgnoreScope ruleScope, asked;
        bool ignored;
    } cases[] = {
        {IgnoreScope::quickClean, IgnoreScope::quickClean, true},
        {IgnoreScope::quickClean, IgnoreScope::smartScan, true},
        {IgnoreScope::developerJunk, IgnoreScope::smartScan, true},
        {IgnoreScope::quickClean, IgnoreScope::duplicates, false},
        {IgnoreScope::smartScan, IgnoreScope::smartScan, true},
        {IgnoreScope::smartScan, IgnoreScope::quickClean, false},
        {IgnoreScope::all, IgnoreScope::uninstaller, true},
        {IgnoreScope::orphans, IgnoreScope::uninstaller, false},
    };
    for (const Case& c : cases) {
        IgnoreList list;
        list.add(IgnoreRule::forPath("/x", c.ruleScope));
        EXPECT_EQ(list.ignores("/x/y", c.asked), c.ignored) << toString(c.ruleScope) << " asked " << toString(c.asked);
        EXPECT_EQ(IgnoreList::PathMatcher(list, c.asked).ignores("/x/y"), c.ignored)
            << "prepared: " << toString(c.ruleScope) << " asked " << toString(c.asked);
    }
    IgnoreList everything;
    // The root already ends in a slash, so a comparison that appends one would look for "//" and
    // miss every path. The rule still holds only in its own scope.
    everything.add(IgnoreRule::forPath("/", IgnoreScope::duplicates));
    EXPECT_TRUE(everything.ignores("/any/where", IgnoreScope::duplicates));
    EXPECT_TRUE(IgnoreList::PathMatcher(everything, IgnoreScope::duplicates).ignores("/any/where"));
    EXPECT_FALSE(IgnoreList::PathMatcher(everything, IgnoreScope::quickClean).ignores("/any/where"));
}

TEST(IgnoreList, AddingGoesByIdentity) {
    IgnoreList list;
    EXPECT_TRUE(list.add(IgnoreRule::forPath("/a/B", IgnoreScope::quickClean)));
    // Same scope, and the path folds to the same /a/b once case and the last slash are gone, so
    // this is the rule already there. The next one differs in scope and is therefore new.
    EXPECT_FALSE(list.add(IgnoreRule::forPath("/A/b/", IgnoreScope::quickClean)));
    EXPECT_TRUE(list.add(IgnoreRule::forPath("/a/B", IgnoreScope::duplicates)));
    EXPECT_EQ(list.rules.size(), 2u);
    EXPECT_EQ(list.rules[0].id(), "quickClean|path|/a/b");
    // Only the identity is folded; the value keeps the spelling it was first added with.
    EXPECT_EQ(list.rules[0].value(), "/a/B");
    list.removeScope(IgnoreScope::quickClean);
    EXPECT_EQ(list.rules.size(), 1u);
}

TEST(IgnoreList, BundleRules) {
    IgnoreList list;
    // Lowered when the rule is made, as the id checked below shows, so a question in any capitals
    // finds it.
    list.add(IgnoreRule::forBundleID("COM.EXAMPLE.APP", IgnoreScope::uninstaller));
    list.add(IgnoreRule::forPath("/Applications/Tool.app", IgnoreScope::uninstaller));
    EXPECT_TRUE(list.ignoresBundleID("com.Example.App", IgnoreScope::uninstaller));
    // An app without a bundle id, or with an empty one, is never ignored by a bundle rule.
    EXPECT_FALSE(list.ignoresBundleID(std::nullopt, IgnoreScope::uninstaller));
    EXPECT_FALSE(list.ignoresBundleID("", IgnoreScope::uninstaller));
    // The two kinds of target do not mix: a path rule does not answer a bundle question, nor a
    // bundle rule a path question.
    EXPECT_FALSE(list.ignoresBundleID("/applications/tool.app", IgnoreScope::uninstaller));
    EXPECT_FALSE(list.ignores("/com.example.app", IgnoreScope::uninstaller));
    EXPECT_EQ(list.rules[0].id(), "uninstaller|app|com.example.app");

    // Written by something else with capitals: never matches.
    IgnoreList foreign = IgnoreList::decode(
        R"({"rules":[{"added":"2026-01-01T00:00:00Z","scope":"uninstaller","target":{"bundleID":{"_0":"Com.X"}}}]})");
    // The rule is kept with the capitals it was stored with; decoding does not lower them the way
    // forBundleID does.
    ASSERT_EQ(foreign.rules.size(), 1u);
    EXPECT_FALSE(foreign.ignoresBundleID("com.x", IgnoreScope::uninstaller));
}

TEST(IgnoreList, GroupsFollowScopeOrderAndNaturalOrder) {
    EXPECT_TRUE(IgnoreList().groups().empty());
    IgnoreList list;
    list.add(IgnoreRule::forPath("/file10", IgnoreScope::orphans));
    list.add(IgnoreRule::forPath("/File2", IgnoreScope::orphans));
    list.add(IgnoreRule::forPath("/z", IgnoreScope::all));
    // orphans was added first, yet all leads, so the order of adding does not decide. Within a
    // group the digits compare as a number: 2 comes before 10, although the character 1 sorts
    // before 2.
    auto groups = list.groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].scope, IgnoreScope::all);
    EXPECT_EQ(groups[1].scope, IgnoreScope::orphans);
    EXPECT_EQ(groups[1].rules[0].value(), "/File2");
    EXPECT_EQ(groups[1].rules[1].value(), "/file10");
}

TEST(IgnoreList, SmartScanPlansLoseIgnoredCandidates) {
    IgnoreList list;
    list.add(IgnoreRule::forPath("/h/caches", IgnoreScope::quickClean));
    // The plan folds /h/caches/a into /h/caches, so two candidates reach the partition instead of
    // three.
    SmartScanPlan plan({{"/h/caches/a", 5, "c", SafetyLevel::safe, ""},
                        {"/h/logs", 9, "c", SafetyLevel::safe, ""},
                        {"/h/caches", 50, "c", SafetyLevel::safe, ""}},
                       "/h");
    auto [kept, ignored] = list.partitionSmartScanCandidates(plan);
    ASSERT_EQ(kept.items.size(), 1u);
    EXPECT_EQ(kept.items[0].url, "/h/logs");
    EXPECT_EQ(kept.home, "/h");
    ASSERT_EQ(ignored.size(), 1u); // the nested candidate was already folded into its parent
    EXPECT_EQ(ignored[0].url, "/h/caches");
}

TEST(IgnoreList, StoredFormRoundTripsWithWholeSeconds) {
    EXPECT_EQ(IgnoreList::encode(IgnoreList()), R"({"rules":[]})");
    IgnoreList list;
    // The 750 milliseconds are there to be lost: the stored time is 22:13:20, and the comparison
    // at the end has to cut them from the original too.
    list.add(IgnoreRule::forPath("/data/x", IgnoreScope::smartScan, at(1'700'000'000) + milliseconds(750)));
    list.add(IgnoreRule::forBundleID("com.app", IgnoreScope::orphans, at(1'700'000'001)));
    std::string data = IgnoreList::encode(list);
    // The exact text is fixed here, with its sorted keys and its slashes written as \/, so a
    // change in the writer's format fails even when the list would still read back.
    EXPECT_EQ(data, R"({"rules":[{"added":"2023-11-14T22:13:20Z","scope":"smartScan","target":{"path":{"_0":"\/data\/x"}}},)"
                    R"({"added":"2023-11-14T22:13:21Z","scope":"orphans","target":{"bundleID":{"_0":"com.app"}}}]})");
    IgnoreList back = IgnoreList::decode(data);
    list.rules[0].added = at(1'700'000'000);
    EXPECT_EQ(back, list);
}

TEST(IgnoreList, PathsThatAreNotTextSurviveAReload) {
    IgnoreList list;
    // \xFF cannot occur in UTF-8, so such a path has no direct form as JSON text, and yet the rule
    // must come back byte for byte.
    list.add(IgnoreRule::forPath("/data/x\xFF", IgnoreScope::quickClean, at(1'700'000'000)));
    list.add(IgnoreRule::forBundleID("com.\xFE.app", IgnoreScope::orphans, at(1'700'000'000)));
    IgnoreList back = IgnoreList::decode(IgnoreList::encode(list));
    EXPECT_EQ(back, list);
    EXPECT_TRUE(back.ignores("/data/x\xFF/cache", IgnoreScope::quickClean));
    // Differs from the rule in the one bad byte. If both bytes were swapped for the same
    // replacement character on the way, this path would wrongly match.
    EXPECT_FALSE(back.ignores("/data/x\xFE/cache", IgnoreScope::quickClean));
    EXPECT_TRUE(back.ignoresBundleID("com.\xFE.app", IgnoreScope::orphans));
}

TEST(IgnoreList, DecodingKeepsEveryReadableRule) {
    // No value, an empty one, an object without rules and an array in place of the object all read
    // as an empty list.
    for (std::optional<std::string> empty : {std::optional<std::string>(), std::optional<std::string>(""),
                                             std::optional<std::string>("{}"), std::optional<std::string>("[1,2]")}) {
        EXPECT_TRUE(IgnoreList::decode(empty).rules.empty());
    }
    // Repeated identities stay as stored and are removed together.
    std::string twice = R"({"rules":[{"added":"2026-01-01T00:00:00Z","scope":"all","target":{"path":{"_0":"/a"}}},)"
                        R"({"added":"2026-01-02T00:00:00Z","scope":"all","target":{"path":{"_0":"/A"}},"extra":1}]})";
    // Decoding does not go through add's identity check: /a and /A share one id and both stay, and
    // the unknown key "extra" does not cost the second its place. removeID then takes out every
    // rule with that id.
    IgnoreList both = IgnoreList::decode(twice);
    EXPECT_EQ(both.rules.size(), 2u);
    both.removeID("all|path|/a");
    EXPECT_TRUE(both.rules.empty());

    // One damaged rule (unknown scope, both targets, bad date, no target) costs only itself.
    std::string damaged =
        R"({"rules":[{"added":"2026-01-01T00:00:00Z","scope":"nope","target":{"path":{"_0":"/a"}}},)"
        R"({"added":"2026-01-01T00:00:00Z","scope":"all","target":{"path":{"_0":"/b"},"bundleID":{"_0":"x"}}},)"
        R"({"added":"yesterday","scope":"all","target":{"path":{"_0":"/c"}}},)"
        R"({"added":"2026-01-01T00:00:00Z","scope":"all"},)"
        R"({"added":"2026-01-01T00:00:00Z","scope":"quickClean","target":{"path":{"_0":"/kept"}}}]})";
    IgnoreList kept = IgnoreList::decode(damaged);
    ASSERT_EQ(kept.rules.size(), 1u);
    EXPECT_EQ(kept.rules[0].value(), "/kept");
    // The surviving rule works as usual, including quickClean counting for a smartScan question.
    EXPECT_TRUE(kept.ignores("/kept/x", IgnoreScope::smartScan));
}

TEST(IgnoreList, TheReportCountsTheRulesLeftOut) {
    // Nothing stored yet is not damage, so the report stays as empty as it is for a stored list
    // without rules.
    EXPECT_TRUE(IgnoreList::decodeWithReport(std::nullopt).report.isClean());
    EXPECT_TRUE(IgnoreList::decodeWithReport(IgnoreList::encode(IgnoreList())).report.isClean());
    // Text that does not parse at all marks the whole value as damaged, apart from the count of
    // single rules left out.
    EXPECT_TRUE(IgnoreList::decodeWithReport("not json").report.damagedValue);
    std::string data =
        R"({"rules":[{"added":"9999-12-31T00:00:00Z","scope":"all","target":{"path":{"_0":"/far"}}},)"
        R"({"added":"2026-01-01T00:00:00Z","scope":"nope","target":{"path":{"_0":"/a"}}},)"
        R"({"added":"2026-01-01T00:00:00Z","scope":"all","target":{"path":{"_0":"/kept"}}}]})";
    Loaded<IgnoreList> loaded = IgnoreList::decodeWithReport(data);
    ASSERT_EQ(loaded.value.rules.size(), 1u);
    EXPECT_EQ(loaded.value.rules[0].value(), "/kept");
    // The two are the unknown scope and the date in the year 9999, which is well formed but still
    // costs its rule. The value as a whole was readable, so it is not marked as damaged.
    EXPECT_EQ(loaded.report.skippedRecords, 2);
    EXPECT_FALSE(loaded.report.damagedValue);
}
