/*
 * Checks how installed applications are found and described, from app bundles with an Info.plist
 * and from desktop entry files, and which of them may be uninstalled. The helpers write bundles
 * and entries into a scratch folder, and InstalledApp::fromBundle or AppInventory::installedApps
 * reads them back. Both sources end up as the same InstalledApp type, built from url, name, short
 * name, bundle id and version in that order. The default roots and the uninstall rules are checked
 * with made-up paths.
 */
#include "apps/AppInventory.h"
#include "apps/InstalledApp.h"
#include "uninstall/UninstallPolicy.h"

#include "PlistFixtures.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// The entries go into the dict as they are, so a case can also pass a value that is not a string,
// such as an integer.
std::string infoPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

void makeBundle(const fs::path& bundle, const std::string& info) {
    test::writeFile(bundle / "Contents/Info.plist", info);
}

std::string desktopEntry(const std::string& name, const std::string& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "\n" + extra;
}

// Keeps the order of the list, so that comparing names also checks the sorting.
std::vector<std::string> names(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> out;
    for (const InstalledApp& app : apps) {
        out.push_back(app.name);
    }
    return out;
}

class InstalledAppTest : public ::testing::Test {
protected:
    fs::path scratch = test::currentTestHome().scratch();
};

} // namespace

TEST_F(InstalledAppTest, BundlesReadFromXmlAndBinaryInfoPlists) {
    // Values compete here: the display name, padded with a space and a newline, must be trimmed
    // and win over CFBundleName as the name, and the short version 1.90.2 must win over
    // CFBundleVersion 1234.
    const std::string info = infoPlist(key("CFBundleDisplayName", " Visual Studio Code\n") + key("CFBundleName", "Code") +
                                       key("CFBundleIdentifier", "com.microsoft.VSCode") +
                                       key("CFBundleShortVersionString", "1.90.2") + key("CFBundleVersion", "1234"));
    makeBundle(scratch / "xml/Visual Studio Code.app", info);
    makeBundle(scratch / "binary/Visual Studio Code.app", test::binaryPlist(info));
    for (const char* folder : {"xml", "binary"}) {
        const fs::path bundle = scratch / folder / "Visual Studio Code.app";
        // The trailing /. must not reach the url, which is also the id; otherwise one bundle could
        // have two ids.
        const std::optional<InstalledApp> app = InstalledApp::fromBundle((bundle / ".").string());
        ASSERT_TRUE(app) << folder;
        EXPECT_EQ(*app, InstalledApp(bundle.string(), "Visual Studio Code", "Code", "com.microsoft.VSCode", "1.90.2"));
        EXPECT_EQ(app->id(), bundle.string());
        EXPECT_EQ(app->nameCandidates(), (std::vector<std::string>{"Visual Studio Code", "Code"}));
    }
}

TEST_F(InstalledAppTest, BundleFallbacks) {
    // Each value falls back on its own. Without a usable display name the folder name is taken,
    // not CFBundleName: Spaces.app stays Spaces and keeps Short as its short name. CFBundleVersion
    // fills in for a missing short version, an identifier that is an integer is ignored, and the
    // .app ending is matched without regard to case. The url is left empty here and filled in once
    // the scratch path is known.
    struct Case {
        std::string folder;
        std::string info; // empty: no Info.plist at all
        InstalledApp expected;
    } cases[] = {
        {"Plain.app", "", {"", "Plain", std::nullopt, std::nullopt, std::nullopt}},
        {"Spaces.app", infoPlist(key("CFBundleDisplayName", "   ") + key("CFBundleName", "Short")),
         {"", "Spaces", "Short", std::nullopt, std::nullopt}},
        {"Build.app", infoPlist(key("CFBundleVersion", "1234") + "<key>CFBundleIdentifier</key><integer>7</integer>"),
         {"", "Build", std::nullopt, std::nullopt, "1234"}},
        {"Damaged.app", "<plist><dict><key>CFBundleName", {"", "Damaged", std::nullopt, std::nullopt, std::nullopt}},
        {"List.app", "<plist><array><string>x</string></array></plist>",
         {"", "List", std::nullopt, std::nullopt, std::nullopt}},
        {"UPPER.APP", infoPlist(key("CFBundleIdentifier", "com.example.upper")),
         {"", "UPPER", std::nullopt, "com.example.upper", std::nullopt}},
    };
    for (Case& c : cases) {
        const fs::path bundle = scratch / c.folder;
        if (c.info.empty()) {
            fs::create_directories(bundle);
        } else {
            makeBundle(bundle, c.info);
        }
        c.expected.url = bundle.string();
        EXPECT_EQ(InstalledApp::fromBundle(bundle.string()), c.expected) << c.folder;
    }
    EXPECT_FALSE(InstalledApp::fromBundle((scratch / "Tool.bundle").string()));
    // An Info.plist that is a device or far too large is not read.
    fs::create_directories(scratch / "Device.app/Contents");
    // /dev/zero never ends, so reading it whole would not return. The bundle still counts and is
    // named after its folder.
    fs::create_symlink("/dev/zero", scratch / "Device.app/Contents/Info.plist");
    EXPECT_EQ(InstalledApp::fromBundle((scratch / "Device.app").string())->name, "Device");
}

TEST(InstalledApp, NameCandidatesKeepTheFirstSpellingOfEachName) {
    // Names that differ just in case count as one, and the earlier spelling stays: Notes, then
    // NOTES, gives Notes.
    EXPECT_EQ(InstalledApp("/Applications/notes.app", "Notes", "NOTES", std::nullopt, std::nullopt).nameCandidates(),
              (std::vector<std::string>{"Notes"}));
    EXPECT_EQ(InstalledApp("/usr/share/applications/org.gnome.TextEditor.desktop", "Text Editor", std::nullopt,
                           "org.gnome.TextEditor", std::nullopt)
                  .nameCandidates(),
              (std::vector<std::string>{"Text Editor", "org.gnome.TextEditor"}));
}

TEST_F(InstalledAppTest, InventoryOfBundleFolders) {
    const fs::path apps = scratch / "Applications";
    makeBundle(apps / "App 10.app", infoPlist(""));
    makeBundle(apps / "App 9.app", infoPlist(""));
    // Folders inside a root are searched one level down, which is where this bundle is found.
    makeBundle(apps / "Utilities/Terminal.app", infoPlist(""));
    makeBundle(apps / "Utilities/Deeper/Hidden Deep.app", infoPlist(""));  // two levels down
    makeBundle(apps / "App 9.app/Contents/Helpers/Helper.app", infoPlist("")); // inside a bundle
    makeBundle(apps / ".Secret.app", infoPlist(""));
    makeBundle(scratch / "elsewhere/Linked.app", infoPlist(""));
    fs::create_directory_symlink(scratch / "elsewhere/Linked.app", apps / "Linked.app");
    fs::create_directory_symlink(scratch / "elsewhere", apps / "Linked Folder");
    // The same root is passed twice, once with a trailing slash, and still yields each bundle
    // once; the missing root is skipped without an error. Neither the linked bundle nor the linked
    // folder is followed. Numbers in names compare by value, which puts App 9 before App 10.
    const std::vector<InstalledApp> found =
        AppInventory::installedApps({apps.string(), apps.string() + "/", (scratch / "missing").string()}, "en_US");
    EXPECT_EQ(names(found), (std::vector<std::string>{"App 9", "App 10", "Terminal"}));
}

TEST_F(InstalledAppTest, InventoryOfDesktopEntryFolders) {
    const fs::path user = scratch / "user/applications";
    const fs::path system = scratch / "system/applications";
    const fs::path flatpak = scratch / "flatpak/exports/share/applications";
    // Both translations fit the locale used below, de_AT.UTF-8, and the one that names the country
    // must win.
    test::writeFile(system / "org.gnome.TextEditor.desktop",
                    desktopEntry("Text Editor", "Name[de]=Texteditor\nName[de_AT]=Texteditor (AT)\n"));
    test::writeFile(system / "firefox-esr.desktop", desktopEntry("Firefox ESR"));
    test::writeFile(user / "firefox-esr.desktop", desktopEntry("My Firefox")); // the user's own wins
    test::writeFile(system / "vlc.desktop", desktopEntry("VLC"));
    test::writeFile(user / "vlc.desktop", "[Desktop Entry]\nHidden=true\n");   // removed by the user
    test::writeFile(system / "mimeinfo.desktop", desktopEntry("Handler", "NoDisplay=true\n"));
    test::writeFile(system / "link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    test::writeFile(system / "kde4/konsole.desktop", desktopEntry("Konsole"));
    test::writeFile(system / "broken.desktop", "no group here\nName=Broken\n");
    test::writeFile(scratch / "flatpak/app/com.spotify.Client.desktop", desktopEntry("Spotify"));
    fs::create_directories(flatpak);
    // A link to an entry file is followed, unlike a linked bundle, since Flatpak exports its
    // entries as links. The next link leads to a device and is not listed.
    fs::create_symlink(scratch / "flatpak/app/com.spotify.Client.desktop", flatpak / "com.spotify.Client.desktop");
    fs::create_symlink("/dev/null", flatpak / "device.desktop");

    const std::vector<InstalledApp> found =
        AppInventory::installedApps({user.string(), system.string(), flatpak.string()}, "de_AT.UTF-8");
    // Sorted by the shown name, not by folder or id: Konsole comes from a subfolder of the second
    // root and still leads.
    EXPECT_EQ(names(found), (std::vector<std::string>{"Konsole", "My Firefox", "Spotify", "Texteditor (AT)"}));
    const InstalledApp& konsole = found[0];
    EXPECT_EQ(konsole.bundleID, "kde4-konsole");
    EXPECT_EQ(konsole.url, (system / "kde4/konsole.desktop").string());
    EXPECT_EQ(found[1].url, (user / "firefox-esr.desktop").string());
    EXPECT_EQ(found[2].bundleID, "com.spotify.Client");
    EXPECT_EQ(found[3], InstalledApp((system / "org.gnome.TextEditor.desktop").string(), "Texteditor (AT)",
                                     std::nullopt, "org.gnome.TextEditor", std::nullopt));
}

TEST_F(InstalledAppTest, DefaultRootsAreTheDesktopEntryFoldersThenTheBundleFolders) {
    UserFolders folders;
    folders.home = "/home/ann";
    folders.dataHome = "/home/ann/.local/share";
    const std::vector<std::string> roots = AppInventory::defaultRoots(folders);
    // Ends the test before positions counted from the back are read. The folders in between are
    // looked up by value, so their order is left open.
    ASSERT_GE(roots.size(), 5u);
    EXPECT_EQ(roots.front(), "/home/ann/.local/share/applications");
    EXPECT_NE(std::find(roots.begin(), roots.end(), "/home/ann/.local/share/flatpak/exports/share/applications"),
              roots.end());
    EXPECT_NE(std::find(roots.begin(), roots.end(), "/var/lib/snapd/desktop/applications"), roots.end());
    EXPECT_EQ(roots[roots.size() - 2], "/Applications");
    EXPECT_EQ(roots.back(), "/home/ann/Applications");
}

TEST(UninstallPolicy, WhyAnAppMayNotBeUninstalled) {
    const std::string own(UninstallPolicy::ownBundleID);
    // Ids are compared without regard to case and by whole parts: com.apple and COM.APPLE.Safari
    // belong to the system, com.applesoft.tool does not. Paths work the same way, with /System/
    // blocked and /Systems/ allowed. No reason means the application may be uninstalled, and
    // Loud.APP shows that case does not matter in the bundle ending.
    struct Case {
        InstalledApp app;
        std::optional<std::string> reason;
    } cases[] = {
        {{"/Applications/Safari.app", "Safari", std::nullopt, "COM.APPLE.Safari", std::nullopt},
         "Safari is part of the system and can't be removed."},
        {{"/Applications/Tool.app", "Tool", std::nullopt, "com.applesoft.tool", std::nullopt}, std::nullopt},
        {{"/Applications/Apple.app", "Apple", std::nullopt, "com.apple", std::nullopt},
         "Apple is part of the system and can't be removed."},
        {{"/opt/Dustmere.app", "Dustmere", std::nullopt, "App.Korvel.Dustmere", std::nullopt},
         "Dustmere can't uninstall itself. Drag it to the Trash in Files."},
        {{"/System/Applications/Chess.app", "Chess", std::nullopt, std::nullopt, std::nullopt},
         "Chess is part of the system and can't be removed."},
        {{"/Systems/Chess.app", "Chess", std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {{"/Applications/Loud.APP", "Loud", std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        // Which Linux applications may go is decided with the Uninstaller.
        {{"/usr/share/applications/vlc.desktop", "VLC", std::nullopt, "vlc", std::nullopt},
         "VLC isn't an app bundle."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UninstallPolicy::blockReason(c.app, own), c.reason) << c.app.url;
    }
}
