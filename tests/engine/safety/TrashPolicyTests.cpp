/*
 * Checks what may be moved to the trash and which caches are left alone. TrashPolicy sorts an item
 * into protected, reveal only or allowed, depending on whether the request is a general one or
 * comes from the cleaner, and partition applies that verdict to a list. The link tests use real
 * folders in the test home. AppleSystemCaches is tested separately by path and name, without the
 * fixture.
 */
#include "safety/AppleSystemCaches.h"
#include "safety/TrashPolicy.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

using Kind = TrashVerdict::Kind;

// Members are initialized in the order of their declaration, so home has to stay before policy,
// which is built from it. Each test gets a fresh fixture.
class TrashPolicyTest : public ::testing::Test {
protected:
    fs::path home = test::currentTestHome().home();
    TrashPolicy policy{home.string()};

    // Keeps only the kind and drops the message, which the first test compares separately in whole
    // verdicts.
    Kind kindOf(const fs::path& item, TrashContext context = TrashContext::general) const {
        return policy.verdict(item.string(), context).kind;
    }
};

} // namespace

TEST_F(TrashPolicyTest, VerdictsInBothContexts) {
    // The cleaner context lifts reveal only to allowed, for instance for app data, but never lifts
    // protection. That is why the two columns differ only in rows whose general verdict is reveal
    // only.
    struct Case {
        fs::path item;
        Kind general, cleaner;
    } cases[] = {
        {"/System/Library/Foo", Kind::protectedItem, Kind::protectedItem},
        {"/etc/passwd", Kind::protectedItem, Kind::protectedItem},
        {home, Kind::protectedItem, Kind::protectedItem},
        {home / "Library/Application Support/Foo", Kind::revealOnly, Kind::allowed},
        {home / "Downloads/old.dmg", Kind::allowed, Kind::allowed},
        {home / "Library/Caches/com.example.app", Kind::allowed, Kind::allowed},
        {"/Library/Caches/com.example.app", Kind::revealOnly, Kind::allowed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindOf(c.item), c.general) << c.item;
        EXPECT_EQ(kindOf(c.item, TrashContext::cleaner), c.cleaner) << c.item;
    }
    // These compare the message along with the kind, as each kind of refusal has its own
    // explanation.
    EXPECT_EQ(policy.verdict("/usr/bin", TrashContext::general),
              TrashVerdict::protectedItem(std::string(TrashPolicy::protectedMessage)));
    EXPECT_EQ(policy.verdict((home / "Library/Containers/com.example/x").string(), TrashContext::general),
              TrashVerdict::revealOnly(std::string(TrashPolicy::personalDataMessage)));
}

TEST_F(TrashPolicyTest, ALinkIsJudgedWhereItLiesAndAParentLinkWhereItLeads) {
    // The targets are created first so that the links can be resolved. The items looked up below
    // them, such as keys/id_ed25519, do not exist; resolving the parent is enough.
    fs::create_directories(home / "Library/Application Support/Foo");
    fs::create_directories(home / "Library/Containers/com.example");
    fs::create_directories(home / ".ssh");
    fs::create_directory_symlink(home / "Library/Application Support/Foo", home / "link");
    fs::create_directory_symlink(home / "Library/Containers/com.example", home / "alias-folder");
    fs::create_directory_symlink(home / ".ssh", home / "keys");
    fs::create_directory_symlink("/usr", home / "system-link");

    EXPECT_EQ(kindOf(home / "link"), Kind::allowed);                 // the link itself is not followed
    EXPECT_EQ(kindOf(home / "alias-folder/x"), Kind::revealOnly);    // its parent leads into app data
    EXPECT_EQ(kindOf(home / "alias-folder/x", TrashContext::cleaner), Kind::allowed);
    EXPECT_EQ(kindOf(home / "keys/id_ed25519"), Kind::protectedItem);
    EXPECT_EQ(kindOf(home / "keys/id_ed25519", TrashContext::cleaner), Kind::protectedItem);
    EXPECT_EQ(kindOf(home / "system-link/bin"), Kind::protectedItem);
    EXPECT_EQ(kindOf(home / "system-link"), Kind::allowed);
}

TEST_F(TrashPolicyTest, PartitionKeepsTheInputOrder) {
    // Refused, allowed, refused: the interleaving shows that each group keeps the order of the
    // input. A refused item is paired with its verdict, so the reason stays attached to the path.
    std::vector<std::string> items{"/System/x", (home / "Downloads/a.zip").string(),
                                   (home / "Library/Containers/com.example/y").string()};
    TrashPolicy::Partition split = policy.partition(items, TrashContext::general);
    EXPECT_EQ(split.allowed, std::vector<std::string>{items[1]});
    ASSERT_EQ(split.refused.size(), 2u);
    EXPECT_EQ(split.refused[0].first, items[0]);
    EXPECT_EQ(split.refused[0].second.kind, Kind::protectedItem);
    EXPECT_EQ(split.refused[1].first, items[2]);
    EXPECT_EQ(split.refused[1].second.kind, Kind::revealOnly);
    // An empty selection gives two empty groups rather than an error.
    TrashPolicy::Partition none = policy.partition({}, TrashContext::general);
    EXPECT_TRUE(none.allowed.empty() && none.refused.empty());
}

TEST(AppleSystemCaches, HeldBackOnlyDirectlyInsideTheCaches) {
    // Three things must agree: the home, a cache folder directly below it, and a name on hold.
    // Rows with one of them wrong are expected false, such as another user's home, a sub folder,
    // or fontconfig under .local/share. Some names match by their beginning, as with
    // ksycoca5_de_Ab12.
    struct Case {
        std::string item;
        bool heldBack;
    } cases[] = {
        {"/Users/me/Library/Caches/com.apple.Safari", false}, // an app's cache like any other
        {"/Users/me/Library/Caches/com.apple.bird", true},
        {"/Users/me/Library/Caches/CloudKit", true},
        {"/Users/me/Library/Caches/AppleSpell", true},
        {"/Users/me/Library/Caches/com.example.app", false},
        {"/Users/me/Library/Caches/com.apple.bird/sub", false},
        {"/Users/me/library/caches/com.apple.akd", true},
        {"/Users/other/Library/Caches/com.apple.akd", false},
        // The user caches here, with the desktop's own services.
        {"/Users/me/.cache/fontconfig", true},
        {"/Users/me/.cache/mesa_shader_cache", true},
        {"/Users/me/.cache/ksycoca5_de_Ab12", true},
        {"/Users/me/.cache/qtshadercache-x86_64-little_endian-lp64", true}, // rewritten by the running app
        {"/Users/me/.cache/qtshadercache", true},
        {"/Users/me/.cache/qtshadercache-arm64-little_endian-lp64/0f2f7d", false},
        {"/Users/me/.cache/com.apple.bird", true},
        {"/Users/me/.cache/pip", false},
        {"/Users/me/.cache/thumbnails", false},
        {"/Users/me/.cache/fontconfig/sub", false},
        {"/Users/me/.local/share/fontconfig", false},
    };
    for (const Case& c : cases) {
        // Each row runs with a trailing slash on the home and again with the home in capitals;
        // neither may change the answer.
        EXPECT_EQ(AppleSystemCaches::isHeldBack(c.item, "/Users/me/"), c.heldBack) << c.item;
        EXPECT_EQ(AppleSystemCaches::isHeldBack(c.item, "/USERS/ME"), c.heldBack) << c.item;
    }
    // Looking like an Apple cache is the wider test: com.apple.Safari passes it by name, but it is
    // not a system cache and so is not held back above.
    EXPECT_TRUE(AppleSystemCaches::looksLikeAppleCache("com.apple.Safari"));
    EXPECT_FALSE(AppleSystemCaches::isSystemCacheName("com.apple.Safari"));
    EXPECT_TRUE(AppleSystemCaches::isSystemCacheName("group.com.apple.notes"));
}
