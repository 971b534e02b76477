/*
 * Checks the level that SafetyRater gives a path, from protected places over specific rules down
 * to no rating at all. A table fixes the expected levels for one home, and further tests look at
 * the rule list and at how components are normalized. The last two tests compare two routes to the
 * same answer: ratings computed once per folder and reused for its children, against level applied
 * to the whole path. Folders and names for that comparison come partly from the rater's own rules,
 * so new rules are covered without changes here.
 */
#include "safety/SafetyRater.h"

#include "base/Paths.h"

#include <cctype>

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

// An empty level is an expected result of its own: no rule and no protection applies to the path.
struct Case {
    std::string path;
    std::optional<SafetyLevel> level;
};

// Turns an optional level into text so that a failed comparison prints readable words. No level
// may have the raw value "none", or it would compare equal to a missing rating.
std::string show(std::optional<SafetyLevel> level) { return level ? std::string(toString(*level)) : "none"; }

} // namespace

TEST(SafetyLevel, TitlesRawValuesAndCleanability) {
    // Titles are for display and raw values for parsing, and the two can differ: risky is shown as
    // "Keep", yet "Keep" does not parse back to a level.
    EXPECT_EQ(title(SafetyLevel::risky), "Keep");
    EXPECT_EQ(title(SafetyLevel::regenerates), "Regenerates");
    EXPECT_TRUE(isSafeToClean(SafetyLevel::safe));
    EXPECT_TRUE(isSafeToClean(SafetyLevel::regenerates));
    EXPECT_FALSE(isSafeToClean(SafetyLevel::review));
    EXPECT_FALSE(isSafeToClean(SafetyLevel::risky));
    EXPECT_EQ(safetyLevelFromString("review"), SafetyLevel::review);
    EXPECT_EQ(safetyLevelFromString("Keep"), std::nullopt);
}

TEST(SafetyRater, LevelsOfPaths) {
    // The trailing slash is deliberate: the home must match with or without it.
    SafetyRater rater("/Users/me/");
    // Where several steps could apply, the more specific one has to win. Application Support/Foo
    // is risky as personal data, but Application Support/Claude/Cache has a longer rule and
    // regenerates. Ratings are also stricter than protection: /Library/Caches/com.example.app is
    // not a protected path for CleanupSafety, yet it is risky here.
    const Case cases[] = {
        {"/Users/me", SafetyLevel::risky},                               // home is protected
        {"/Users/me/Library/Caches", SafetyLevel::risky},                // protected; rules are strictly inside
        {"/Users/me/Library/Caches/com.example.app", SafetyLevel::safe},
        {"/Users/me/LIBRARY/Caches/X", SafetyLevel::safe},               // case does not matter
        {"/Users/me/Library/Developer/Xcode/DerivedData/Proj-abc", SafetyLevel::regenerates},
        {"/Users/me/Library/Caches/Homebrew/x", SafetyLevel::safe},      // the longer developer rule wins
        {"/Users/me/Library/Caches/Yarn/x", SafetyLevel::regenerates},
        {"/Users/me/.colima", SafetyLevel::review},                      // report-only rows fit their own folder
        {"/Users/me/.colima/default/disk", SafetyLevel::review},
        {"/Users/me/.gradle/caches", std::nullopt},                      // contents rows fit only what is inside
        {"/Users/me/.gradle/caches/x", SafetyLevel::regenerates},
        {"/Users/me/.ollama/models/blobs", SafetyLevel::review},
        {"/Users/me/.ollama/models", std::nullopt},
        {"/Users/me/Projects/app/node_modules", SafetyLevel::regenerates},
        {"/Users/me/Projects/app/node_modules/left-pad/index.js", SafetyLevel::regenerates},
        {"/Users/me/Library/Application Support/Foo", SafetyLevel::risky},
        {"/Users/me/Library/Cookies", std::nullopt},                     // a personal folder itself: no rating
        {"/Users/me/Library/Cookies/x", SafetyLevel::risky},
        {"/Users/me/Library/Application Support", SafetyLevel::risky},   // protected
        {"/Users/me/Library/Application Support/Claude/Cache", SafetyLevel::regenerates}, // AI cache rule wins
        {"/Users/me/Library/Application Support/Claude/Cache/x", SafetyLevel::regenerates},
        {"/Users/me/Library/Caches/com.openai.chat", SafetyLevel::regenerates},
        {"/Users/me/.cache/com.example.app", SafetyLevel::safe},                // the user caches here
        {"/Users/me/.cache/yarn/v6", SafetyLevel::regenerates},
        {"/Users/me/.cache/huggingface/hub/models--x", SafetyLevel::review},
        {"/Users/me/.local/share/pnpm/store/v3", SafetyLevel::review},
        {"/Users/me/.config/Code/GPUCache", SafetyLevel::regenerates},
        {"/Users/me/.config/Code/User/settings.json", std::nullopt},
        {"/usr", SafetyLevel::risky},
        {"/usr/local/bin", SafetyLevel::risky},
        {"/Library/Caches/com.example.app", SafetyLevel::risky},        // top-level system folder
        {"/Library", SafetyLevel::risky},
        {"/srv/data", std::nullopt},
        {"/Users/me/Pictures/Photos Library.photoslibrary", SafetyLevel::risky},
        {"/Users/me/Pictures/Photos Library.photoslibrary/database/x", SafetyLevel::risky},
        {"/Users/me/Downloads/old.dmg", std::nullopt},
        {"/", SafetyLevel::risky},
        {"/home/me/.ssh/id_ed25519", std::nullopt}, // not this home: the home rules do not apply
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(rater.levelOfPath(c.path)), show(c.level)) << c.path;
    }
}

TEST(SafetyRater, ComponentsAsThePlatformGivesThem) {
    SafetyRater rater("/Users/me");
    // Iterating over a std::filesystem::path yields the root directory as a component of its own,
    // so a leading "/" must not shift the match against the rules.
    std::vector<std::string_view> withRoot{"/", "Users", "me", "Library", "Caches", "x"};
    EXPECT_EQ(rater.level(withRoot), SafetyLevel::safe);
    // No components and the root alone mean the same place, and both get the strictest level.
    EXPECT_EQ(rater.level(std::vector<std::string_view>{}), SafetyLevel::risky);
    EXPECT_EQ(rater.level(std::vector<std::string_view>{"/"}), SafetyLevel::risky);
    // The "/" is dropped, but an empty component in the middle stays, and lower-casing reaches
    // beyond ASCII.
    EXPECT_EQ(SafetyRater::normalizedComponents(std::vector<std::string_view>{"/", "A", "", "Ä"}),
              (std::vector<std::string>{"a", "", "ä"}));
}

TEST(SafetyRater, RulesAreSortedMostSpecificFirstAndStable) {
    SafetyRater rater("/Users/me");
    const auto& rules = rater.rules();
    // 4 Quick Clean rules, 50 developer locations, 4 model stores, 36 AI app
    // caches at the design's places (two developer rows repeat Quick Clean
    // rules exactly); then where they lie here when that differs: the user
    // caches, 16 developer locations, the 15 caches of three AI apps.
    ASSERT_EQ(rules.size(), 92u + 1u + 16u + 15u);
    // Longer rules must precede shorter ones so that the deeper rule is met first, as for
    // Caches/Yarn inside Caches. Equal lengths may follow each other.
    for (size_t i = 1; i < rules.size(); ++i) {
        EXPECT_GE(rules[i - 1].components.size(), rules[i].components.size());
    }
    for (const auto& rule : rules) {
        // The length is asserted before the first two components are read. Rules hold lower-cased
        // components and all lie below the home.
        ASSERT_GE(rule.components.size(), 2u);
        EXPECT_EQ(rule.components[0], "users");
        EXPECT_EQ(rule.components[1], "me");
    }
}

TEST(SafetyRater, MediaLibraryContents) {
    // The library has to be followed by another component. As the last one it is the package
    // itself, which is not inside anything.
    EXPECT_TRUE(SafetyRater::isInsideMediaLibrary(std::vector<std::string>{"a.photoslibrary", "x"}));
    EXPECT_FALSE(SafetyRater::isInsideMediaLibrary(std::vector<std::string>{"a.photoslibrary"}));
    EXPECT_FALSE(SafetyRater::isInsideMediaLibrary(std::vector<std::string>{"x", "a.photoslibrary"}));
}

namespace {

// Folders where different steps decide, and names of every kind that a step
// looks at, beside plain ones; with the folders and last names of the rater's
// rules.
struct FoldersAndNames {
    std::vector<std::string> folders;
    std::vector<std::string> names;
};

// Combines fixed samples with the parent folder and last name of each rule, so that every rule is
// met exactly, one level above and one below. Several rules share a parent, so entries repeat;
// that costs time but changes no result.
FoldersAndNames foldersAndNames(const SafetyRater& rater, const std::string& home) {
    FoldersAndNames out;
    out.folders = {
        "/", "/home", "/Users", home, home + "/Library", home + "/Library/Caches",
        home + "/Library/Application Support", home + "/Library/Containers", home + "/Library/Group Containers",
        home + "/Library/Containers/com.apple.mail/Data/Library", home + "/Pictures/Trip.photoslibrary",
        home + "/.ollama", home + "/.ollama/models", home + "/.local/share", home + "/Projects/web",
        home + "/Projects/web/node_modules", "/usr", "/var", "/var/db", "/etc", "/Library", "/media/me/USB",
        "/media/me/USB/.Trash", "/media/me/USB/.Trash-1000", "/private", "/opt"};
    // Besides plain names there are empty and dotted ones, one with a slash, numbers as used in a
    // volume's .Trash, names in different case, and bytes that are not valid UTF-8.
    out.names = {
        "plain", "file-12.txt", "", ".", "..", "a/b", "Library", "library", "Caches", "Application Support",
        "containers", "Group Containers", "com.apple.mail", "group.com.apple.notes", "x.com.apple.y", ".Trash",
        ".Trash-1000", ".trash-x", "1000", "007", "node_modules", "Node_Modules", "Photos.photoslibrary",
        "x.MusicLibrary", "usr", "etc", "var", "db", "root", "Keychains", ".ssh", "models", "blobs",
        "DerivedData", "caf\xC3\xA9", "\xFF", "me", "Me", "home", "Users", "Mail Downloads", "keyrings", "trash"};
    for (const SafetyRater::Rule& rule : rater.rules()) {
        std::string folder;
        // Leaves out the last component. Writing i + 1 < size avoids size() - 1, which would wrap
        // around for an empty rule. A rule users, me, .colima gives the folder /users/me and the
        // name .colima.
        for (size_t i = 0; i + 1 < rule.components.size(); ++i) {
            folder += "/" + rule.components[i];
        }
        out.folders.push_back(folder.empty() ? "/" : folder);
        out.names.push_back(rule.components.back());
        // Rules are stored in lower case, so the upper-case copy tests that a child's name is
        // matched regardless of case. The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        std::string upper = rule.components.back();
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out.names.push_back(upper);
    }
    return out;
}

// Builds the whole path against which the per-folder route is compared. The name is split like any
// path, so "a/b" adds two components. The prefix is taken by value and stays intact for the next
// name, but the result holds views, so the folder and name strings must outlive it.
std::vector<std::string_view> joined(std::vector<std::string_view> components, std::string_view name) {
    for (std::string_view piece : pathComponents(name)) {
        components.push_back(piece);
    }
    return components;
}

} // namespace

TEST(SafetyRater, ChildrenRatedPerFolderGetTheLevelOfTheirWholePath) {
    // The second home contains a capital, so the home must be normalized in both routes.
    for (const std::string home : {"/home/me", "/Users/Me"}) {
        SafetyRater rater(home);
        const auto [folders, names] = foldersAndNames(rater, home);
        for (const std::string& folder : folders) {
            const std::vector<std::string_view> components = pathComponents(folder);
            // Computed once per folder and then used for every name, as a caller listing a folder
            // would do. Rating one child must therefore leave nothing behind that affects the
            // next.
            const SafetyRater::FolderRatings ratings = rater.ratingsOfChildren(components);
            EXPECT_EQ(show(ratings.level()), show(rater.level(components))) << home << ": " << folder;
            for (const std::string& name : names) {
                EXPECT_EQ(show(rater.levelOfChild(ratings, name)), show(rater.level(joined(components, name))))
                    << home << ": " << folder << " / " << name;
            }
        }
    }
}

TEST(SafetyRater, SubfoldersRatedFromTheirParentGetTheLevelOfTheirWholePath) {
    // Every name as a folder in every folder, and names of several kinds in
    // that: the ratings passed down must rate each child as its whole path
    // does.
    const std::vector<std::string> childNames{"plain",  "file-12.txt", "Some Folder",  "hub", "models",
                                              "Library", "1000",        "node_modules", "\xFF"};
    for (const std::string home : {"/home/me", "/Users/Me"}) {
        SafetyRater rater(home);
        const auto [folders, names] = foldersAndNames(rater, home);
        for (const std::string& folder : folders) {
            const std::vector<std::string_view> components = pathComponents(folder);
            const SafetyRater::FolderRatings ratings = rater.ratingsOfChildren(components);
            for (const std::string& sub : names) {
                const std::vector<std::string_view> subComponents = joined(components, sub);
                const SafetyRater::FolderRatings subRatings = rater.ratingsOfChildren(ratings, sub);
                // The passed-down ratings must know their full path in its original spelling, not
                // lower-cased. Assertions are fatal from here on, since a wrong parent would make
                // everything derived from it fail too.
                ASSERT_EQ(subRatings.folderComponents(),
                          std::vector<std::string>(subComponents.begin(), subComponents.end()));
                ASSERT_EQ(show(subRatings.level()), show(rater.level(subComponents)))
                    << home << ": " << folder << " / " << sub;
                for (const std::string& name : childNames) {
                    ASSERT_EQ(show(rater.levelOfChild(subRatings, name)),
                              show(rater.level(joined(subComponents, name))))
                        << home << ": " << folder << " / " << sub << " / " << name;
                }
                // And a folder further down, rated from those.
                const std::vector<std::string_view> deeperComponents = joined(subComponents, "plain");
                // Derived from ratings that were themselves derived, so that anything lost in one
                // step down shows up in the next.
                const SafetyRater::FolderRatings deeper = rater.ratingsOfChildren(subRatings, "plain");
                ASSERT_EQ(deeper.folderComponents(),
                          std::vector<std::string>(deeperComponents.begin(), deeperComponents.end()));
                ASSERT_EQ(show(deeper.level()), show(rater.level(deeperComponents)))
                    << home << ": " << folder << " / " << sub << " / plain";
                for (const std::string& name : childNames) {
                    ASSERT_EQ(show(rater.levelOfChild(deeper, name)), show(rater.level(joined(deeperComponents, name))))
                        << home << ": " << folder << " / " << sub << " / plain / " << name;
                }
            }
        }
    }
}
