/*
 * Checks how UserFolders turns a home path, a set of environment variables and the user-dirs.dirs
 * file into the folders of one user. The fake environment hands forHome its variables directly,
 * without touching those of the process. The later tests write user-dirs.dirs into the
 * configuration folder of the test home and look at what forHome makes of it, while
 * parseUserDirectories is also tried alone on a text. Where forHome refuses a value, the default
 * below the home has to stand.
 */
#include "locations/UserFolders.h"

#include "FakeEnvironment.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

class UserFoldersTest : public ::testing::Test {
protected:
    fs::path home = test::currentTestHome().home();
    // Built from home, so it must stay declared below it: members are initialised in the order of
    // their declaration.
    std::string h = home.string();
};

} // namespace

TEST_F(UserFoldersTest, DefaultsWhenTheVariablesAreUnset) {
    // The trailing "/./" must be gone from every result, since the defaults are compared as plain
    // strings built on h.
    const UserFolders folders = UserFolders::forHome(h + "/./", test::fakeEnvironment({}));
    EXPECT_EQ(folders.home, h);
    EXPECT_EQ(folders.cacheHome, h + "/.cache");
    EXPECT_EQ(folders.dataHome, h + "/.local/share");
    EXPECT_EQ(folders.configHome, h + "/.config");
    EXPECT_FALSE(folders.cacheHomeIsSet);
    EXPECT_EQ(folders.downloads, h + "/Downloads");
    EXPECT_EQ(folders.desktop, h + "/Desktop");
    EXPECT_EQ(folders.documents, h + "/Documents");
}

// A refused value must leave the same result as an unset variable. The accepted first value also
// loses its trailing slash, so the same folder is not known under two spellings.
TEST_F(UserFoldersTest, AVariableIsTakenOnlyWhenItNamesAFolderBelowTheHomeOnItsFileSystem) {
    struct Case {
        std::string value;
        std::string cacheHome;
    } cases[] = {
        {h + "/xdg/cache/", h + "/xdg/cache"}, // need not exist yet
        {"", h + "/.cache"},
        {"relative/cache", h + "/.cache"},
        {h, h + "/.cache"},            // the home itself: its every item would be a cache
        {"/", h + "/.cache"},          // a folder above the home
        {fs::path(h).parent_path().string(), h + "/.cache"},
        {h + "/.var/app/org.example.App/cache", h + "/.cache"}, // a sandboxed app's own folder
        {h + "/snap/firefox/common/.cache", h + "/.cache"},
    };
    for (const Case& c : cases) {
        const UserFolders folders = UserFolders::forHome(h, test::fakeEnvironment({{"XDG_CACHE_HOME", c.value}}));
        EXPECT_EQ(folders.cacheHome, c.cacheHome) << c.value;
        // The flag follows from the outcome, not from the variable being present: it is true for
        // the first case and false for the rest, though the variable is passed in each of them.
        EXPECT_EQ(folders.cacheHomeIsSet, c.cacheHome != h + "/.cache") << c.value;
    }
    // Three different values at once show that no variable lands in the field of another.
    const UserFolders moved = UserFolders::forHome(
        h, test::fakeEnvironment({{"XDG_DATA_HOME", h + "/d"}, {"XDG_CONFIG_HOME", h + "/c"}, {"XDG_CACHE_HOME", h + "/k"}}));
    EXPECT_EQ(moved.dataHome, h + "/d");
    EXPECT_EQ(moved.configHome, h + "/c");
    EXPECT_EQ(moved.cacheHome, h + "/k");
}

TEST_F(UserFoldersTest, AVariableOnAnotherFileSystemIsIgnored) {
    struct stat homeStatus {}, other {};
    ASSERT_EQ(::stat(h.c_str(), &homeStatus), 0);
    // Two folders are on the same file system when their st_dev is equal. Without a second file
    // system the test would prove nothing, so it is skipped rather than passed.
    if (::stat("/dev/shm", &other) != 0 || other.st_dev == homeStatus.st_dev) {
        GTEST_SKIP() << "no file system other than the home's to point at (/dev/shm)";
    }
    const UserFolders folders = UserFolders::forHome(h, test::fakeEnvironment({{"XDG_CACHE_HOME", "/dev/shm/cache"}}));
    EXPECT_EQ(folders.cacheHome, h + "/.cache");
}

TEST_F(UserFoldersTest, AHomeThatCannotBeLookedAtKeepsTheDefaults) {
    // The value lies below the home by its text, but the home does not exist, so its file system
    // cannot be compared with that of the value.
    const UserFolders folders =
        UserFolders::forHome("/nonexistent/ann", test::fakeEnvironment({{"XDG_CACHE_HOME", "/nonexistent/ann/k"}}));
    EXPECT_EQ(folders.cacheHome, "/nonexistent/ann/.cache");
}

TEST_F(UserFoldersTest, UserDirectoriesInBothFormsOfValue) {
    // The "c" after \xA9 is written as \x63 because a hex escape takes in every hex digit that
    // follows; "\xA9c" would be read as one number too large for a char.
    const std::string text = "# written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                             "XDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"\n"
                             "  XDG_DOCUMENTS_DIR = \"/srv/docs/a\\\"b\"\n"
                             "XDG_MUSIC_DIR=\"$HOMEWORK/Music\"\n"     // not the home
                             "XDG_VIDEOS_DIR=\"Videos\"\n"             // relative: passed over
                             "XDG_PICTURES_DIR=\"$HOME/Pictures\n"     // never closed
                             "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                             "XDG_PUBLICSHARE_DIR=\"$HOME/Old\"\nXDG_PUBLICSHARE_DIR=\"$HOME/New\"\n"
                             "XDG_\xFF_DIR=\"$HOME/\xFF\"\n";
    const auto named = UserFolders::parseUserDirectories(text, h);
    // The whole map is compared, so an entry for MUSIC, VIDEOS or PICTURES would fail the test as
    // well. Keys are what stands between XDG_ and _DIR, "$HOME/" becomes the home without a slash,
    // and of two lines for one key the later wins.
    const std::map<std::string, std::string> expected{
        {"DESKTOP", h + "/Bureau"},
        {"DOWNLOAD", h + "/T\xC3\xA9l\xC3\xA9\x63hargements"},
        {"DOCUMENTS", "/srv/docs/a\"b"},
        {"TEMPLATES", h},
        {"PUBLICSHARE", h + "/New"},
        {"\xFF", h + "/\xFF"},
    };
    EXPECT_EQ(named, expected);
}

TEST_F(UserFoldersTest, UserDirectoriesFileNamesTheFoldersWithFallbacks) {
    const fs::path file = test::currentTestHome().configHome() / "user-dirs.dirs";
    test::writeFile(file, "XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n"
                          "XDG_DESKTOP_DIR=\"$HOME/\"\n" // turned off: the home itself
                          "XDG_DOCUMENTS_DIR=\"/\"\n");  // above the home
    UserFolders folders = UserFolders::forHome(h, UserFolders::processEnvironment);
    // Checked before the folders, because the file was written there: with another configuration
    // folder the names below would come from somewhere else.
    EXPECT_EQ(folders.configHome, test::currentTestHome().configHome().string());
    EXPECT_EQ(folders.downloads, h + "/Telechargements");
    EXPECT_EQ(folders.desktop, h + "/Desktop");
    EXPECT_EQ(folders.documents, h + "/Documents");

    // A file too large to be one, or a FIFO in its place, is not read.
    test::writeFile(file, "XDG_DOWNLOAD_DIR=\"$HOME/Big\"\n" + std::string(70'000, '#'));
    // The first line is still valid, so "Big" would turn up here if the file were read in spite of
    // its size.
    EXPECT_EQ(UserFolders::forHome(h).downloads, h + "/Downloads");
    fs::remove(file);
    // mkfifo fails on a path that exists, hence the removal before it. Opening a FIFO to read
    // normally waits for a writer, and there is none, so reading it could hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(UserFolders::forHome(h).downloads, h + "/Downloads");
}

TEST_F(UserFoldersTest, TheDownloadsFolderOfEachFormOfValue) {
    const fs::path file = test::currentTestHome().configHome() / "user-dirs.dirs";
    struct Case {
        std::optional<std::string> line; // nothing: no file at all
        std::string downloads;
        // Tells apart two ways to the same default: a value naming the home or a folder above it
        // counts as turned off, while a value that cannot be used, or no file, does not.
        bool turnedOff;
    } cases[] = {
        {"XDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"", h + "/T\xC3\xA9l\xC3\xA9\x63hargements", false},
        {"XDG_DOWNLOAD_DIR=\"/srv/downloads/ann\"", "/srv/downloads/ann", false},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"", h + "/Downloads", true}, // how a user turns the folder off
        {"XDG_DOWNLOAD_DIR=\"$HOME\"", h + "/Downloads", true},
        {"XDG_DOWNLOAD_DIR=\"/\"", h + "/Downloads", true},
        {"XDG_DOWNLOAD_DIR=\"Downloads2\"", h + "/Downloads", false},   // relative: passed over
        {"XDG_DOWNLOAD_DIR=\"~/Downloads2\"", h + "/Downloads", false}, // nothing else is expanded
        {"XDG_DOWNLOAD_DIR=\"${HOME}/Downloads2\"", h + "/Downloads", false},
        {std::nullopt, h + "/Downloads", false},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind; otherwise the case without a file would read
        // the last one written.
        fs::remove(file);
        if (c.line) {
            test::writeFile(file, *c.line + "\n");
        }
        const UserFolders folders = UserFolders::forHome(h);
        EXPECT_EQ(folders.downloads, c.downloads) << c.line.value_or("no file");
        EXPECT_EQ(folders.downloadsTurnedOff, c.turnedOff) << c.line.value_or("no file");
    }
}
