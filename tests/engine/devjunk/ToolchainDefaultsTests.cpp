/*
 * Each test lays out files in the test home the way fnm, rustup, pyenv or nvm would, then asks
 * ToolchainDefaults which installed version is the default for a given location. The answer comes
 * from an id that selects the rule, the location's path and the home, and it is an empty optional
 * when no default can be named. The cases of a test share one home, so each loop overwrites or
 * removes what the case before it left. The last test checks the numeric comparison on its own,
 * without files.
 */
#include "devjunk/ToolchainDefaults.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

fs::path home() { return test::currentTestHome().home(); }

// The home is passed in explicitly, so the settings that are read are the ones the test has just
// written there, not those of the user who runs the tests.
std::optional<std::string> defaultOf(const char* id, const fs::path& location) {
    return ToolchainDefaults::defaultVersion(id, location.string(), home().string());
}

// fnm's folder in XDG data, with the default alias pointing at `destination`.
fs::path fnmWithDefault(const std::string& destination) {
    // The installations lie two levels below the returned node-versions folder, so an alias can
    // end deeper than the version folder whose name is expected.
    const fs::path fnm = test::currentTestHome().dataHome() / "fnm";
    fs::create_directories(fnm / "node-versions/v18.17.0/installation");
    fs::create_directories(fnm / "node-versions/v20.1.0/installation");
    fs::create_directories(fnm / "aliases");
    // A relative destination counts from the aliases folder, and it need not exist. Creating the
    // link throws if the name is taken, so a caller must remove the fnm folder before it calls
    // this a second time.
    fs::create_symlink(destination, fnm / "aliases/default");
    return fnm / "node-versions";
}

// Adds to whatever is already under .nvm. A caller that wants exactly the given versions has to
// remove that folder first.
fs::path nvmWith(const std::vector<const char*>& versions, const char* alias) {
    const fs::path versionsFolder = home() / ".nvm/versions/node";
    for (const char* version : versions) {
        fs::create_directories(versionsFolder / version);
    }
    test::writeFile(home() / ".nvm/alias/default", alias);
    return versionsFolder;
}

} // namespace

TEST(ToolchainDefaults, FnmDefaultIsTheVersionFolderItsAliasLeadsInto) {
    struct Case {
        const char* name;
        std::string destination; // of aliases/default; "@" stands for the data folder
        std::optional<std::string> expected;
    };
    const std::string data = test::currentTestHome().dataHome().string();
    // The expected name is the first path component below node-versions once dots are worked out.
    // "../node-versions/v18.17.0/installation" counted from aliases gives
    // fnm/node-versions/v18.17.0/installation, so v18.17.0. "../node-versions/../../elsewhere/v1"
    // climbs out of fnm again and gives nothing, although it passes through the location on its
    // way.
    const std::vector<Case> cases{
        {"relative, up and into an installation", "../node-versions/v18.17.0/installation", "v18.17.0"},
        {"absolute, inside the location", data + "/fnm/node-versions/v20.1.0/installation", "v20.1.0"},
        {"with dot components", data + "/fnm/./aliases/../node-versions/v20.1.0", "v20.1.0"},
        {"the location itself", "../node-versions", std::nullopt},
        {"outside the location", "/usr/lib/node", std::nullopt},
        {"out by dot-dot", "../node-versions/../../elsewhere/v1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the alias of the case before, which would make the next symlink creation fail.
        fs::remove_all(test::currentTestHome().dataHome() / "fnm");
        const fs::path location = fnmWithDefault(c.destination);
        EXPECT_EQ(defaultOf("fnm-node-versions", location), c.expected);
        // Both ids must give the same answer for the same folder.
        EXPECT_EQ(defaultOf("fnm-node-versions-library", location), c.expected);
    }
}

TEST(ToolchainDefaults, FnmAliasIsReadAsTextNeverFollowedOutOfItsFolder) {
    // The alias leads into a version folder that is itself a link out of the
    // home: the answer names the child, and nothing on the other side is read.
    const fs::path location = fnmWithDefault("../node-versions/escape/bin");
    // With the link followed, the alias would end at /bin, outside the location, and the answer
    // would be empty. Read as text it stays at escape/bin below the location, so the child's name
    // comes back.
    fs::create_directory_symlink("/", location / "escape");
    EXPECT_EQ(defaultOf("fnm-node-versions", location), "escape");

    // A link chain: the alias points at a link inside the aliases folder that
    // would lead into the location; read as text, it leads nowhere inside.
    fs::remove_all(test::currentTestHome().dataHome() / "fnm");
    const fs::path again = fnmWithDefault("hop/v18.17.0");
    // Followed, hop/v18.17.0 would end in node-versions/v18.17.0 and name a version. As text it is
    // aliases/hop/v18.17.0, which is not below node-versions.
    fs::create_directory_symlink("../node-versions", again.parent_path() / "aliases/hop");
    EXPECT_EQ(defaultOf("fnm-node-versions", again), std::nullopt);

    fs::remove_all(test::currentTestHome().dataHome() / "fnm");
    fs::create_directories(test::currentTestHome().dataHome() / "fnm/node-versions");
    EXPECT_EQ(defaultOf("fnm-node-versions", test::currentTestHome().dataHome() / "fnm/node-versions"), std::nullopt)
        << "no alias";
}

TEST(ToolchainDefaults, RustupDefaultIsTheSettingsKeyWithoutQuotes) {
    struct Case {
        const char* name;
        const char* settings;
        std::optional<std::string> expected;
    };
    // The key is found by its name alone, without regard to table headers, and the first hit wins.
    // The value loses its surrounding blanks and either kind of quote. With CRLF lines the
    // carriage return must not end up in the name, or it would match no toolchain folder.
    const std::vector<Case> cases{
        {"double quotes", "version = \"12\"\ndefault_toolchain = \"stable-x86_64-unknown-linux-gnu\"\n",
         "stable-x86_64-unknown-linux-gnu"},
        {"single quotes and tabs", "\tdefault_toolchain\t=\t'nightly'\t\n", "nightly"},
        {"the first key counts, whatever table it is in", "[overrides]\ndefault_toolchain = \"a\"\ndefault_toolchain = \"b\"\n", "a"},
        {"a line that begins with =", "=default_toolchain=beta\n", "beta"},
        {"no key", "version = \"12\"\n[overrides]\n", std::nullopt},
        {"a key with no value", "default_toolchain =\n", std::nullopt},
        {"CRLF lines", "version = \"12\"\r\ndefault_toolchain = \"stable\"\r\n", "stable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(home() / ".rustup/settings.toml", c.settings);
        // The toolchains folder is never created in this test, so the answer rests on the settings
        // file alone and not on what is installed.
        EXPECT_EQ(defaultOf("rustup-toolchains", home() / ".rustup/toolchains"), c.expected);
    }
    fs::remove(home() / ".rustup/settings.toml");
    EXPECT_EQ(defaultOf("rustup-toolchains", home() / ".rustup/toolchains"), std::nullopt) << "no settings";
}

TEST(ToolchainDefaults, PyenvDefaultIsTheFirstLineUnlessItIsSystem) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> expected;
    };
    // The first line with text decides, and "system" there ends the search instead of passing on
    // to 3.12.1 below it. Bytes that are not UTF-8 spoil the whole file, even after a readable
    // version. The literal with \x0b\x0c is split before 3.8.1 because a hex escape takes in all
    // hex digits that follow, and \x0c3 would be one character.
    const std::vector<Case> cases{
        {"blank lines first", "\n\n  3.12.1  \n3.11\n", "3.12.1"},
        {"system", "system\n3.12.1\n", std::nullopt},
        {"several versions on one line, taken whole", "3.12.1 3.11.4\n", "3.12.1 3.11.4"},
        {"a line separator ends the line", "3.12.1\xe2\x80\xa8junk", "3.12.1"},
        {"a paragraph separator", "3.10.2\xe2\x80\xa9x", "3.10.2"},
        {"next line (NEL)", "3.9.0\xc2\x85x", "3.9.0"},
        {"vertical tab and form feed", "\x0b\x0c" "3.8.1\x0b", "3.8.1"},
        {"not UTF-8", "3.12.1\xff\n", std::nullopt},
        {"only spaces", "   \n\t\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(home() / ".pyenv/version", c.file);
        EXPECT_EQ(defaultOf("pyenv-versions", home() / ".pyenv/versions"), c.expected);
    }
}

TEST(ToolchainDefaults, NvmDefaultIsTheNewestInstalledVersionTheAliasSelects) {
    struct Case {
        const char* name;
        std::vector<const char*> installed;
        const char* alias;
        std::optional<std::string> expected;
    };
    // "18" must match a whole component: it selects v18.17.0 and v18.20.4 but not v180.1.0, and
    // the newer of the two wins. Compared as text, v18.9.0 would beat v18.10.0, so the components
    // are compared as numbers. Aliases given by name are not resolved and give no default.
    const std::vector<Case> cases{
        {"a major version", {"v18.17.0", "v18.20.4", "v180.1.0", "v16.0.0"}, "18", "v18.20.4"},
        {"numbers compare by value", {"v18.9.0", "v18.10.0", "v18.2.0"}, "18", "v18.10.0"},
        {"a full version with its v", {"v18.17.0", "v18.20.4"}, "v18.17.0", "v18.17.0"},
        {"a full version without it", {"v18.17.0", "v18.20.4"}, "18.20.4\n", "v18.20.4"},
        {"a named alias", {"v18.17.0"}, "node", std::nullopt},
        {"an lts alias", {"v18.17.0"}, "lts/iron", std::nullopt},
        {"not installed", {"v18.17.0"}, "20", std::nullopt},
        {"no alias text", {"v18.17.0"}, "\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Versions left from an earlier case would compete with the new ones: v18.20.4 of the
        // first case would win over the v18.10.0 expected in the second.
        fs::remove_all(home() / ".nvm");
        EXPECT_EQ(defaultOf("nvm-node-versions", nvmWith(c.installed, c.alias)), c.expected);
    }
}

TEST(ToolchainDefaults, OtherLocationsHaveNoDefault) {
    // A valid pyenv setting is in place, so an id without a rule of its own must not pick up
    // another tool's default.
    test::writeFile(home() / ".pyenv/version", "3.12.1\n");
    EXPECT_EQ(defaultOf("uv-python", home() / ".local/share/uv/python"), std::nullopt);
    EXPECT_EQ(defaultOf("pip-cache", home() / ".cache/pip"), std::nullopt);
    EXPECT_EQ(defaultOf("", home()), std::nullopt);
}

TEST(ToolchainDefaults, SettingsThatAreNoRegularFileGiveNoDefault) {
    // A FIFO must not hang the read, and a folder is no settings file.
    fs::create_directories(home() / ".pyenv");
    // Opening a FIFO for reading blocks until a writer comes, and none does here. A reader that
    // opens it plainly would therefore show up as a test that never ends, not as a failed check.
    ASSERT_EQ(::mkfifo((home() / ".pyenv/version").c_str(), 0600), 0);
    EXPECT_EQ(defaultOf("pyenv-versions", home() / ".pyenv/versions"), std::nullopt);
    fs::create_directories(home() / ".rustup/settings.toml");
    EXPECT_EQ(defaultOf("rustup-toolchains", home() / ".rustup/toolchains"), std::nullopt);
}

TEST(ToolchainDefaults, ComparesDigitRunsByTheirValue) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Leading zeros do not count, so 007 equals 7, and a text that ends first comes first, so v1.2
    // is below v1.2.0. The two long digit runs exceed a 64-bit integer and still have to compare
    // by value. Other characters compare by their code, which puts "V" before "v". The result has
    // to be exactly -1, 0 or 1, not just of the right sign.
    for (const Case& c : {Case{"v18.9.0", "v18.10.0", -1}, Case{"v18.10.0", "v18.9.0", 1}, Case{"v1.2", "v1.2", 0},
                          Case{"v007", "v7", 0}, Case{"v1.2", "v1.2.0", -1}, Case{"a10", "b1", -1},
                          Case{"v99999999999999999999999", "v100000000000000000000000", -1}, Case{"V1", "v1", -1}}) {
        EXPECT_EQ(ToolchainDefaults::compareNumerically(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}
