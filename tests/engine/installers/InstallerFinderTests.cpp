/*
 * Checks the search for installers in a user's folders, their rating against the installed
 * applications, and the detection of disk images in use. candidateURLs walks the folders and
 * returns paths; installers judges these paths again, leaves out mounted images and adds size,
 * date, site, match and level; isInstallerCandidate gives the verdict for one path at a later
 * moment. The tests use real files in the test's home, with fixed readers where an exact age or
 * size matters. MountedDiskImages is fed with tool output, a block device tree or a mount table
 * made for the test.
 */
#include "PlistFixtures.h"
#include "TestHome.h"
#include "apps/AppInventory.h"
#include "base/Text.h"
#include "installers/InstallerCatalog.h"
#include "installers/InstallerFinder.h"
#include "installers/MountedDiskImages.h"
#include "sys/ProcessRunner.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// An installer must be older than this, to the second, before a match can make it safe.
constexpr auto week = std::chrono::seconds(604'800);

// GoogleTest builds a new fixture for each test, so the paths and the time are set afresh. now is
// taken once and passed on to the finder, so an age does not drift while a test runs.
class InstallerFinderTest : public ::testing::Test {
protected:
    fs::path home = test::currentTestHome().home();
    fs::path downloads = home / "Downloads";
    TimePoint now = std::chrono::system_clock::now();

    // Built anew on each call, so a test can first write user-dirs.dirs and then have it taken
    // into account.
    UserFolders folders() const { return UserFolders::forHome(home.string()); }

    void file(const fs::path& path, size_t bytes = 1) { test::writeFile(path, std::string(bytes, 'x')); }

    std::vector<std::string> found() const { return InstallerFinder::candidateURLs(folders()); }

    // Makes the expected lists independent of where the test home lies. The conversion works on
    // the text alone and resolves no links.
    std::vector<std::string> relative(const std::vector<std::string>& paths) const {
        std::vector<std::string> out;
        for (const std::string& path : paths) {
            out.push_back(fs::path(path).lexically_relative(home).string());
        }
        return out;
    }

    // Readers that give fixed answers, so that ages and sizes are exact.
    InstallerFinder::Readers fixedReaders(std::optional<TimePoint> date, int64_t size = 100) const {
        // In order these are size, date and download site. The site is always absent, which leaves
        // only the file name for matching an application.
        return {[size](const std::string&) { return size; }, [date](const std::string&) { return date; },
                [](const std::string&) { return std::optional<std::string>(); }};
    }

    InstalledApp app(const std::string& name, const std::string& id) const {
        return InstalledApp("/usr/share/applications/" + id + ".desktop", name, std::nullopt, id,
                            std::nullopt);
    }
};

std::string desktopEntry(const std::string& name) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "\n";
}

} // namespace

TEST_F(InstallerFinderTest, TheWalkStaysShallowAndOutOfBundles) {
    // Endings are compared without regard to letter case, but the path is returned as it is on
    // disk.
    file(downloads / "Tool.DMG");
    file(downloads / "a/b/x.dmg");
    // One folder too deep: Downloads/a/b is the last level searched.
    file(downloads / "a/b/c/deep.dmg");
    file(downloads / "Foo.app/Contents/inner.dmg");
    file(downloads / "Bar.pkg/Contents/inner.dmg"); // a folder-style package: one installer
    file(downloads / "Old.mpkg/Contents/Packages/inner.pkg");
    file(downloads / ".hidden.deb");
    file(downloads / ".cache/x.deb");
    file(downloads / "app.deb/inside.rpm"); // a folder named like a file installer is only a folder
    file(downloads / "tool.AppImage");
    file(downloads / "notes.txt");
    file(downloads / "project.zip");
    file(downloads / "firefox-120.0.tar.gz");
    file(home / "Desktop/setup.run");
    file(home / "Documents/Installers/app.flatpakref");
    // Both links lead to things that are found anyway. Following them would list the AppImage
    // under a second name and setup.run a second time.
    fs::create_symlink(downloads / "tool.AppImage", downloads / "link.dmg");
    fs::create_symlink(home / "Desktop", downloads / "linked-folder");

    // The paths come in byte order, so capitals sort before lowercase letters: Tool.DMG before
    // a/b/x.dmg.
    EXPECT_EQ(relative(found()), (std::vector<std::string>{
                                     "Desktop/setup.run",
                                     "Documents/Installers/app.flatpakref",
                                     "Downloads/Bar.pkg",
                                     "Downloads/Old.mpkg",
                                     "Downloads/Tool.DMG",
                                     "Downloads/a/b/x.dmg",
                                     "Downloads/app.deb/inside.rpm",
                                     "Downloads/firefox-120.0.tar.gz",
                                     "Downloads/project.zip",
                                     "Downloads/tool.AppImage",
                                 }));

    int asked = 0;
    // A stop on the first question ends the walk at once: nothing is returned and the callback is
    // not asked again.
    EXPECT_TRUE(InstallerFinder::candidateURLs(folders(), [&] { return ++asked > 0; }).empty());
    EXPECT_EQ(asked, 1);
}

TEST_F(InstallerFinderTest, FoldersNamedByUserDirs) {
    // Both entries name the same folder, and its installer must still be listed only once. The
    // configured folder also replaces the usual Downloads, whose file is no longer a candidate.
    test::writeFile(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
                                                     "XDG_DESKTOP_DIR=\"$HOME/Téléchargements\"\n");
    file(home / "Téléchargements/app.deb");
    file(downloads / "ignored.deb");
    EXPECT_EQ(relative(found()), (std::vector<std::string>{"Téléchargements/app.deb"}));
    EXPECT_TRUE(
        InstallerFinder::isInstallerCandidate((home / "Téléchargements/app.deb").string(), folders()));
    file(downloads / "ignored.deb");
    EXPECT_FALSE(InstallerFinder::isInstallerCandidate((downloads / "ignored.deb").string(), folders()));
}

TEST_F(InstallerFinderTest, TheCandidateTest) {
    // The files are really created because the verdict depends on the disk as well as on the path:
    // missing.dmg is left out here and must be refused.
    for (const char* path : {"Downloads/x.dmg", "Downloads/a/b/x.dmg", "Downloads/a/b/c/x.dmg",
                             "Downloads/Foo.app/x.dmg", "Downloads/a/Bar.PKG/x.dmg", "Downloads/x.mpkg/y.pkg",
                             "Downloads/notes.txt", "Downloads/Photos.photoslibrary/x.dmg", "Pictures/x.dmg",
                             "Downloads/Tool.DEB", "Downloads/archive.tar.xz"}) {
        file(home / path);
    }
    fs::create_directories(downloads / "Folder.pkg");
    fs::create_directories(downloads / "Folder.deb");
    fs::create_symlink(downloads / "x.dmg", downloads / "link.dmg");
    // The ending of an enclosing bundle counts in any letter case, so Bar.PKG shuts out what lies
    // inside it. Folder.pkg and Folder.deb are both folders; only the first has an ending that may
    // belong to a folder.
    const std::pair<std::string, bool> cases[] = {
        {"Downloads/x.dmg", true},
        {"Downloads/a/b/x.dmg", true},
        {"Downloads/a/b/c/x.dmg", false}, // four folders down
        {"Downloads/Foo.app/x.dmg", false},
        {"Downloads/a/Bar.PKG/x.dmg", false},
        {"Downloads/x.mpkg/y.pkg", false},
        {"Downloads/notes.txt", false},
        {"Downloads/Photos.photoslibrary/x.dmg", false}, // protected
        {"Pictures/x.dmg", false},
        {"Downloads/Tool.DEB", true},
        {"Downloads/archive.tar.xz", true},
        {"Downloads/Folder.pkg", true},  // a folder-style package
        {"Downloads/Folder.deb", false}, // a folder where a file belongs
        {"Downloads/link.dmg", false},
        {"Downloads/missing.dmg", false},
        {"downloads/x.dmg", false}, // another folder on a case-sensitive disk
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(InstallerFinder::isInstallerCandidate((home / path).string(), folders()), accepted) << path;
    }
    // Reached through a link in its parent folder: judged where it really lies.
    fs::create_symlink(downloads / "a", home / "shortcut");
    EXPECT_TRUE(InstallerFinder::isInstallerCandidate((home / "shortcut/b/x.dmg").string(), folders()));
    // The reverse of the case above: the path begins in Downloads, but the file really lies in
    // Pictures, which is not searched.
    fs::create_symlink(home / "Pictures", downloads / "pictures-link");
    EXPECT_FALSE(
        InstallerFinder::isInstallerCandidate((downloads / "pictures-link/x.dmg").string(), folders()));
}

TEST_F(InstallerFinderTest, AnInstallerSwappedBeforeTheMoveIsRefused) {
    const fs::path installer = downloads / "tool.AppImage";
    file(installer);
    // An accepted path earns no lasting trust. The checks below use the same path and must look at
    // the disk again each time.
    ASSERT_TRUE(InstallerFinder::isInstallerCandidate(installer.string(), folders()));
    fs::remove(installer);
    // An AppImage has to be a regular file, so a folder of that name is refused.
    fs::create_directory(installer);
    EXPECT_FALSE(InstallerFinder::isInstallerCandidate(installer.string(), folders()));
    fs::remove(installer);
    fs::create_symlink(home / ".bashrc", installer);
    EXPECT_FALSE(InstallerFinder::isInstallerCandidate(installer.string(), folders()));
}

TEST_F(InstallerFinderTest, AFolderSwappedForALinkAfterTheWalkIsNotFollowed) {
    file(downloads / "a/b/tool.deb");
    // The list is taken before the swap and used after it, as happens when time passes between
    // listing and acting.
    const std::vector<std::string> candidates = found();
    ASSERT_EQ(candidates.size(), 1u);
    // The same names elsewhere, and the folder swapped for a link to them.
    file(home / "elsewhere/b/tool.deb");
    fs::remove_all(downloads / "a");
    fs::create_symlink(home / "elsewhere", downloads / "a");
    // installers checks the old path again, so it drops out instead of being rated by the file of
    // the same name elsewhere.
    EXPECT_TRUE(InstallerFinder::installers(candidates, folders(), {}, {}, now, fixedReaders(now)).empty());
    EXPECT_FALSE(InstallerFinder::isInstallerCandidate(candidates[0], folders()));
    EXPECT_TRUE(found().empty()) << "the walk does not go through the link either";
}

TEST_F(InstallerFinderTest, ADownloadsFolderThatLinksToTheRootIsNotWalked) {
    // This works only while Downloads does not exist, so the test writes no file there first.
    fs::create_symlink("/", downloads);
    EXPECT_TRUE(found().empty());
    EXPECT_FALSE(InstallerFinder::isInstallerCandidate((downloads / "vmlinuz").string(), folders()));
    // If the walk did return something, this names each path in the test's output.
    for (const std::string& path : InstallerFinder::candidateURLs(folders())) {
        ADD_FAILURE() << path;
    }
}

TEST_F(InstallerFinderTest, NamesThatAreOddBytes) {
    // 0xE9 followed by a dash is not valid UTF-8, so the name cannot be read as text.
    const std::string invalid = std::string("caf\xE9-1.0") + ".deb";
    // Nothing but separators before the ending, which leaves no word to match an application with.
    const std::string punctuation = "-_-.deb";
    const std::string longest = std::string(251, 'n') + ".deb"; // 255 bytes
    for (const std::string& name : {invalid, punctuation, longest}) {
        file(downloads / name);
    }
    // The files are two weeks old, so a match would make them safe. Review for all three therefore
    // shows that nothing matched, not even the broken "caf" name with Café.
    const std::vector<InstalledApp> apps{app("Café", "cafe")};
    const auto files =
        InstallerFinder::installers(found(), folders(), apps, {}, now, fixedReaders(now - 2 * week));
    ASSERT_EQ(files.size(), 3u);
    for (const InstallerFile& installer : files) {
        EXPECT_EQ(installer.level, SafetyLevel::review) << installer.url; // nothing matches
        EXPECT_TRUE(InstallerFinder::isInstallerCandidate(installer.url, folders())) << installer.url;
    }
    // All sizes are equal, so the path decides: "-" sorts before "c", and "c" before "n".
    EXPECT_EQ(files[1].url, (downloads / invalid).string()); // the bytes as on disk, in byte order
    EXPECT_EQ(files[1].productName, "caf\xE9");
    EXPECT_EQ(files[0].productName, "-_-");
}

TEST_F(InstallerFinderTest, LevelsAgainstInstalledApplications) {
    // Applications known from desktop entries, as on this system.
    const fs::path entries = home / ".local/share/applications";
    test::writeFile(entries / "org.videolan.VLC.desktop", desktopEntry("VLC media player"));
    test::writeFile(entries / "obsidian.desktop", desktopEntry("Obsidian"));
    test::writeFile(entries / "code.desktop", desktopEntry("Visual Studio Code"));
    const std::vector<InstalledApp> apps = AppInventory::installedApps({entries.string()}, "en_US");
    ASSERT_EQ(apps.size(), 3u);

    // The file is called code and the application Visual Studio Code, with code as the name of its
    // desktop entry. The version, the build number and the architecture must not get in the way of
    // the match.
    file(downloads / "code_1.85.1-1702462158_amd64.deb", 3000);
    file(downloads / "Obsidian-1.4.16.AppImage", 2000);
    file(downloads / "unknown-tool-2.0.x86_64.rpm", 1000);
    file(downloads / "obsidian-theme.zip", 500); // an archive that matches: kept
    file(downloads / "holiday-photos.zip", 700); // an archive that matches nothing: not an installer

    // The limit is strict: 604,801 seconds are more than a week and safe, exactly 604,800 are not.
    // Without a date the age is unknown, so the file stays for review even with a match.
    struct Case {
        std::string name;
        std::optional<TimePoint> date;
        SafetyLevel level;
    } cases[] = {
        {"8 days old", now - week - std::chrono::hours(24), SafetyLevel::safe},
        {"604,801 s", now - week - std::chrono::seconds(1), SafetyLevel::safe},
        {"604,800 s", now - week, SafetyLevel::review},
        {"no date", std::nullopt, SafetyLevel::review},
    };
    for (const Case& c : cases) {
        const auto files =
            InstallerFinder::installers(found(), folders(), apps, {}, now, fixedReaders(c.date));
        // Five files were written; holiday-photos.zip is the one left out.
        ASSERT_EQ(files.size(), 4u) << c.name;
        // The pointers refer to elements of files, which must not be changed while the map is in
        // use.
        std::map<std::string, const InstallerFile*> byName;
        for (const InstallerFile& installer : files) {
            byName[fs::path(installer.url).filename().string()] = &installer;
        }
        const InstallerFile& code = *byName.at("code_1.85.1-1702462158_amd64.deb");
        EXPECT_EQ(code.level, c.level) << c.name;
        EXPECT_EQ(code.match->appName, "Visual Studio Code");
        EXPECT_EQ(code.match->appURL, (entries / "code.desktop").string());
        // The folder is shown, not the entry's own path, with the home folder shortened to ~. The
        // desktop entries carry no version, so the text has none.
        EXPECT_EQ(code.match->installedText(home.string()),
                  "Installed: Visual Studio Code in ~/.local/share/applications");
        EXPECT_EQ(byName.at("Obsidian-1.4.16.AppImage")->level, c.level) << c.name;
        EXPECT_EQ(byName.at("obsidian-theme.zip")->match->appName, "Obsidian");
        const InstallerFile& unknown = *byName.at("unknown-tool-2.0.x86_64.rpm");
        EXPECT_EQ(unknown.match, std::nullopt);
        EXPECT_EQ(unknown.level, SafetyLevel::review) << "no match is never safe";
    }
}

TEST_F(InstallerFinderTest, TheListingOrderAndItsReaders) {
    file(downloads / "b.deb");
    file(downloads / "a.deb");
    file(downloads / "c.deb");
    const std::vector<std::string> candidates = found();
    InstallerFinder::Readers readers = fixedReaders(now);
    // c.deb reports a negative size and the others 10 bytes. Larger files come first and equal
    // ones by path, so the order is a, b, c.
    readers.size = [](const std::string& path) -> int64_t { return path.ends_with("c.deb") ? -5 : 10; };
    const auto files = InstallerFinder::installers(candidates, folders(), {}, {}, now, readers);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(fs::path(files[0].url).filename(), "a.deb");
    EXPECT_EQ(fs::path(files[1].url).filename(), "b.deb");
    EXPECT_EQ(files[2].size, 0) << "a negative size is stored as 0";

    int asked = 0;
    // Each reader counts its call through the comma operator and then returns an empty answer.
    // With no candidates none of them may be called.
    const InstallerFinder::Readers counting{
        [&](const std::string&) { return ++asked, int64_t{0}; },
        [&](const std::string&) { return ++asked, std::optional<TimePoint>(); },
        [&](const std::string&) { return ++asked, std::optional<std::string>(); }};
    EXPECT_TRUE(InstallerFinder::installers({}, folders(), {}, {}, now, counting).empty());
    EXPECT_EQ(asked, 0);
}

TEST_F(InstallerFinderTest, TheRealReaders) {
    const fs::path installer = downloads / "example-tool_1.0_amd64.deb";
    file(installer, 10'000);
    // Just arrived: its change time is now, so it stays for review.
    const std::optional<TimePoint> arrived = InstallerFinder::arrivalDate(installer.string());
    ASSERT_TRUE(arrived);
    // A minute's tolerance covers the time between the start of the fixture and the writing of the
    // file.
    EXPECT_LT(std::chrono::abs(*arrived - now), std::chrono::minutes(1));
    // The size is the space taken on disk, which comes in blocks and can exceed the 10,000 bytes
    // written.
    EXPECT_GE(InstallerFinder::allocatedSize(installer.string()), 10'000);
    EXPECT_EQ(InstallerFinder::downloadSite(installer.string()), std::nullopt);
    // The rest needs extended attributes, which some file systems do not offer; there the test is
    // skipped instead of failing.
    if (!test::userAttributesWork(downloads)) {
        GTEST_SKIP() << "this file system refuses user attributes";
    }
    const std::string origin = "https://dl.example.com/tool/example-tool_1.0_amd64.deb";
    ASSERT_EQ(::setxattr(installer.c_str(), "user.xdg.origin.url", origin.data(), origin.size(), 0), 0);
    // The attribute holds the whole address, but only the host is kept.
    EXPECT_EQ(InstallerFinder::downloadSite(installer.string()), "dl.example.com");
    // The site names the app when the file name does not.
    const std::vector<InstalledApp> apps{app("Example", "com.example.App")};
    // No readers are passed here, so the real ones supply size, date and site. The match alone is
    // not enough for safe, because the file has only just arrived.
    const auto files = InstallerFinder::installers(found(), folders(), apps, {}, now);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].site, "dl.example.com");
    EXPECT_EQ(files[0].match->appName, "Example");
    EXPECT_EQ(files[0].level, SafetyLevel::review);
}

TEST(InstallerMatch, InstalledText) {
    EXPECT_EQ((InstallerMatch{"/Applications/Notes.app", "Notes", "2.1"}.installedText("/Users/me")),
              "Installed: Notes 2.1 in /Applications");
    // A home path with a trailing slash shortens just the same.
    EXPECT_EQ((InstallerMatch{"/Users/me/Applications/Notes.app", "Notes", std::nullopt}.installedText(
                  "/Users/me/")),
              "Installed: Notes in ~/Applications");
    // /Users/me is a prefix of /Users/meg as text, but not as a folder. The comparison must end at
    // a slash, or another user's folder would be shown as ~.
    EXPECT_EQ((InstallerMatch{"/Users/meg/Notes.app", "Notes", std::nullopt}.installedText("/Users/me")),
              "Installed: Notes in /Users/meg");
    // An application directly in the home folder leaves nothing after the ~.
    EXPECT_EQ((InstallerMatch{"/Users/me/Notes.app", "Notes", std::nullopt}.installedText("/Users/me")),
              "Installed: Notes in ~");
}

TEST_F(InstallerFinderTest, MountedImagesAreLeftOut) {
    file(downloads / "mounted.dmg");
    file(downloads / "other.iso.dmg");
    // The tool reports the image through this link while the walk finds it under Downloads. The
    // two paths have to be recognised as the same file.
    fs::create_symlink(downloads, home / "dl");
    // The second entry has no image path. It is passed over without losing the first.
    MountedDiskImages mounted = MountedDiskImages::fromToolOutput(test::binaryPlist(
        "<plist version=\"1.0\"><dict><key>images</key><array><dict><key>image-path</key><string>" +
        (home / "dl/mounted.dmg").string() +
        "</string></dict><dict><key>other</key><true/></dict></array></dict></plist>"));
    EXPECT_TRUE(mounted.isMounted((downloads / "mounted.dmg").string()));
    const auto files = InstallerFinder::installers(found(), folders(), {}, mounted, now, fixedReaders(now));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0].url).filename(), "other.iso.dmg");
}

TEST(MountedDiskImages, ToolOutputThatIsNotTheExpectedList) {
    // Wrong types at each level: the outer value, the image list, its entries and the path itself,
    // besides an empty path and text that does not parse. Each gives an empty result and no
    // exception.
    const std::string cases[] = {
        "",
        "not a property list",
        "<plist version=\"1.0\"><dict><key>other</key><array/></dict></plist>",
        "<plist "
        "version=\"1.0\"><array><dict><key>image-path</key><string>/x.dmg</string></dict></array></plist>",
        "<plist version=\"1.0\"><dict><key>images</key><dict/></dict></plist>",
        "<plist version=\"1.0\"><dict><key>images</key><array><string>/x.dmg</string></array></dict></plist>",
        "<plist version=\"1.0\"><dict><key>images</key><array><dict><key>image-path</key><integer>1</integer>"
        "</dict></array></dict></plist>",
        "<plist version=\"1.0\"><dict><key>images</key><array><dict><key>image-path</key><string></string>"
        "</dict></array></dict></plist>",
        std::string(200, '<') + "array>",
    };
    for (const std::string& output : cases) {
        const MountedDiskImages mounted = MountedDiskImages::fromToolOutput(output);
        EXPECT_TRUE(mounted.paths.empty() && mounted.fileNames.empty()) << output;
    }
    // Deeply nested output is refused whole, without exhausting the stack.
    std::string deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 100'000; ++i) {
        deep += "<array>";
    }
    EXPECT_TRUE(MountedDiskImages::fromToolOutput(deep).paths.empty());
}

TEST(MountedDiskImages, LoopDevicesAndFuseMounts) {
    const fs::path scratch = test::currentTestHome().scratch();
    const fs::path image = scratch / "images/disk.iso";
    test::writeFile(image, "iso");
    // The line break at the end belongs to the file's format and not to the path, so it has to be
    // cut off.
    test::writeFile(scratch / "sys/block/loop0/loop/backing_file", image.string() + "\n");
    // The kernel appends " (deleted)" when the backing file is gone from its folder. The image is
    // still in use, so the path counts without that suffix.
    test::writeFile(scratch / "sys/block/loop1/loop/backing_file",
                    (scratch / "gone.img").string() + " (deleted)\n");
    fs::create_directories(scratch / "sys/block/loop2"); // nothing attached
    // Only devices named loop are read; a backing file below sda is ignored.
    test::writeFile(scratch / "sys/block/sda/loop/backing_file", "/not/a/loop\n");
    const MountedDiskImages loops = MountedDiskImages::fromLoopDevices(scratch / "sys/block");
    EXPECT_TRUE(loops.isMounted(image.string()));
    EXPECT_TRUE(loops.isMounted((scratch / "gone.img").string()));
    EXPECT_FALSE(loops.isMounted("/not/a/loop"));
    EXPECT_TRUE(MountedDiskImages::fromLoopDevices(scratch / "missing").paths.empty());

    const fs::path squash = scratch / "tool.squashfs";
    test::writeFile(squash, "sq");
    // In each line the file system type, the source and the options follow the lone dash. The
    // first source is a full path and the second a bare file name; sshfs names a remote folder,
    // and iso9660 is no FUSE mount.
    const std::string mountinfo = "30 1 0:30 / /mnt/squash ro,nosuid - fuse.squashfuse " + squash.string() +
                                  " ro,user_id=0\n"
                                  "31 1 0:31 / /tmp/.mount_Obsidi ro,nosuid - fuse.Obsidian.AppImage "
                                  "Obsidian.AppImage ro,user_id=1000\n"
                                  "32 1 0:32 / /mnt/remote rw - fuse.sshfs me@host:/srv rw,user_id=1000\n"
                                  "33 1 0:33 / /mnt/iso ro - iso9660 /dev/loop0 ro\n";
    const MountedDiskImages fuse = MountedDiskImages::fromMounts(MountTable::parse(mountinfo));
    EXPECT_TRUE(fuse.isMounted(squash.string()));
    // The mount table gives only the file name, so it matches in whichever folder the AppImage
    // lies. That may leave out a file of the same name elsewhere, but never offers a running one.
    EXPECT_TRUE(fuse.isMounted("/home/me/Downloads/Obsidian.AppImage"));
    EXPECT_FALSE(fuse.isMounted("/home/me/Downloads/Other.AppImage"));
    EXPECT_FALSE(fuse.isMounted("/dev/loop0"));
    // Only the squashfs image has a full path; the AppImage is not stored among the paths.
    EXPECT_EQ(fuse.paths.size(), 1u);
}

TEST(MountedDiskImages, TheToolIsRunByItsPath) {
    const fs::path scratch = test::currentTestHome().scratch();
    const fs::path tool = scratch / "hdiutil";
    // The script exits with 2 unless its arguments are "info -plist", so the test also covers how
    // the tool is called.
    test::writeFile(
        tool, "#!/bin/sh\n[ \"$1 $2\" = \"info -plist\" ] || exit 2\n"
              "printf '%s' '<plist version=\"1.0\"><dict><key>images</key><array><dict>"
              "<key>image-path</key><string>/Volumes/x/Tool.dmg</string></dict></array></dict></plist>'\n");
    // The script must be executable, or it could not be started by its path.
    fs::permissions(tool, fs::perms::owner_all);
    // The second folder does not exist, which keeps the machine's own loop devices out of the
    // result.
    const MountedDiskImages mounted = MountedDiskImages::current(tool, scratch / "no-sys");
    EXPECT_TRUE(mounted.isMounted("/Volumes/x/Tool.dmg"));
    // Not installed: nothing from it.
    EXPECT_FALSE(MountedDiskImages::current(scratch / "missing-tool", scratch / "no-sys")
                     .isMounted("/Volumes/x/Tool.dmg"));
}

TEST_F(InstallerFinderTest, AnImageOnALoopDevice) {
    const fs::path image = downloads / "Mounted-Tool-1.0.AppImage";
    test::writeFile(image, std::string(1 << 20, '\0'));
    // Attaching needs a loop device and the right to use it, so the test is skipped where losetup
    // is missing or fails. With --show it prints the device it chose.
    const auto attached = ProcessRunner::run("/usr/sbin/losetup", {"--find", "--show", image.string()},
                                             ProcessRunner::Seconds(10));
    if (!attached || attached->status != 0) {
        GTEST_SKIP() << "loop devices are not available here: "
                     << (attached ? attached->standardError : std::string("losetup did not run"));
    }
    // The printed name ends in a line break, which must go before the name can be passed to
    // --detach.
    const std::string device(trimmedWhitespace(attached->standardOutput));
    // A second AppImage that is not attached, to show that only the mounted one is left out.
    file(downloads / "Loose-Tool-1.0.AppImage");
    const auto files = InstallerFinder::installers(found(), folders(), {}, MountedDiskImages::current(), now);
    // Detached before the first assertion: a failing ASSERT leaves the test at once, and the
    // device would stay attached.
    ProcessRunner::run("/usr/sbin/losetup", {"--detach", device}, ProcessRunner::Seconds(10));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0].url).filename(), "Loose-Tool-1.0.AppImage");
}
