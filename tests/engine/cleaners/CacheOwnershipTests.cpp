/*
 * Checks how a cache folder is tied to an app and when that keeps it from being cleaned. A
 * folder's name or the files open inside it lead to an owner, the owner is compared with what is
 * running, and a list of exceptions parsed from JSON can hold a folder back on its own. Status
 * answers for one folder, while heldBack splits a whole Smart Scan plan into kept and held items
 * on the same two grounds.
 */
#include "cleaners/CacheOwnership.h"

#include <gtest/gtest.h>

using namespace dustmere;
using Kind = CacheItemStatus::Kind;

TEST(CacheOwnership, BundleIdentifiersFromFolderNames) {
    // An id needs at least three dotted parts, none empty, and comes back in lower case. Helper
    // endings are cut: com.google.Chrome.helper.renderer loses everything from helper on.
    // com.foo.helper may shrink to two parts, but foo.helper has too few to begin with.
    struct Case {
        std::string name;
        std::optional<std::string> id;
    } cases[] = {
        {"com.google.Chrome", "com.google.chrome"},
        {"com.google.Chrome.helper.renderer", "com.google.chrome"},
        {"com.foo.helper", "com.foo"},
        {"org.mozilla.firefox.updater", "org.mozilla.firefox"},
        {"com.github.Electron.ShipIt", "com.github.electron"},
        {"foo.helper", std::nullopt},       // only two parts
        {"com..foo", std::nullopt},         // an empty part
        {"com.foo bar.app", std::nullopt},  // a space
        {"com.\xFF.app", std::nullopt},     // not text
        {"jp.co.\xE6\x97\xA5\xE6\x9C\xAC", "jp.co.\xE6\x97\xA5\xE6\x9C\xAC"}, // letters of any script
        {"Google", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CacheOwnership::bundleID(c.name), c.id) << c.name;
    }
    // Google and zoom.us do not have the form of an id, so the owner has to come from a known
    // folder name instead of from bundleID.
    EXPECT_EQ(CacheOwnership::ownerBundleID("/home/ann/Library/Caches/Google"), "com.google.chrome");
    EXPECT_EQ(CacheOwnership::ownerBundleID("/home/ann/Library/Caches/zoom.us"), "us.zoom.xos");
}

TEST(CacheOwnership, HelpersAndTheirAppsMatch) {
    EXPECT_TRUE(CacheOwnership::matches("com.spotify.client", {"com.spotify.client.helper"}));
    EXPECT_TRUE(CacheOwnership::matches("com.spotify.client.helper", {"com.spotify.client"}));
    EXPECT_TRUE(CacheOwnership::matches("COM.Spotify.Client", {"com.spotify.client"}));
    // Matching works in both directions but by whole dotted parts: com.spotify is a prefix of
    // com.spotifyx only as a string.
    EXPECT_FALSE(CacheOwnership::matches("com.spotify", {"com.spotifyx.app"}));
    EXPECT_FALSE(CacheOwnership::matches("com.spotify.client", {}));
}

TEST(CacheOwnership, ExceptionsCoverTheFolderItsContentsAndWhatHoldsIt) {
    CacheExceptions exceptions = CacheExceptions::fromData(
        R"([{"path": "com.example.app/Cache.db", "reason": "Holds your drafts."}, {"path": "", "reason": "ignored"}])");
    // The entry with an empty path is parsed and kept, yet must cover nothing; otherwise it would
    // stand for the caches folder itself and everything in it.
    ASSERT_EQ(exceptions.entries.size(), 2u);
    const std::string home = "/home/ann";
    // An exception for com.example.app/Cache.db covers the file, what lies under it, and the
    // folder above, because removing com.example.app would take Cache.db along. The sibling named
    // other stays free, and so does the same folder under another home.
    struct Case {
        std::string item;
        bool excepted;
    } cases[] = {
        {"/home/ann/Library/Caches/com.example.app", true},
        {"/home/ann/Library/Caches/COM.EXAMPLE.APP/cache.db", true},
        {"/home/ann/Library/Caches/com.example.app/Cache.db/wal", true},
        {"/home/ann/Library/Caches/com.example.app/other", false},
        {"/home/ann/Library/Caches", false},
        {"/home/bob/Library/Caches/com.example.app", false},
        {"/home/ann/.cache/com.example.app/Cache.db", true}, // the user caches here
        {"/home/ann/.cache/com.example.app/other", false},
        {"/home/ann/.config/com.example.app", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exceptions.entry(c.item, home).has_value(), c.excepted) << c.item;
    }
    // Text that is not JSON, an entry lacking its reason and an object in place of the array each
    // give an empty list instead of an error.
    EXPECT_TRUE(CacheExceptions::fromData("not json").entries.empty());
    EXPECT_TRUE(CacheExceptions::fromData(R"([{"path": "x"}])").entries.empty());
    EXPECT_TRUE(CacheExceptions::fromData(R"({"path": "x", "reason": "y"})").entries.empty());
}

TEST(CacheOwnership, TheBuiltInExceptionsAreFoundBesideTheProgram) {
    // The resource is copied beside every executable that links the engine.
    const CacheExceptions& shared = CacheExceptions::shared();
    EXPECT_FALSE(shared.entries.empty());
    EXPECT_EQ(&shared, &CacheExceptions::shared());
}

TEST(CacheOwnership, StatusOfACacheFolder) {
    CacheExceptions exceptions = CacheExceptions::fromData(R"([{"path": "com.example.keep", "reason": "Keep it."}])");
    // The second running id is a helper's in mixed case; for the folder Google the status below
    // still names the app, com.google.chrome.
    const std::set<std::string> running{"com.tinyspeck.slackmacgap", "com.google.Chrome.helper"};
    const std::string caches = "/home/ann/Library/Caches/";
    EXPECT_EQ(CacheOwnership::status(caches + "com.example.keep", "/home/ann", running, exceptions),
              CacheItemStatus::exception("Keep it."));
    EXPECT_EQ(CacheOwnership::status(caches + "Slack", "/home/ann", running, exceptions),
              CacheItemStatus::ownerRunning("com.tinyspeck.slackmacgap"));
    EXPECT_EQ(CacheOwnership::status(caches + "Google", "/home/ann", running, exceptions),
              CacheItemStatus::ownerRunning("com.google.chrome"));
    EXPECT_TRUE(CacheOwnership::status(caches + "Spotify", "/home/ann", running, exceptions).isClean());
    EXPECT_TRUE(CacheOwnership::status(caches + "pip", "/home/ann", running, exceptions).isClean());
    EXPECT_TRUE(CacheOwnership::status(caches + "Slack", "/home/ann", running, CacheExceptions{}).kind == Kind::ownerRunning);
}

TEST(CacheOwnership, SmartScanHoldsBackRunningAppsAndExceptions) {
    const std::string caches = "/home/ann/Library/Caches/";
    std::vector<SmartScanCandidate> candidates{
        {caches + "com.tinyspeck.slackmacgap", 300, "caches", SafetyLevel::safe, "r"},
        {caches + "com.tinyspeck.slackmacgap.ShipIt", 200, "caches", SafetyLevel::safe, "r"},
        {caches + "deeper/com.tinyspeck.slackmacgap", 100, "caches", SafetyLevel::safe, "r"},
        {caches + "com.example.keep/blobs", 50, "caches", SafetyLevel::safe, "r"},
        {caches + "pip", 40, "caches", SafetyLevel::safe, "r"},
    };
    SmartScanPlan plan(candidates, "/home/ann");
    CacheExceptions exceptions = CacheExceptions::fromData(R"([{"path": "com.example.keep", "reason": "Keep it."}])");
    // The function passed last turns an app's id into the name shown in the reason. The ShipIt
    // folder is held through the same running id, because that ending is cut:
    // com.tinyspeck.slackmacgap.ShipIt becomes com.tinyspeck.slackmacgap.
    auto [kept, held] = CacheOwnership::heldBack(
        plan, {"com.tinyspeck.slackmacgap"}, exceptions,
        [](const std::string& id) -> std::optional<std::string> {
            if (id == "com.tinyspeck.slackmacgap") {
                return "Slack";
            }
            return std::nullopt;
        });
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].reason, "Slack is open");
    EXPECT_EQ(held[0].owner, "com.tinyspeck.slackmacgap");
    EXPECT_EQ(held[1].owner, "com.tinyspeck.slackmacgap"); // the helper's folder
    EXPECT_EQ(held[2].reason, "Keep it.");
    // An exception has no app behind it, so the owner is left unset.
    EXPECT_FALSE(held[2].owner);
    ASSERT_EQ(kept.items.size(), 2u); // deeper items are held back only for an exception
    EXPECT_EQ(kept.items[0].url, caches + "deeper/com.tinyspeck.slackmacgap");
    EXPECT_EQ(kept.items[1].url, caches + "pip");
    EXPECT_EQ(kept.home, "/home/ann");

    auto [unnamed, heldUnnamed] = CacheOwnership::heldBack(plan, {"com.tinyspeck.slackmacgap"}, {}, {});
    EXPECT_EQ(heldUnnamed[0].reason, "com.tinyspeck.slackmacgap is open"); // the folder's name
}

TEST(CacheOwnership, TheUserCachesHereAreHeldBackTheSameWay) {
    const std::string caches = "/home/ann/.cache/";
    SmartScanPlan plan({{caches + "org.gnome.Epiphany", 300, "caches", SafetyLevel::safe, "r"},
                        {caches + "huggingface", 200, "caches", SafetyLevel::safe, "r"},
                        {caches + "pypoetry/virtualenvs/app-x", 100, "caches", SafetyLevel::safe, "r"},
                        {caches + "pip", 50, "caches", SafetyLevel::safe, "r"}},
                       "/home/ann");
    // The program's own exception list is used here, so the two reasons below are texts of the
    // copied resource and change with it. The running id is all lower case while the folder spells
    // Epiphany, and pypoetry/virtualenvs/app-x is held although it lies three levels down.
    auto [kept, held] = CacheOwnership::heldBack(plan, {"org.gnome.epiphany"}, CacheExceptions::shared(), {});
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].owner, "org.gnome.epiphany");
    EXPECT_EQ(held[1].reason, "Holds downloaded model weights and datasets, often gigabytes and not always "
                              "downloadable again, and your sign-in token.");
    EXPECT_EQ(held[2].reason, "Holds the working environments of your projects, not a cache.");
    ASSERT_EQ(kept.items.size(), 1u);
    EXPECT_EQ(kept.items[0].url, caches + "pip");
}

TEST(CacheOwnership, ACacheIsARunningAppsByItsNamesOrWhatItHoldsOpen) {
    const std::string caches = "/home/ann/.cache/";
    // Each user has an id, the names of its programs and the paths it holds open; any of the three
    // can tie a folder to it.
    const CacheUsers running(std::vector<CacheUser>{
        {"org.gnome.Epiphany", {"epiphany"}, {}},
        {"code", {"code", "code-tunnel"}, {caches + "vscode-cpptools/ipch/x.ipch"}},
        {"org.example.Player", {"player-bin"}, {caches + "shared/lock"}},
    });
    // The answer is the app's id in lower case, however the folder matched. The folder player
    // matches the last part of org.example.Player although the program is called player-bin, and
    // shared matches through the lock file in it. gnome is only a middle part of an id, so it has
    // no owner.
    struct Case {
        std::string name;
        std::optional<std::string> owner;
    } cases[] = {
        {"org.gnome.epiphany", "org.gnome.epiphany"}, // the id, any case
        {"Epiphany", "org.gnome.epiphany"},            // the id's last dotted part
        {"code-tunnel", "code"},                       // a program's name
        {"vscode-cpptools", "code"},                   // a file held open inside it
        {"shared", "org.example.player"},
        {"player", "org.example.player"},
        {"epiphany-old", std::nullopt},
        {"vscode", std::nullopt},                      // beside what is held open, not above it
        {"gnome", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CacheOwnership::runningOwner(caches + c.name, running), c.owner) << c.name;
    }
    EXPECT_EQ(CacheOwnership::status(caches + "Epiphany", "/home/ann", running, CacheExceptions{}),
              CacheItemStatus::ownerRunning("org.gnome.epiphany"));
}
