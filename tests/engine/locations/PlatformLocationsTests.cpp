/*
 * Checks where the rows of the location table lie on a Linux home, and what the scanner and the
 * cleanup evaluator then report for them. Two tests compare the static table with the catalogs and
 * touch no disk. The fixture's tests resolve rows through a PlatformLocations built on a
 * controlled environment, and most first lay out real folders in the test home. Expected paths are
 * written by hand, and expected sizes come from du and find, so neither is computed by the code
 * under test.
 */
#include "locations/PlatformLocations.h"

#include "DiskUsage.h"
#include "FakeEnvironment.h"
#include "TestHome.h"
#include "base/Paths.h"
#include "cleaners/CacheOwnership.h"
#include "cleaners/CleanupCatalog.h"
#include "cleaners/CleanupEvaluator.h"
#include "devjunk/AIClutterCatalog.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "safety/AppleSystemCaches.h"
#include "scan/DiskScanner.h"
#include "sys/ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

// Runs a tool and returns what it printed. ADD_FAILURE marks the test as failed but lets it run
// on, and unlike ASSERT_* it may stand in a function that returns a value. The caller then gets an
// empty string and has to cope with it. The argument list must not be empty, because the message
// names its last entry.
std::string toolOutput(const std::string& tool, const std::vector<std::string>& arguments) {
    auto output = ProcessRunner::run(tool, arguments, ProcessRunner::Seconds(30));
    if (!output || output->status != 0) {
        ADD_FAILURE() << tool << " failed for " << arguments.back();
        return {};
    }
    return output->standardOutput;
}

// What `du -s --block-size=1` says of a path, less the blocks of the folders
// themselves: sizes here are the allocated bytes of what folders hold, as du
// counts them (hard links once), but a folder's own entries block is no
// space a cleaner could free.
int64_t duBytes(const fs::path& path) {
    // du prints the number, a tab and the path, and stoll stops at the tab. Empty output becomes
    // -1, which the subtraction below can only lower, so a failed du can't match a real size.
    const std::string du = toolOutput("/usr/bin/du", {"-s", "--block-size=1", path.string()});
    int64_t bytes = du.empty() ? -1 : std::stoll(du);
    std::istringstream folders(toolOutput("/usr/bin/find", {path.string(), "-type", "d", "-printf", "%b\n"}));
    // %b counts blocks of 512 bytes, one line per folder including the top one. With 4096-byte
    // disk blocks and one block per folder, a filled folder gives 8192 + 73728 for the files and 2
    // * 4096 for the folders: du says 90112, two lines of 8 take off 8192, and 81920 remains. For
    // a path that is a plain file, find prints nothing and du's number stands.
    for (int64_t blocks = 0; folders >> blocks;) {
        bytes -= blocks * 512;
    }
    return bytes;
}

// A few real bytes in a folder: a file, and another one level down.
void fill(const fs::path& folder) {
    // Neither length is a multiple of 4096, so on a disk with such blocks the allocated size
    // differs from the length (5000 bytes take 8192). A scanner that added up lengths would not
    // agree with du.
    test::writeFile(folder / "blob", std::string(5000, 'x'));
    test::writeFile(folder / "nested/more", std::string(70'000, 'y'));
}

// Where every row with a counterpart lies in a home laid out the Linux way,
// without XDG variables (relative to the home). Written from the table of
// verified places, not from the code.
const std::map<std::string, std::string>& linuxLayout() {
    // Built on the first call and shared after that. The letter after \xA9 is written as \x63
    // because a plain c is a hex digit and would be read as part of the escape. Two rows may share
    // a folder, as old-downloads and installers-downloads do; filling it twice just writes the
    // same files again.
    static const std::map<std::string, std::string> layout{
        {"user-caches", ".cache"},
        {"trash", ".local/share/Trash/files"},
        {"old-downloads", "T\xC3\xA9l\xC3\xA9\x63hargements"},
        {"homebrew-cache", ".cache/Homebrew"},
        {"spm-cache", ".cache/org.swift.swiftpm"},
        {"npm-cache", ".npm/_cacache"},
        {"yarn-cache", ".cache/yarn"},
        {"pnpm-store", ".local/share/pnpm/store"},
        {"pip-cache", ".cache/pip"},
        {"gradle-cache", ".gradle/caches"},
        {"cargo-cache", ".cargo/registry/cache"},
        {"go-build-cache", ".cache/go-build"},
        {"docker-raw", ".docker/desktop/vms/0/data/Docker.raw"},
        {"bun-cache", ".bun/install/cache"},
        {"npx-cache", ".npm/_npx"},
        {"uv-cache", ".cache/uv"},
        {"poetry-cache", ".cache/pypoetry"},
        {"maven-repository", ".m2/repository"},
        {"gradle-wrapper", ".gradle/wrapper/dists"},
        {"cargo-git", ".cargo/git"},
        {"deno-cache", ".cache/deno"},
        {"node-gyp-cache", ".cache/node-gyp"},
        {"electron-cache", ".cache/electron"},
        {"electron-builder-cache", ".cache/electron-builder"},
        {"playwright-browsers", ".cache/ms-playwright"},
        {"puppeteer-browsers", ".cache/puppeteer"},
        {"go-mod-cache", "go/pkg/mod"},
        {"fnm-node-versions", ".local/share/fnm/node-versions"},
        {"nvm-node-versions", ".nvm/versions/node"},
        {"pyenv-versions", ".pyenv/versions"},
        {"uv-python", ".local/share/uv/python"},
        {"rustup-toolchains", ".rustup/toolchains"},
        {"android-system-images", "Android/Sdk/system-images"},
        {"android-ndk", "Android/Sdk/ndk"},
        {"android-avd", ".android/avd"},
        {"colima-vm", ".colima"},
        {"lima-vms", ".lima"},
        {"podman-machines", ".local/share/containers/podman/machine"},
        {"ai-app-support-cursor", ".config/Cursor"},
        {"ai-app-support-vscode", ".config/Code"},
        {"ai-app-support-windsurf", ".config/Windsurf"},
        {"ollama-models", ".ollama/models"},
        {"lmstudio-models", ".lmstudio/models"},
        {"lmstudio-cache-models", ".cache/lm-studio/models"},
        {"huggingface-hub", ".cache/huggingface/hub"},
        {"installers-downloads", "T\xC3\xA9l\xC3\xA9\x63hargements"},
        {"installers-desktop", "Desktop"},
        {"installers-documents", "Documents"},
    };
    return layout;
}

// GoogleTest makes a new fixture object for each test, so home is read afresh each time. plain()
// passes an empty environment, which keeps XDG variables set on the machine running the tests from
// moving the expected paths.
class PlatformLocationsTest : public ::testing::Test {
protected:
    fs::path home = test::currentTestHome().home();
    // The home with no XDG variable set, as most desktops start a session.
    PlatformLocations plain() const { return PlatformLocations(UserFolders::forHome(home.string(), test::fakeEnvironment({}))); }
};

} // namespace

// Ties the table to the three catalogs: an ID or design path changed on one side alone fails here.
// The null checks are ASSERTs because the row is dereferenced right after them.
TEST(PlatformLocationsTable, EveryCatalogRowHasOneRowKeepingTheDesignsPlace) {
    std::set<std::string_view> ids;
    for (const LocationRow& row : PlatformLocations::rows()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
    }
    for (const CleanupRule& rule : CleanupCatalog::rules()) {
        const LocationRow* row = PlatformLocations::row(rule.id);
        ASSERT_NE(row, nullptr) << rule.id;
        EXPECT_EQ(row->designPath, rule.relativePath) << rule.id;
    }
    for (const DeveloperJunkLocation& location : DeveloperJunkCatalog::locations()) {
        const LocationRow* row = PlatformLocations::row(location.id);
        ASSERT_NE(row, nullptr) << location.id;
        EXPECT_EQ(row->designPath, location.relativePath) << location.id;
    }
    // Each AI app needs two rows, whose IDs are built from a prefix and the app's ID. The support
    // path ends in the app's folder name, the caches path in its bundle ID.
    for (const AIAppCache& app : AIClutterCatalog::apps()) {
        const LocationRow* support = PlatformLocations::row("ai-app-support-" + app.id);
        const LocationRow* caches = PlatformLocations::row("ai-app-caches-" + app.id);
        ASSERT_NE(support, nullptr) << app.id;
        ASSERT_NE(caches, nullptr) << app.id;
        EXPECT_EQ(support->designPath, "Library/Application Support/" + app.supportFolder);
        EXPECT_EQ(caches->designPath, "Library/Caches/" + app.bundleID);
    }
    // An unknown ID is answered in two ways: row() returns null, which callers can test for, while
    // path() throws.
    EXPECT_EQ(PlatformLocations::row("no-such-row"), nullptr);
    EXPECT_THROW(PlatformLocations::forHome("/home/ann").path("no-such-row"), std::out_of_range);
}

// The vectors are compared element by element, so the order of the IDs counts as well as their
// presence. A row that gains a place on Linux has to leave this list.
TEST(PlatformLocationsTable, TheRowsWithNothingHere) {
    const std::vector<std::string_view> expected{
        "xcode-derived-data", "simulator-caches", "user-logs", "ios-backups", "xcode-archives",
        "ios-device-support", "watchos-device-support", "xcode-previews", "cocoapods-cache", "xcode-caches",
        "macos-device-support", "tvos-device-support", "visionos-device-support", "ios-device-logs",
        "carthage-cache", "fnm-node-versions-library", "orbstack-data", "ai-app-support-claude",
        "ai-app-support-chatgpt", "ai-app-support-codex", "ai-app-caches-cursor", "ai-app-caches-claude",
        "ai-app-caches-chatgpt", "ai-app-caches-codex", "ai-app-caches-vscode", "ai-app-caches-windsurf",
        "preferences", "deleted-users", "mail-downloads"};
    EXPECT_EQ(PlatformLocations::idsWithoutCounterpart(), expected);
    // They keep the design's place, which never exists here.
    const PlatformLocations locations = PlatformLocations::forHome("/home/ann");
    // A relative design path is joined to the home, while one that starts with a slash is returned
    // as it stands.
    EXPECT_EQ(locations.path("ios-backups"), "/home/ann/Library/Application Support/MobileSync/Backup");
    EXPECT_EQ(locations.path("deleted-users"), "/Users/Deleted Users");
}

// Lays out the whole home first, then checks path, state and size row by row, and last runs three
// cleanup rules over the same folders.
TEST_F(PlatformLocationsTest, AHomeLaidOutTheLinuxWayIsFoundRowByRow) {
    // Gives the download folder a localized name. Without this file old-downloads resolves to
    // Downloads, as the test with moved XDG folders shows. It is written before the locations are
    // built, so it is there whenever they read it.
    test::writeFile(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"\n");
    for (const auto& [id, relative] : linuxLayout()) {
        // docker-raw is a single disk image, so it gets a file where other rows get a folder.
        // user-caches needs no filling: it is .cache itself, which comes into being with rows such
        // as pip-cache below it.
        if (id == "docker-raw") {
            test::writeFile(home / relative, std::string(100'000, 'd'));
        } else if (id != "user-caches") {
            fill(home / relative);
        }
    }
    const PlatformLocations locations = plain();
    for (const auto& [id, relative] : linuxLayout()) {
        const Location location = locations.locate(id);
        EXPECT_EQ(location.path, (home / relative).string()) << id;
        EXPECT_EQ(location.state, id == "docker-raw" ? Location::State::file : Location::State::folder) << id;
        EXPECT_EQ(DiskScanner().totalSize(location.path), duBytes(location.path)) << id;
    }

    // The Quick Clean rules through their evaluator: each item as `du -s`
    // counts it, its folders' own blocks included (the scanner leaves those
    // out; Quick Clean's sizes are du's).
    const CleanupEvaluator evaluator(locations, CleanupEvaluator::DateSource::modified,
                                     std::chrono::system_clock::now() + std::chrono::days(365));
    // The evaluator above is given a time 365 days ahead, against which files written a moment ago
    // look a year old.
    for (const std::string id : {"user-caches", "trash", "old-downloads"}) {
        // The ID has to be in the catalog, because the result of the search is dereferenced
        // without a look at end().
        const CleanupRule& rule = *std::find_if(CleanupCatalog::rules().begin(), CleanupCatalog::rules().end(),
                                                [&](const CleanupRule& r) { return r.id == id; });
        const CleanupCandidate candidate = evaluator.evaluate(rule);
        ASSERT_TRUE(candidate.exists) << id;
        EXPECT_EQ(candidate.location, (home / linuxLayout().at(id)).string());
        // The loop below would pass without checking anything if the list were empty.
        EXPECT_FALSE(candidate.items.empty()) << id;
        for (const CleanupItem& item : candidate.items) {
            // This is the helper from the test namespace, not the duBytes at the top of the file:
            // it leaves the folders' own blocks in the number.
            EXPECT_EQ(item.size, test::duBytes(item.url)) << item.url;
        }
    }
    EXPECT_EQ(locations.displayPath("user-caches"), "~/.cache");
    EXPECT_EQ(locations.displayPath("pnpm-store"), "~/.local/share/pnpm/store");
}

// Sets the three XDG variables to folders that this test never creates, so path() has to answer
// from the rules alone, without finding anything on disk.
TEST_F(PlatformLocationsTest, MovedXdgFoldersAreFollowedByTheToolsThatFollowThem) {
    const std::string h = home.string();
    const PlatformLocations locations(UserFolders::forHome(
        h, test::fakeEnvironment({{"XDG_CACHE_HOME", h + "/xdg/cache"}, {"XDG_DATA_HOME", h + "/xdg/data"},
                        {"XDG_CONFIG_HOME", h + "/xdg/config"}})));
    const std::map<std::string, std::string> expected{
        {"user-caches", "xdg/cache"},
        {"pip-cache", "xdg/cache/pip"},
        {"pnpm-store", "xdg/data/pnpm/store"},
        {"trash", "xdg/data/Trash/files"},
        {"ai-app-support-vscode", "xdg/config/Code"},
        {"huggingface-hub", "xdg/cache/huggingface/hub"},
        {"bun-cache", "xdg/cache/.bun/install/cache"}, // bun moves only while the variable is set
        {"puppeteer-browsers", ".cache/puppeteer"},    // Puppeteer ignores it
        {"npm-cache", ".npm/_cacache"},
        {"old-downloads", "Downloads"},
    };
    for (const auto& [id, relative] : expected) {
        EXPECT_EQ(locations.path(id), h + "/" + relative) << id;
    }
    EXPECT_EQ(plain().path("bun-cache"), h + "/.bun/install/cache");
}

// One locations object is asked again after each change on disk, so path() must look at the disk
// on each call; an answer kept from construction would fail. With no place or both places present
// the first candidate wins, and with just the second present that one does.
TEST_F(PlatformLocationsTest, TheFirstPlaceThatExistsWins) {
    const PlatformLocations locations = plain();
    EXPECT_EQ(locations.path("fnm-node-versions"), home / ".fnm/node-versions"); // none exists: the first
    fs::create_directories(home / ".local/share/fnm/node-versions");
    EXPECT_EQ(locations.path("fnm-node-versions"), home / ".local/share/fnm/node-versions");
    fs::create_directories(home / ".fnm/node-versions");
    EXPECT_EQ(locations.path("fnm-node-versions"), home / ".fnm/node-versions");
    // candidates() lists both places in order of preference, whichever of them path() picks.
    EXPECT_EQ(locations.candidates("fnm-node-versions"),
              (std::vector<std::string>{(home / ".fnm/node-versions").string(),
                                        (home / ".local/share/fnm/node-versions").string()}));
}

TEST_F(PlatformLocationsTest, AHomeInTheDesignsLayoutStillWorksForTheRowsKeptLiteral) {
    const PlatformLocations locations = plain();
    for (std::string_view id : PlatformLocations::idsWithoutCounterpart()) {
        const LocationRow& row = *PlatformLocations::row(id);
        // Absolute places are left out because joining an absolute path to home with / drops home:
        // fill() would then write to the machine's real /Users folder.
        if (!row.designPath.starts_with('/')) {
            fill(home / std::string(row.designPath));
        }
    }
    for (std::string_view id : PlatformLocations::idsWithoutCounterpart()) {
        const LocationRow& row = *PlatformLocations::row(id);
        if (row.designPath.starts_with('/')) {
            continue;
        }
        const Location location = locations.locate(id);
        EXPECT_EQ(location.path, (home / std::string(row.designPath)).string()) << id;
        EXPECT_TRUE(location.isFolder()) << id;
        EXPECT_EQ(DiskScanner().totalSize(location.path), duBytes(location.path)) << id;
    }
    const CleanupEvaluator evaluator(locations, CleanupEvaluator::DateSource::modified, std::chrono::system_clock::now());
    // The rule is picked by its position, and the location check below fails if another rule takes
    // that place in the catalog.
    const CleanupCandidate logs = evaluator.evaluate(CleanupCatalog::rules()[3]);
    ASSERT_TRUE(logs.exists);
    EXPECT_EQ(logs.location, (home / "Library/Logs").string());
    for (const CleanupItem& item : logs.items) {
        EXPECT_EQ(item.size, test::duBytes(item.url)) << item.url;
    }
    // A row that lies elsewhere here is not looked for at the design's place.
    fill(home / "Library/Caches/pip");
    // pip-cache belongs in .cache/pip here, which this test does not create, so the bytes just
    // written under Library/Caches must not make it count as found.
    EXPECT_EQ(locations.locate("pip-cache").state, Location::State::missing);
}

// The evaluator's items include the held-back folders too; it is the two checks in the loop that
// set them apart, and either one is enough.
TEST_F(PlatformLocationsTest, TheHeldBackCacheFoldersAreNeverOffered) {
    const fs::path cache = home / ".cache";
    // Some names go several levels deep, but the items are the direct children of .cache. What
    // lies inside thus decides for the whole top folder: pypoetry/virtualenvs/app shows up below
    // as pypoetry.
    for (const std::string name :
         {"huggingface/hub/models--org--model", "torch/hub", "whisper", "lm-studio/models", "pypoetry/virtualenvs/app",
          "fontconfig", "mesa_shader_cache", "ksycoca5_en_abc", "JetBrains/Toolbox", "pip", "thumbnails", "yarn"}) {
        fill(cache / name);
    }
    const PlatformLocations locations = plain();
    const CleanupCandidate caches =
        CleanupEvaluator(locations, CleanupEvaluator::DateSource::modified, std::chrono::system_clock::now())
            .evaluate(CleanupCatalog::rules()[0]);
    std::set<std::string> offered, held;
    for (const CleanupItem& item : caches.items) {
        const bool isHeld =
            !CacheOwnership::status(item.url, locations, {}, CacheExceptions::shared()).isClean() ||
            AppleSystemCaches::isHeldBack(item.url, locations);
        (isHeld ? held : offered).insert(std::string(lastPathComponent(item.url)));
    }
    // Comparing whole sets also catches a folder that landed in neither set, or one that nobody
    // expected.
    EXPECT_EQ(held, (std::set<std::string>{"huggingface", "torch", "whisper", "lm-studio", "pypoetry", "fontconfig",
                                           "mesa_shader_cache", "ksycoca5_en_abc", "JetBrains"}));
    EXPECT_EQ(offered, (std::set<std::string>{"pip", "thumbnails", "yarn"}));
}

TEST_F(PlatformLocationsTest, ALinkIsReportedAndNeverFollowedOutOfTheHome) {
    const fs::path outside = test::currentTestHome().scratch() / "elsewhere";
    // Real bytes lie behind the link, so code that followed it would find a pip folder and report
    // it.
    fill(outside / "pip");
    // Creating a symlink fails where something already exists, so any .cache has to go first.
    // remove_all accepts a path that is not there.
    fs::remove_all(home / ".cache");
    fs::create_directory_symlink(outside, home / ".cache");
    fs::create_directory_symlink(outside, home / ".m2");
    fs::create_directories(home / "stash/npm/_cacache");
    fs::create_directory_symlink(home / "stash/npm", home / ".npm"); // a link that stays inside the home
    const PlatformLocations locations = plain();
    // Four cases: user-caches is itself the link; pip-cache is reached through a link above it
    // that leaves the home; .npm is a link too, but its target lies inside the home, so the row
    // counts as a folder; .m2 leads outside to a place with no repository folder, so that row is
    // missing.
    EXPECT_EQ(locations.locate("user-caches").state, Location::State::link);
    EXPECT_EQ(locations.locate("pip-cache").state, Location::State::link);
    EXPECT_EQ(locations.locate("npm-cache").state, Location::State::folder);
    EXPECT_EQ(locations.locate("maven-repository").state, Location::State::missing);

    const CleanupCandidate caches =
        CleanupEvaluator(locations, CleanupEvaluator::DateSource::modified, std::chrono::system_clock::now())
            .evaluate(CleanupCatalog::rules()[0]);
    // A linked cache folder counts as not existing, with isLink telling it apart from one that is
    // simply absent, and nothing behind the link is listed.
    EXPECT_FALSE(caches.exists);
    EXPECT_TRUE(caches.isLink);
    EXPECT_TRUE(caches.items.empty());
}
