/*
 * Checks how QuickCleanJudge decides whether an item found by a cleanup rule may be cleaned. For
 * the user caches the answer depends on the apps that are running, a list of exceptions and
 * whether system caches are included; for the other rules tried here the rule alone settles it.
 * Running apps, exceptions and the system cache choice are fixed when the judge is built, while
 * the owners about to quit are passed with each question. The sums over a candidate's items build
 * on the same decisions.
 */
#include "cleaners/CleanupCatalog.h"
#include "cleaners/QuickCleanJudge.h"

#include "TestHome.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

// The exception list always holds the one name "huggingface", so a test varies only the running
// apps and the system cache choice.
QuickCleanJudge judgeOf(std::set<std::string> running, bool includeSystemCaches) {
    QuickCleanJudge judge{PlatformLocations::forHome(test::currentTestHome().home().string()), std::move(running),
                          CacheExceptions::fromData(R"([{"path": "huggingface", "reason": "Model weights."}])"),
                          includeSystemCaches};
    return judge;
}

} // namespace

TEST(QuickCleanJudge, DecidesEachUserCacheByOwnerExceptionAndSystemCache) {
    const QuickCleanJudge judge = judgeOf({"org.example.editor"}, false);
    const std::string caches = judge.locations().path("user-caches");
    const CleanupRule& rule = CleanupCatalog::rule("user-caches");
    using Kind = CacheItemStatus::Kind;
    // Owners match with case ignored, and a longer name such as org.example.editor.helper belongs
    // to the running org.example.editor too. The last two rows mark the edge of the system caches:
    // "qtshadercachefoo" begins like one but is an ordinary cache.
    struct Case {
        std::string name;
        bool cleanable;             // with no owners quitting
        bool cleanableWhenQuit;     // with the editor among the owners that quit
        std::optional<Kind> status; // none: a system cache
    } cases[] = {
        {"pip", true, true, Kind::clean},
        {"org.example.Editor", false, true, Kind::ownerRunning},
        {"org.example.editor.helper", false, true, Kind::ownerRunning},
        {"huggingface", false, false, Kind::exception},
        {"fontconfig", false, false, std::nullopt},
        {"mesa_shader_cache", false, false, std::nullopt},
        {"qtshadercache-x86_64-little_endian-lp64", false, false, std::nullopt}, // our own Qt writes it
        {"qtshadercachefoo", true, true, Kind::clean},
    };
    for (const Case& c : cases) {
        const std::string path = appendingPathComponent(caches, c.name);
        EXPECT_EQ(judge.isCleanable(rule, path, {}), c.cleanable) << c.name;
        // Quitting the editor changes the answer only for the two rows it owns; an exception or a
        // system cache stays refused.
        EXPECT_EQ(judge.isCleanable(rule, path, {"org.example.editor"}), c.cleanableWhenQuit) << c.name;
        const std::optional<CacheItemStatus> status = judge.status(rule, path);
        // The status is cut down to its kind before comparing, so the wording of a reason doesn't
        // matter. A system cache has no status at all.
        EXPECT_EQ(status ? std::optional(status->kind) : std::nullopt, c.status) << c.name;
    }
    // The answer is the name as the running set spells it, not as the folder does.
    EXPECT_EQ(judge.runningOwner(rule, appendingPathComponent(caches, "org.example.Editor")), "org.example.editor");
    EXPECT_FALSE(judge.runningOwner(rule, appendingPathComponent(caches, "fontconfig")))
        << "a system cache never makes its app a running owner";

    // Including system caches lifts that one refusal; the exception for huggingface still holds.
    const QuickCleanJudge including = judgeOf({}, true);
    EXPECT_TRUE(including.isCleanable(rule, appendingPathComponent(caches, "fontconfig"), {}));
    EXPECT_FALSE(including.isCleanable(rule, appendingPathComponent(caches, "huggingface"), {}));
}

TEST(QuickCleanJudge, OtherRulesCleanEverythingAndShowOnlyRulesNothing) {
    const QuickCleanJudge judge = judgeOf({"org.example.editor"}, false);
    const std::string home = test::currentTestHome().home().string();
    // An owner's name outside the user caches is no owner, and no system cache either.
    EXPECT_TRUE(judge.isCleanable(CleanupCatalog::rule("user-logs"), home + "/Library/Logs/org.example.Editor", {}));
    EXPECT_TRUE(judge.isCleanable(CleanupCatalog::rule("user-logs"), home + "/Library/Logs/fontconfig", {}));
    EXPECT_EQ(judge.status(CleanupCatalog::rule("user-logs"), home + "/Library/Logs/fontconfig"), CacheItemStatus::clean());
    // The path is the same for the three rules, so the refusal comes from the rule and not from
    // the place of the file.
    for (const char* id : {"trash", "ios-backups", "old-downloads"}) {
        EXPECT_FALSE(judge.isCleanable(CleanupCatalog::rule(id), home + "/Downloads/old.iso", {})) << id;
    }

    CleanupCandidate trash{CleanupCatalog::rule("trash"), home + "/.local/share/Trash/files", true, false,
                           {{home + "/.local/share/Trash/files/a", 100, {}, {}}}, 0};
    // The item has 100 bytes, yet it appears neither in the list nor in the sum, so the two
    // answers agree.
    EXPECT_TRUE(judge.cleanableItems(trash, trash.items, {}).empty());
    EXPECT_EQ(judge.cleanableBytes(trash, trash.items, {}), 0);
}

TEST(QuickCleanJudge, SumsHoldAtTheLimitAndCountNegativeSizesAsNothing) {
    const QuickCleanJudge judge = judgeOf({}, false);
    const std::string logs = test::currentTestHome().home().string() + "/Library/Logs";
    // The first two sizes add up to 94 more than an int64_t can hold, so the sum has to stop at
    // the maximum. If the -50 were subtracted after that, the result would fall below it.
    CleanupCandidate candidate{CleanupCatalog::rule("user-logs"), logs, true, false,
                               {{logs + "/a", std::numeric_limits<int64_t>::max() - 5, {}, {}},
                                {logs + "/b", 100, {}, {}},
                                {logs + "/c", -50, {}, {}}},
                               0};
    EXPECT_EQ(judge.cleanableBytes(candidate, candidate.items, {}), std::numeric_limits<int64_t>::max());
    candidate.items.erase(candidate.items.begin());
    // With the huge item gone, 100 and -50 give 100, not 50.
    EXPECT_EQ(judge.cleanableBytes(candidate, candidate.items, {}), 100);
}
