/*
 * Pins down how exclusion rules are checked, stored and applied. Typed text goes through
 * validateName or validateFolder; accepted rules sit in a list that finds them by kind and
 * case-folded value. The encode and decode calls carry that list through JSON, and matcher()
 * reduces the switched-on rules to name patterns and folder paths. Matchers are also built
 * directly from two vectors, names first and folders second, to test matching without a list.
 */
#include "scan/ExclusionList.h"
#include "scan/ExclusionMatcher.h"

#include "TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace dustmere;
using Kind = ExclusionRule::Kind;
using Reason = ExclusionValidationError::Reason;

namespace {

// Reduces a list to its rule identities in list order, so one comparison checks both which rules
// are present and where they stand. An identity is the kind, a colon and the value in lower case:
// a stored "/Volumes/Backup" appears as "folder:/volumes/backup".
std::vector<std::string> ids(const ExclusionList& list) {
    std::vector<std::string> out;
    for (const ExclusionRule& rule : list.rules) {
        out.push_back(rule.id());
    }
    return out;
}

// Turns a refusal into a value that EXPECT_EQ can compare: nullopt means the name was accepted. An
// exception of another type is not caught here and fails the test.
std::optional<Reason> nameError(std::string_view text) {
    try {
        ExclusionList::validateName(text);
    } catch (const ExclusionValidationError& error) {
        return error.reason();
    }
    return std::nullopt;
}

// Without a home argument no home folder is known, which is why a bare "~" is reported as
// notAbsolute in the checks below.
std::optional<Reason> folderError(std::string_view text, std::optional<std::string_view> home = std::nullopt) {
    try {
        ExclusionList::validateFolder(text, home);
    } catch (const ExclusionValidationError& error) {
        return error.reason();
    }
    return std::nullopt;
}

} // namespace

// A pattern has to cover the whole name, so "*.iso" refuses "disk.iso.bak". A "*" may stand for
// nothing, while "?" takes exactly one character. For "a*b*c" against "axxbyyc" the two stars take
// "xx" and "yy".
TEST(GlobMatch, Wildcards) {
    struct Case {
        std::string pattern, name;
        bool matches;
    } cases[] = {
        {"*.iso", "disk.iso", true},
        {"*.iso", ".iso", true},
        {"*.iso", "disk.iso.bak", false},
        {"?.txt", "ab.txt", false},
        {"?.txt", "a.txt", true},
        {"a*b*c", "axxbyyc", true},
        {"a*", "a", true},
        {"", "", true},
        {"*", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"a*c", "a*bc", true},   // a "*" in the name is still met by the pattern's wildcard
        {"*c", "**c", true},
        {"?", "é", true},        // one user-perceived character, two bytes
        {"?", "e\xCC\x81", true}, // e + combining acute: one character
        {"??", "e\xCC\x81", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(globMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
    }
}

TEST(ExclusionList, ValidatesNamesAndFolders) {
    // Surrounding spaces are trimmed first, so "  *.iso " comes back as "*.iso" and a name of
    // three spaces counts as empty.
    EXPECT_EQ(ExclusionList::validateName("  *.iso "), "*.iso");
    // Just "." and ".." are refused as dots; three dots make an ordinary name.
    EXPECT_EQ(ExclusionList::validateName("..."), "...");
    EXPECT_EQ(nameError("a/b"), Reason::containsSlash);
    EXPECT_EQ(nameError("."), Reason::dotsOnly);
    EXPECT_EQ(nameError(".."), Reason::dotsOnly);
    EXPECT_EQ(nameError("*?*"), Reason::wildcardOnly);
    EXPECT_EQ(nameError("   "), Reason::empty);

    EXPECT_EQ(folderError("/"), Reason::rootFolder);
    // Repeated slashes still mean the root, which may not be excluded because that would leave
    // nothing to scan.
    EXPECT_EQ(folderError("//"), Reason::rootFolder);
    EXPECT_EQ(folderError("Users/ann"), Reason::notAbsolute);
    EXPECT_EQ(folderError(""), Reason::empty);
    EXPECT_EQ(ExclusionList::validateFolder("/Users/ann/", std::nullopt), "/Users/ann");
    EXPECT_EQ(folderError("~"), Reason::notAbsolute);
    // The tilde is replaced by the home folder before the path is judged, so the same text that
    // failed above is absolute here.
    EXPECT_EQ(ExclusionList::validateFolder("~", "/home/ann"), "/home/ann");
    EXPECT_EQ(ExclusionList::validateFolder("~/Movies", "/home/ann"), "/home/ann/Movies");
}

TEST(ExclusionList, AddRemoveAndSwitchGoByIdentity) {
    ExclusionList list = ExclusionList::defaultList();
    // The default list already holds node_modules, switched off. Adding it in another letter case
    // switches that rule on and returns true, but appends nothing: the count stays 2 and the old
    // spelling is kept.
    EXPECT_TRUE(list.add(Kind::name, "NODE_MODULES", true));
    EXPECT_EQ(list.rules.size(), 2u);
    EXPECT_EQ(list.rules[0].value, "node_modules");
    EXPECT_TRUE(list.isEnabled("name:node_modules"));
    // The rule is now present and on, so a second add changes nothing and returns false.
    EXPECT_FALSE(list.add(Kind::name, "NODE_MODULES", true));

    // A built-in rule can be switched off but not removed; the answer is false, as for an identity
    // that is not in the list.
    EXPECT_FALSE(list.remove("name:.git"));
    EXPECT_FALSE(list.remove("name:absent"));
    EXPECT_TRUE(list.add(Kind::folder, "/data/Cache", false));
    // Removal goes by identity, so the lower-case path finds the rule stored as "/data/Cache".
    EXPECT_TRUE(list.remove("folder:/data/cache"));
    EXPECT_EQ(list.rules.size(), 2u);

    list.setEnabled(true, "name:.git");
    // Both built-ins are on by now: node_modules through add, .git through setEnabled.
    EXPECT_EQ(list.enabledRules().size(), 2u);
    EXPECT_TRUE(ExclusionList::isSuggestedRule(Kind::name, "Node_Modules"));
    EXPECT_FALSE(ExclusionList::isSuggestedRule(Kind::folder, "node_modules"));
    EXPECT_EQ(ExclusionList::suggestionNote(".git"), "Git object stores inside repositories");
    // Unlike isSuggestedRule, the note lookup minds letter case.
    EXPECT_FALSE(ExclusionList::suggestionNote(".GIT"));
    // Both built-ins start switched off, so a default list excludes nothing.
    EXPECT_EQ(ExclusionList::defaultList().matcher(), ExclusionMatcher::none());
}

TEST(ExclusionList, StoredFormRoundTrips) {
    ExclusionList list = ExclusionList::defaultList();
    list.add(Kind::folder, "/Volumes/Backup", true);
    std::optional<std::string> data = ExclusionList::encode(list);
    ASSERT_TRUE(data);
    // The text is compared byte for byte: keys stand in alphabetical order and slashes are
    // escaped, so a change to either breaks this check even if decoding still works.
    EXPECT_EQ(*data, R"({"rules":[{"enabled":false,"kind":"name","value":"node_modules"},)"
                     R"({"enabled":false,"kind":"name","value":".git"},)"
                     R"({"enabled":true,"kind":"folder","value":"\/Volumes\/Backup"}]})");
    EXPECT_EQ(ExclusionList::decode(data), list);
}

TEST(ExclusionList, RulesForNamesThatAreNotTextSurviveAReload) {
    ExclusionList list = ExclusionList::defaultList();
    list.add(Kind::name, "caf\xE9*", true);
    list.add(Kind::folder, "/data/x\xFF", true);
    // This value differs from the one before it in a single invalid byte. If encoding replaced
    // such bytes with a substitute character, the two rules would become one after a reload.
    list.add(Kind::folder, "/data/x\xFE", true);
    ExclusionList back = ExclusionList::decode(ExclusionList::encode(list));
    EXPECT_EQ(back, list);
    ExclusionMatcher matcher = back.matcher();
    EXPECT_TRUE(matcher.matchesName("caf\xE9.txt"));
    // These three bytes are U+FFFD, the usual replacement character; a match here would mean the
    // original byte had been lost.
    EXPECT_FALSE(matcher.matchesName("caf\xEF\xBF\xBD.txt"));
    EXPECT_TRUE(matcher.excludesPath("/data/x\xFF/a"));
    EXPECT_TRUE(matcher.excludesPath("/data/x\xFE"));
    EXPECT_FALSE(matcher.excludesPath("/data/x\xFD"));
}

TEST(ExclusionList, DecodingKeepsWhatCanBeRead) {
    // The two built-ins head each expected list, even when the stored text leaves them out. "Foo"
    // and "foo" share an identity and give one rule. In the last case six records yield two: the
    // unknown kind, the missing enabled flag, the tilde path and the relative path are dropped.
    struct Case {
        std::optional<std::string> data;
        std::vector<std::string> ids;
    } cases[] = {
        {std::nullopt, {"name:node_modules", "name:.git"}},
        {"", {"name:node_modules", "name:.git"}},
        {"not json", {"name:node_modules", "name:.git"}},
        {R"({"rules":[]})", {"name:node_modules", "name:.git"}},
        {R"({"rules":[{"enabled":true,"kind":"folder","value":"/Volumes/Backup"}]})",
         {"name:node_modules", "name:.git", "folder:/volumes/backup"}},
        {R"({"rules":[{"enabled":true,"kind":"name","value":"Foo"},{"enabled":false,"kind":"name","value":"foo"}]})",
         {"name:node_modules", "name:.git", "name:foo"}},
        {R"({"rules":[{"enabled":true,"kind":"name","value":"NODE_MODULES"}]})", {"name:node_modules", "name:.git"}},
        // One damaged rule costs only itself; the user's other rules survive.
        {R"({"rules":[{"enabled":true,"kind":"name","value":"*.iso"},{"enabled":true,"kind":"bogus","value":"x"},)"
         R"({"kind":"name","value":"y"},{"enabled":true,"kind":"folder","value":"~/x"},)"
         R"({"enabled":true,"kind":"folder","value":"relative/x"},{"enabled":true,"kind":"folder","value":"/srv"}]})",
         {"name:node_modules", "name:.git", "name:*.iso", "folder:/srv"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(ExclusionList::decode(c.data)), c.ids) << c.data.value_or("(none)");
    }
    // A stored rule stays exactly as stored, and a switched-on built-in stays on.
    ExclusionList upper = ExclusionList::decode(R"({"rules":[{"enabled":true,"kind":"name","value":"NODE_MODULES"}]})");
    EXPECT_EQ(upper.rules[0].value, "NODE_MODULES");
    EXPECT_TRUE(upper.rules[0].enabled);
    ExclusionList spaced = ExclusionList::decode(R"({"rules":[{"enabled":true,"kind":"name","value":" *.iso "}]})");
    // Decoding does not trim as validateName does. The index is 2 because the built-ins come
    // first.
    EXPECT_EQ(spaced.rules[2].value, " *.iso ");
}

TEST(ExclusionList, TheReportCountsTheRulesLeftOut) {
    // Having nothing stored is a normal start, not damage.
    EXPECT_TRUE(ExclusionList::decodeWithReport(std::nullopt).report.isClean());
    EXPECT_TRUE(ExclusionList::decodeWithReport(ExclusionList::encode(ExclusionList::defaultList())).report.isClean());
    Loaded<ExclusionList> garbage = ExclusionList::decodeWithReport("not json");
    EXPECT_EQ(garbage.value, ExclusionList::defaultList());
    EXPECT_TRUE(garbage.report.damagedValue);
    Loaded<ExclusionList> loaded = ExclusionList::decodeWithReport(
        R"({"rules":[{"enabled":true,"kind":"name","value":"a"},{"enabled":true,"kind":"name","value":"A"},)"
        R"({"enabled":true,"kind":"shape","value":"b"},{"enabled":true,"kind":"folder","value":"relative"}]})");
    EXPECT_EQ(ids(loaded.value), (std::vector<std::string>{"name:node_modules", "name:.git", "name:a"}));
    // Of four records, "a" is kept and "A" repeats it; the unknown kind and the relative folder
    // make up the 2.
    EXPECT_EQ(loaded.report.skippedRecords, 2) << "a repeated rule is no damage";
}

TEST(ExclusionMatcher, NamesIgnoreCase) {
    ExclusionMatcher matcher({"Thumbs.DB", "*.ISO", "thumbs.db"}, {});
    // Patterns are lower-cased, sorted and stripped of repeats, so three inputs become two.
    EXPECT_EQ(matcher.namePatterns(), (std::vector<std::string>{"*.iso", "thumbs.db"}));
    EXPECT_TRUE(matcher.matchesName("thumbs.db"));
    EXPECT_TRUE(matcher.matchesName("Disk.Iso"));
    EXPECT_FALSE(matcher.matchesName("thumbs.dbx"));
    EXPECT_FALSE(ExclusionMatcher::none().matchesName("anything"));
}

TEST(ExclusionMatcher, AnExactNameMatchesWhateverItsLetterCase) {
    // Without wildcards the name is compared whole, and still without case.
    ExclusionList list;
    list.add(Kind::name, "Thumbs.DB", true);
    ExclusionMatcher typed = list.matcher();
    ExclusionMatcher lower({"thumbs.db"}, {});
    for (const char* name : {"thumbs.db", "THUMBS.DB", "Thumbs.DB", "tHUMBS.dB"}) {
        EXPECT_TRUE(typed.matchesName(name)) << name;
        EXPECT_TRUE(lower.matchesName(name)) << name;
        // Name rules apply to paths too: the last component is enough to exclude this one.
        EXPECT_TRUE(typed.excludesURL(std::string("/data/") + name)) << name;
    }
    EXPECT_FALSE(typed.matchesName("thumbs.db.old"));
    EXPECT_FALSE(typed.matchesName("humbs.db"));
}

TEST(ExclusionMatcher, FoldersExcludeThemselvesAndBelowByWholeComponents) {
    // The "/" is dropped while building; kept, it would exclude every absolute path,
    // "/elsewhere/x" among them.
    ExclusionMatcher matcher({}, {"/Users/ann/Movies", "/"});
    EXPECT_TRUE(matcher.excludesPath("/users/ann/movies/x"));
    EXPECT_TRUE(matcher.excludesPath("/Users/ann/Movies/"));
    // Sharing leading text is not enough: "MoviesOld" is a different component from "Movies".
    EXPECT_FALSE(matcher.excludesPath("/Users/ann/MoviesOld"));
    EXPECT_FALSE(matcher.excludesPath("/Users/ann"));
    EXPECT_FALSE(matcher.excludesURL("/elsewhere/x"));
    EXPECT_TRUE(matcher.excludesURL("/Users/ann/Movies/a"));
    EXPECT_EQ(std::count(matcher.folderPaths().begin(), matcher.folderPaths().end(), "/"), 0);
}

TEST(ExclusionMatcher, ForRootDropsOnlyFoldersThatHoldTheRoot) {
    ExclusionMatcher matcher({"tmp"}, {"/Users/ann/Movies", "/Users/ann/Movies/Clips/raw"});
    // The root lies inside Movies, so that rule would exclude the entire scan and is dropped. The
    // raw folder is below the root and stays.
    ExclusionMatcher narrowed = matcher.forRoot("/Users/ann/Movies/Clips");
    EXPECT_EQ(narrowed.folderPaths(), (std::vector<std::string>{"/users/ann/movies/clips/raw"}));
    EXPECT_EQ(narrowed.namePatterns(), matcher.namePatterns());
    EXPECT_EQ(matcher.forRoot("/Users"), matcher);
}

TEST(ExclusionMatcher, LinkedFoldersAreExcludedUnderBothNames) {
    // The scratch path is resolved first, so that the one link in play is the one made below.
    auto scratch = std::filesystem::canonical(test::currentTestHome().scratch());
    std::filesystem::create_directories(scratch / "real");
    std::filesystem::create_directory_symlink(scratch / "real", scratch / "link");
    ExclusionMatcher matcher({}, {(scratch / "link").string()});
    EXPECT_TRUE(matcher.excludesPath((scratch / "real/x").string()));
    EXPECT_TRUE(matcher.excludesPath((scratch / "link/x").string()));
    // Scanning the folder through its link still scans it.
    EXPECT_FALSE(matcher.forRoot((scratch / "link").string()).hasFolderRules());
}

TEST(ExclusionMatcher, FingerprintListsPatternsThenFolders) {
    ExclusionMatcher matcher({"b", "a"}, {"/nonexistent-x"});
    // The folder does not exist, so it appears under its given name alone; the patterns come out
    // sorted although "b" was passed first.
    EXPECT_EQ(matcher.fingerprint(), "n:a\nn:b\nf:/nonexistent-x");
    EXPECT_EQ(ExclusionMatcher::none().fingerprint(), "");
    ExclusionList one = ExclusionList::defaultList();
    one.add(Kind::name, "B", true);
    one.add(Kind::name, "a", true);
    ExclusionList other = ExclusionList::defaultList();
    other.add(Kind::name, "A", true);
    other.add(Kind::name, "b", true);
    // Order of adding and letter case do not affect the fingerprint, so equal rule sets compare
    // equal.
    EXPECT_EQ(one.matcher().fingerprint(), other.matcher().fingerprint());
}
