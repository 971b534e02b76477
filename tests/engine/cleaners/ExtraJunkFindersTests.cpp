/*
 * Checks the finders of crash reports, damaged preference files and disk images of removed
 * accounts, together with the item type and the folder walk. A finder scans a folder and returns
 * items sorted by size, with a safety level and, where an item may not be trashed, a reason. The
 * first two also offer a check of a single path that judges the file anew, as it is at that
 * moment, since it may have changed after a scan. Times, sizes and file readers can be passed in,
 * so limits are hit exactly.
 */
#include "DeepChain.h"
#include "PlistFixtures.h"
#include "TestHome.h"
#include "Unprivileged.h"
#include "cleaners/BrokenPreferences.h"
#include "cleaners/CrashReports.h"
#include "cleaners/DeletedUsers.h"
#include "cleaners/ExtraJunkItem.h"
#include "cleaners/FolderEntries.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Counted in seconds, so a limit such as now - 30 * day stays exact and can be shifted by a single
// second.
constexpr auto day = std::chrono::seconds(86'400);

std::vector<std::string> names(const std::vector<ExtraJunkItem>& items) {
    std::vector<std::string> out;
    for (const ExtraJunkItem& item : items) {
        out.push_back(fs::path(item.url).filename().string());
    }
    return out;
}

// A sound property list with a dictionary at its root. The tests also convert it to the binary
// form and cut it in half, which makes it damaged.
const std::string xmlDictionary =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><true/></dict></plist>";

} // namespace

TEST(ExtraJunkItem, ValuesOrderAndIdentity) {
    // A negative size is raised to 0 and the path is tidied, so /a/./b/ becomes /a/b. The id
    // depends on the path and not on the size, which is why two items can share it without being
    // equal.
    const ExtraJunkItem negative("/a/./b/", -1, std::nullopt, SafetyLevel::safe, std::nullopt);
    EXPECT_EQ(negative.size, 0);
    EXPECT_EQ(negative.url, "/a/b");
    EXPECT_TRUE(negative.canTrash());
    const ExtraJunkItem bigger("/a/b", 5, std::nullopt, SafetyLevel::safe, std::nullopt);
    EXPECT_EQ(bigger.id(), negative.id());
    EXPECT_NE(bigger, negative);
    // It is the blocking reason that stops an item from being trashed, not its level: a preference
    // file rated review can be trashed when it has no reason.
    EXPECT_FALSE(
        ExtraJunkItem("/a", 1, std::nullopt, SafetyLevel::review, "Needs an administrator").canTrash());

    // Larger sizes come first. Ties follow the plain byte order of the path, so among the three
    // items of size 10, /B precedes /a and /b.
    std::vector<ExtraJunkItem> items{{"/b", 10, {}, SafetyLevel::safe, {}},
                                     {"/c", 20, {}, SafetyLevel::safe, {}},
                                     {"/a", 10, {}, SafetyLevel::safe, {}},
                                     {"/B", 10, {}, SafetyLevel::safe, {}}};
    ExtraJunkItem::sortInFindingsOrder(items);
    EXPECT_EQ(names(items), (std::vector<std::string>{"c", "B", "a", "b"}));
}

TEST(ExtraJunkItem, ContainmentIsExactWithParentLinksResolved) {
    const fs::path scratch = test::currentTestHome().scratch();
    fs::create_directories(scratch / "real/folder/sub");
    fs::create_symlink(scratch / "real", scratch / "link");
    const std::string folder = (scratch / "real/folder").string();
    // The items named x are never created, so containment has to work from the parent folder:
    // link/folder resolves to real/folder before the comparison. folder-2 begins with the same
    // letters but fails, because whole path components have to match.
    struct Case {
        fs::path item;
        bool inside;
        bool direct;
    } cases[] = {
        {scratch / "real/folder", false, false}, // never inside itself
        {scratch / "real/folder/x", true, true},     {scratch / "real/folder/sub/x", true, false},
        {scratch / "link/folder/x", true, true},   // judged where it really lies
        {scratch / "real/Folder/x", false, false}, // another folder on a case-sensitive disk
        {scratch / "real/folder-2/x", false, false}, {scratch / "real", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtraJunkItem::isInside(c.item.string(), folder), c.inside) << c.item;
        EXPECT_EQ(ExtraJunkItem::isDirectChild(c.item.string(), folder), c.direct) << c.item;
    }
}

class CrashReportsTest : public ::testing::Test {
protected:
    fs::path folder = test::currentTestHome().scratch() / "crash";
    TimePoint now = std::chrono::system_clock::now();
    // The last argument is the user whose reports count. It is 0, so these tests need to run as
    // root, which also lets them give a file to another user.
    CrashReports reports{folder.string(), test::currentTestHome().home().string(), 0};

    // The time is set after writing, because writing would renew it.
    void report(const fs::path& path, TimePoint modified, size_t bytes = 4096) {
        test::writeFile(path, std::string(bytes, 'c'));
        ASSERT_TRUE(test::setModificationTime(path, modified));
    }
};

TEST_F(CrashReportsTest, OldReportsOfTheUsersOwn) {
    EXPECT_EQ(CrashReports::explanation(),
              "Crash and hang reports older than 30 days. Only useful when reporting a bug.");
    // A report has to be more than 30 days old: one second past is listed, exactly 30 days is not.
    // The 8192 bytes also put this one ahead of nested.crash in the result.
    report(folder / "_usr_bin_tool.0.crash", now - 30 * day - std::chrono::seconds(1), 8192);
    report(folder / "exactly.crash", now - 30 * day);
    report(folder / "recent.crash", now - day);
    report(folder / "sub/nested.crash", now - 40 * day);
    report(folder / ".hidden.crash", now - 40 * day);
    report(folder / ".hidden/inside.crash", now - 40 * day);
    report(folder / "theirs.crash", now - 40 * day);
    // Changing the owner leaves the modification time alone, so this report is old enough and
    // drops out for its owner.
    ASSERT_EQ(::chown((folder / "theirs.crash").c_str(), test::unprivilegedUser().uid,
                      test::unprivilegedUser().gid),
              0);
    // The link leads to a report that is listed itself, so following it would offer the same file
    // twice.
    fs::create_symlink(folder / "sub/nested.crash", folder / "link.crash");

    const std::vector<ExtraJunkItem> items = reports.scan(now);
    EXPECT_EQ(names(items), (std::vector<std::string>{"_usr_bin_tool.0.crash", "nested.crash"}));
    for (const ExtraJunkItem& item : items) {
        EXPECT_EQ(item.level, SafetyLevel::safe);
        EXPECT_TRUE(item.canTrash());
        EXPECT_GE(item.size, 4096);
        EXPECT_TRUE(reports.allows(item.url)) << item.url;
    }
    EXPECT_EQ(items[1].date, now - 40 * day);

    // The check looks at the file on disk again and refuses another owner, a link, a missing file,
    // the folder itself and a path outside it.
    EXPECT_FALSE(reports.allows((folder / "theirs.crash").string()));
    EXPECT_FALSE(reports.allows((folder / "link.crash").string()));
    EXPECT_FALSE(reports.allows((folder / "gone.crash").string()));
    EXPECT_FALSE(reports.allows(folder.string()));
    const fs::path outside = folder.parent_path() / "elsewhere.crash";
    report(outside, now - 40 * day);
    EXPECT_FALSE(reports.allows(outside.string()));
}

TEST_F(CrashReportsTest, AFolderThatCannotBeWalkedGivesNothing) {
    // At first the folder is missing; then a link takes its place, and the report behind it is old
    // enough to be listed by age.
    EXPECT_TRUE(reports.scan(now).empty());
    report(folder.parent_path() / "target/old.crash", now - 40 * day);
    fs::create_symlink(folder.parent_path() / "target", folder);
    EXPECT_TRUE(reports.scan(now).empty()) << "a crash folder that is a link is not followed";
    EXPECT_FALSE(reports.allows((folder / "old.crash").string()));
}

TEST_F(CrashReportsTest, AHostileTreeThousandsOfLevelsDeep) {
    report(folder / "old.crash", now - 40 * day);
    test::makeDeepChain(folder / "deep", 3000);
    int folders = 0;
    size_t longest = 0;
    folderentries::walk(folder.string(), [&](const std::string& path, const FileStat& status) {
        folders += status.isDirectory;
        longest = std::max(longest, path.size());
        return folderentries::Decision::goOn;
    });
    // Entered only while a path can name the folder.
    EXPECT_GT(folders, 1000);
    EXPECT_LT(folders, 3000);
    // A path may pass the limit by one last component of at most 255 bytes and its slash, hence
    // the 256.
    EXPECT_LT(longest, size_t{PATH_MAX} + 256);
    // The report beside the chain is still found, so running into the length limit does not cost
    // the rest of the scan.
    EXPECT_EQ(names(reports.scan(now)), (std::vector<std::string>{"old.crash"}));
    test::removeDeepChain(folder / "deep");
}

TEST(FolderEntries, AWalkCanStopAndReportsAFolderItCannotOpen) {
    const fs::path folder = test::currentTestHome().scratch() / "tree";
    for (const char* path : {"a/1", "a/2", "b/3", "c"}) {
        test::writeFile(folder / path, "x");
    }
    int visited = 0;
    // Stopping early still returns true. False means that the folder itself could not be walked,
    // which keeps that case apart from an empty folder, where the visitor is not called and the
    // answer is true as well.
    EXPECT_TRUE(folderentries::walk(folder.string(), [&](const std::string&, const FileStat&) {
        return ++visited == 2 ? folderentries::Decision::stop : folderentries::Decision::goOn;
    }));
    EXPECT_EQ(visited, 2);
    fs::create_directories(folder / "empty");
    EXPECT_TRUE(folderentries::walk((folder / "empty").string(), [](const std::string&, const FileStat&) {
        return folderentries::Decision::goOn;
    }));
    for (const fs::path& unwalkable : {folder / "missing", folder / "c", fs::path("/")}) {
        EXPECT_FALSE(folderentries::walk(unwalkable.string(), [](const std::string&, const FileStat&) {
            return folderentries::Decision::goOn;
        })) << unwalkable;
    }
    // Unlike walk, list does not show a failure: a missing folder looks like an empty one.
    EXPECT_TRUE(folderentries::list((folder / "missing").string()).empty());
}

TEST(CrashReports, TheUsersFolderHere) {
    const CrashReports reports = CrashReports::forUser(PlatformLocations::forHome("/home/ann"));
    EXPECT_EQ(reports.folder, "/var/crash");
    EXPECT_EQ(reports.userID, ::getuid());
}

TEST(BrokenPreferences, Domains) {
    // The extension goes first, in any letter case. Then a last part of exactly 12 hex digits or a
    // hyphenated UUID is dropped, provided something stands before it. In a..plist one extension
    // is removed and the other dot stays.
    const std::pair<std::string, std::string> cases[] = {
        {"com.example.editor.plist", "com.example.editor"},
        {"com.example.editor.0123456789AB.plist", "com.example.editor"},
        {"com.example.editor.01234567-89ab-cdef-0123-456789abcdef.plist", "com.example.editor"},
        {"com.example.editor.0123456789A.plist", "com.example.editor.0123456789A"}, // eleven: kept
        {"0123456789AB.plist", "0123456789AB"}, // a single part is never dropped
        {"com.example.editor.PLIST", "com.example.editor"},
        {"a..plist", "a."},
        {"noextension", "noextension"},
    };
    for (const auto& [name, domain] : cases) {
        EXPECT_EQ(BrokenPreferences::domain(name), domain) << name;
    }
    for (const char* skipped : {"com.apple.finder", "COM.APPLE.dock", ".GlobalPreferences",
                                ".globalpreferences_m", "loginwindow", "AppleSpell", "apple"}) {
        EXPECT_TRUE(BrokenPreferences::isSkippedDomain(skipped)) << skipped;
    }
    // These come close to skipped names but are other domains: com.applesoft lacks the dot after
    // com.apple, and loginwindow has to match whole.
    for (const char* listed : {"com.example.editor", "loginwindow2", "org.apple.x", "com.applesoft"}) {
        EXPECT_FALSE(BrokenPreferences::isSkippedDomain(listed)) << listed;
    }
}

TEST(BrokenPreferences, WhatCountsAsBroken) {
    // Nested 200 deep with an array at the root. Read in full it would be broken like the short
    // array in the table, so the answer false shows that too much depth is treated as unknown, not
    // as damage.
    std::string deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 200; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 200; ++i) {
        deep += "</array>";
    }
    deep += "</plist>";
    // Broken means either unreadable as a property list or read with a root that is not a
    // dictionary. The XML and the binary form are judged alike.
    const std::pair<std::string, bool> cases[] = {
        {xmlDictionary, false},
        {test::binaryPlist(xmlDictionary), false},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>", true},
        {test::binaryPlist("<plist version=\"1.0\"><string>x</string></plist>"), true},
        {"", true},
        {"garbage", true},
        {"bplist00" + std::string(40, '\xFF'), true},
        {xmlDictionary.substr(0, xmlDictionary.size() / 2), true}, // cut short
        {deep, false},                           // too deep to read here: not called damaged
        {test::binaryArrayChain(300, 1), false}, // the same in the binary form
    };
    for (const auto& [data, broken] : cases) {
        EXPECT_EQ(BrokenPreferences::isBroken(data), broken) << data.substr(0, 60);
    }
}

class BrokenPreferencesTest : public ::testing::Test {
protected:
    // Declared ahead of folder and preferences, which are built from it, because members are
    // initialised in the order of their declaration.
    fs::path home = test::currentTestHome().home();
    fs::path folder = home / "Library/Preferences";
    TimePoint now = std::chrono::system_clock::now();
    BrokenPreferences preferences = BrokenPreferences::forUser(PlatformLocations::forHome(home.string()));

    void preference(const std::string& relative, const std::string& data, TimePoint modified) {
        test::writeFile(folder / relative, data);
        ASSERT_TRUE(test::setModificationTime(folder / relative, modified));
    }
};

TEST_F(BrokenPreferencesTest, Candidates) {
    EXPECT_EQ(preferences.folder, folder.string()) << "no counterpart here: the design's place";
    EXPECT_TRUE(preferences.candidateFiles().empty());
    const TimePoint old = now - day;
    preference("b.plist", "x", old);
    preference("A.PLIST", "x", old);
    preference("ByHost/c.0123456789ab.plist", "x", old);
    preference(".hidden.plist", "x", old);
    preference("notes.txt", "x", old);
    preference("ByHost/deeper/d.plist", "x", old);
    fs::create_directories(folder / "folder.plist");
    fs::create_symlink(folder / "b.plist", folder / "link.plist");
    // The order is by the bytes of the path: A, then ByHost, then b. ByHost is searched one level
    // down, so ByHost/deeper adds nothing.
    std::vector<std::string> expected{(folder / "A.PLIST").string(),
                                      (folder / "ByHost/c.0123456789ab.plist").string(),
                                      (folder / "b.plist").string()};
    EXPECT_EQ(preferences.candidateFiles(), expected);
}

TEST_F(BrokenPreferencesTest, ScanRatesAgesAndBlocks) {
    // Well formed, but with an array at the root, so it counts as broken.
    const std::string broken = "<plist><array/></plist>";
    preference("com.example.editor.sync.plist", broken, now - day);
    // The last change must lie at least an hour back: 59 minutes is too fresh, while exactly 3600
    // seconds is enough.
    preference("com.example.viewer.plist", broken, now - std::chrono::minutes(59));
    preference("com.example.exact.plist", broken, now - std::chrono::seconds(3600));
    preference("com.example.fine.plist", xmlDictionary, now - 400 * day);
    preference("com.apple.dock.plist", broken, now - day);
    preference("ByHost/com.example.host.0123456789ab.plist", "garbage", now - day);

    // The running id com.example.editor also blocks com.example.editor.sync. That item stays in
    // the list with a reason instead of being dropped.
    const std::vector<ExtraJunkItem> items = preferences.scan(now, {"com.example.editor"});
    // These small files take the same space on disk, so their paths decide the order and ByHost
    // comes before com.
    EXPECT_EQ(names(items),
              (std::vector<std::string>{"com.example.host.0123456789ab.plist",
                                        "com.example.editor.sync.plist", "com.example.exact.plist"}));
    EXPECT_EQ(items[1].blockedReason, "Its app is open");
    EXPECT_FALSE(items[1].canTrash());
    for (const ExtraJunkItem& item : items) {
        EXPECT_EQ(item.level, SafetyLevel::review);
        EXPECT_GT(item.size, 0);
        EXPECT_TRUE(preferences.isStillBroken(item.url)) << item.url;
    }
    EXPECT_TRUE(items[2].canTrash());

    // Readers that give nothing leave everything out.
    EXPECT_TRUE(
        preferences.scan(now, {}, [](const std::string&) { return std::optional<std::string>(); }).empty());
    EXPECT_TRUE(preferences
                    .scan(now, {}, BrokenPreferences::readFile,
                          [](const std::string&) { return std::optional<TimePoint>(); })
                    .empty());
    // Data of 50,000,000 bytes or more is never parsed.
    const std::string exact = (folder / "com.example.exact.plist").string();
    // Gives data for a single file and nothing for the rest, so the empty result below rests on
    // the length: a run of x that was parsed would count as broken.
    const auto huge = [&](const std::string& path) {
        return path == exact ? std::optional<std::string>(std::string(50'000'000, 'x')) : std::nullopt;
    };
    EXPECT_TRUE(preferences.scan(now, {}, huge).empty());
}

TEST_F(BrokenPreferencesTest, TheRecheck) {
    const std::string broken = "garbage";
    preference("com.example.a.plist", broken, now - day);
    preference("com.example.fixed.plist", xmlDictionary, now - day);
    preference("com.apple.b.plist", broken, now - day);
    preference("ByHost/deeper/com.example.c.plist", broken, now - day);
    preference("com.example.d.txt", broken, now - day);
    test::writeFile(home / "Library/Other/com.example.e.plist", broken);
    fs::create_symlink(folder / "com.example.a.plist", folder / "com.example.link.plist");
    // The single check repeats the scan's conditions on place, depth, extension, domain and
    // content. The refused paths fail one of these, or are a link or missing; a sound file is
    // refused because it may have been repaired since the scan.
    const std::pair<fs::path, bool> cases[] = {
        {folder / "com.example.a.plist", true},
        {folder / "com.example.fixed.plist", false},
        {folder / "com.apple.b.plist", false},
        {folder / "ByHost/deeper/com.example.c.plist", false},
        {folder / "com.example.d.txt", false},
        {home / "Library/Other/com.example.e.plist", false},
        {folder / "com.example.link.plist", false}, // a link is never read
        {folder / "com.example.missing.plist", false},
        {home / "library/Preferences/com.example.a.plist", false},
    };
    for (const auto& [path, still] : cases) {
        EXPECT_EQ(preferences.isStillBroken(path.string()), still) << path;
    }
}

TEST_F(BrokenPreferencesTest, AHugeFileIsNeverRead) {
    // Far larger than memory would hold: reading it whole first would hang
    // or fail the test; its size alone keeps it out.
    const fs::path huge = folder / "com.example.huge.plist";
    test::writeFile(huge, "");
    // A sparse file of 2 to the power 40 bytes takes almost no disk space. Resizing renews the
    // modification time, so the file is aged afterwards; otherwise the scan would pass over it for
    // being fresh, whatever its size.
    fs::resize_file(huge, uint64_t{1} << 40);
    ASSERT_TRUE(test::setModificationTime(huge, now - day));
    EXPECT_EQ(BrokenPreferences::readFile(huge.string()), std::nullopt);
    EXPECT_TRUE(preferences.scan(now, {}).empty());
    EXPECT_FALSE(preferences.isStillBroken(huge.string()));

    // A size equal to the limit is already refused; reading starts below it.
    fs::resize_file(huge, BrokenPreferences::sizeLimit);
    EXPECT_EQ(BrokenPreferences::readFile(huge.string()), std::nullopt);
    // Cut to 1000 bytes, the file reads as zeros, which are no property list. The resize has just
    // renewed its time and the check still answers true, so isStillBroken does not ask for an
    // hour's age as the scan does.
    fs::resize_file(huge, 1000);
    EXPECT_EQ(BrokenPreferences::readFile(huge.string()), std::string(1000, '\0'));
    EXPECT_TRUE(preferences.isStillBroken(huge.string()));
}

TEST(DeletedUsers, ImagesOfRemovedAccounts) {
    EXPECT_EQ(
        DeletedUsers::explanation,
        "Disk images of removed accounts. Deleting them needs an administrator, so reveal them in Files.");
    const fs::path folder = test::currentTestHome().scratch() / "Deleted Users";
    EXPECT_TRUE(DeletedUsers::scan(folder.string(), [](const std::string&) { return int64_t{1}; }).empty());
    test::writeFile(folder / "ann.DMG", "a");
    test::writeFile(folder / "bob.sparsebundle/Info.plist", "b");
    test::writeFile(folder / "cy.sparseimage", "c");
    test::writeFile(folder / "dee.zip", "d");
    test::writeFile(folder / ".old.dmg", "e");
    // The sizes are supplied by the test. The -7 for cy.sparseimage is raised to 0 by the item,
    // which puts it last after 500 and 300.
    const auto sizes = [](const std::string& path) -> int64_t {
        return path.ends_with("ann.DMG") ? 300 : path.ends_with("bundle") ? 500 : -7;
    };
    // A sparse bundle is a folder but counts as one item, the extension matches in any letter
    // case, and the hidden image and the zip are left out.
    const std::vector<ExtraJunkItem> items = DeletedUsers::scan(folder.string(), sizes);
    EXPECT_EQ(names(items), (std::vector<std::string>{"bob.sparsebundle", "ann.DMG", "cy.sparseimage"}));
    for (const ExtraJunkItem& item : items) {
        EXPECT_EQ(item.level, SafetyLevel::review);
        EXPECT_EQ(item.blockedReason, "Needs an administrator");
        EXPECT_TRUE(item.date.has_value());
    }
    EXPECT_EQ(items[2].size, 0);
    EXPECT_EQ(DeletedUsers::folder, "/Users/Deleted Users");
}
