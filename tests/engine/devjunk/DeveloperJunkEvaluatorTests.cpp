/*
 * Measures junk rows in homes built on disk and holds the results against du, which settles how
 * sparse files, hard links and folders' own blocks count. makeDeveloperHome lays out one home with
 * ordinary caches and traps, and the large test runs the whole catalogue over it, expecting one
 * section per row in the catalogue's order. Smaller tests take one condition at a time: moved
 * folders, cancelling, unreadable folders and simulators. Items come largest first and, at equal
 * size, by path, so the byte counts in the fixtures decide the expected order.
 */
#include "devjunk/DeveloperJunkEvaluator.h"

#include "DiskUsage.h"
#include "TestHome.h"
#include "Unprivileged.h"
#include "scan/MeasurementPool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>

using namespace dustmere;
namespace fs = std::filesystem;

namespace {

fs::path home() { return test::currentTestHome().home(); }

void writeSized(const fs::path& path, size_t bytes) { test::writeFile(path, std::string(bytes, 'x')); }

// A file of `logical` bytes of which only the first 4,096 are written: du
// counts what is allocated, not the length.
void writeSparse(const fs::path& path, off_t logical) {
    // The write comes first; truncate then extends the length without filling the gap. ASSERT
    // needs a void function and leaves only this helper, so after a failure the calling fixture
    // still runs on.
    writeSized(path, 4096);
    ASSERT_EQ(::truncate(path.c_str(), logical), 0);
}

// st_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks are 4,096
// bytes. For a folder this is the space of the folder itself, without its contents, and lstat
// measures a link rather than its target.
int64_t ownBlocks(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return static_cast<int64_t>(status.st_blocks) * 512;
}

// A developer's home laid out the Linux way: the package caches where the
// tools put them with the XDG variables at their defaults, version managers
// with their default versions, a VM disk image, emulators, and the traps.
void makeDeveloperHome() {
    const fs::path h = home();
    const fs::path cache = test::currentTestHome().cacheHome();
    const fs::path data = test::currentTestHome().dataHome();

    // The sizes set the expected order: wheels with 800,000 bytes, then http with 120,000, then
    // selfcheck.json with 300.
    writeSized(cache / "pip/http/a/b/entry", 120'000);
    writeSized(cache / "pip/wheels/x/pkg.whl", 800'000);
    writeSized(cache / "pip/selfcheck.json", 300);
    fs::create_directories(cache / "pip/empty");  // holds nothing: no item
    writeSized(cache / "pip/zero", 0);            // nor does an empty file
    writeSized(cache / "yarn/v6/npm-left-pad/index.js", 9000);
    writeSized(cache / "go-build/0a/0a1b-d", 40'000);
    writeSized(h / ".npm/_cacache/index-v5/00/ab", 2000);
    writeSized(h / ".npm/_cacache/content-v2/sha512/ff/blob", 600'000);
    writeSized(h / ".npm/_npx/1f2e/node_modules/cowsay/index.js", 30'000);
    // pnpm: projects hard-link into the store, and files inside it share
    // inodes across its children.
    writeSized(data / "pnpm/store/v3/files/00/shared", 500'000);
    // create_hard_link makes no parent folders, so the one in v10 has to exist first, and so does
    // the file in v3 that it links to.
    fs::create_directories(data / "pnpm/store/v10/files/00");
    // One file now appears under both v3 and v10. The store holds 500,000 + 70,000 + 60,000 =
    // 630,000 bytes of data; adding up the two children separately would give 1,130,000.
    fs::create_hard_link(data / "pnpm/store/v3/files/00/shared", data / "pnpm/store/v10/files/00/shared");
    writeSized(data / "pnpm/store/v10/files/01/own", 70'000);
    writeSized(data / "pnpm/store/v3/files/01/own", 60'000);

    fs::create_directories(h / "go/pkg/mod"); // report-only, even when empty
    // 64 << 20 makes a length of 67,108,864 bytes with 4,096 written, so a size taken from the
    // length would be far too large.
    writeSparse(h / ".docker/desktop/vms/0/data/Docker.raw", 64 << 20);
    writeSized(h / ".colima/default/disk.img", 250'000);

    // The item's name drops the ".avd" ending, giving "Pixel_7". The .ini file beside it gives no
    // item.
    writeSized(h / ".android/avd/Pixel_7.avd/userdata.img", 300'000);
    writeSized(h / ".android/avd/Pixel_7.ini", 200);
    writeSized(h / ".android/avd/notes.txt.avd", 100); // a file named like one counts too

    writeSized(h / ".rustup/toolchains/stable-x86_64-unknown-linux-gnu/lib/librustc.so", 900'000);
    writeSized(h / ".rustup/toolchains/nightly-x86_64-unknown-linux-gnu/lib/librustc.so", 950'000);
    // The setting says just "stable", while the folder name goes on with the platform, so the
    // default has to be found without an equal name. Nightly is larger and comes first without
    // being the default.
    test::writeFile(h / ".rustup/settings.toml", "version = \"12\"\ndefault_toolchain = \"stable\"\n");

    writeSized(data / "fnm/node-versions/v20.1.0/installation/bin/node", 400'000);
    writeSized(data / "fnm/node-versions/v18.17.0/installation/bin/node", 380'000);
    fs::create_directories(data / "fnm/aliases");
    // The target is relative to the aliases folder where the link lies, not to the current
    // directory. It makes v20.1.0 the default.
    fs::create_symlink("../node-versions/v20.1.0/installation", data / "fnm/aliases/default");

    writeSized(h / ".nvm/versions/node/v18.9.0/bin/node", 350'000);
    writeSized(h / ".nvm/versions/node/v18.10.0/bin/node", 360'000);
    // The alias gives only a major version, and both installs fit it. v18.10.0 is the expected
    // default because 10 is more than 9 as a number; compared as text, v18.9.0 would win.
    test::writeFile(h / ".nvm/alias/default", "18\n");

    writeSized(h / ".pyenv/versions/3.12.1/bin/python", 200'000);
    writeSized(h / ".pyenv/versions/3.11.4/bin/python", 190'000);
    test::writeFile(h / ".pyenv/version", "3.12.1\n");

    writeSized(h / ".gradle/caches", 5000); // a file where a folder belongs
    fs::create_directories(h / ".cargo/registry");
    // Following this link would measure the whole file system, so the row is expected to be
    // reported as a link without items.
    fs::create_directory_symlink("/", h / ".cargo/registry/cache"); // the folder replaced by a link
    // Only org may become an item. Following the two links below would add the home, which
    // contains this very folder, or the whole root to the repository's size.
    writeSized(h / ".m2/repository/org/lib.jar", 66'000);
    fs::create_directory_symlink(h, h / ".m2/repository/home-link"); // a link inside, at the home
    fs::create_directory_symlink("/", h / ".m2/repository/root-link");
}

struct Expected {
    std::string path; // relative to the home
    std::vector<std::string> items; // names, in item order
};

// An unknown id throws with its name in the message, so a mistyped id ends the test instead of
// dereferencing null. The reference leads into the catalogue itself.
const DeveloperJunkLocation& row(const char* id) {
    const DeveloperJunkLocation* found = DeveloperJunkCatalog::location(id);
    if (!found) {
        throw std::logic_error(std::string("no row ") + id);
    }
    return *found;
}

// Keeps the order of the items, which the tests compare, and copies the names so that they don't
// depend on the section.
std::vector<std::string> names(const DeveloperJunkSection& section) {
    std::vector<std::string> result;
    for (const DeveloperJunkItem& item : section.items) {
        result.emplace_back(item.name());
    }
    return result;
}

// Null means measuring without a pool. A pool is handed over as a plain pointer, so the test that
// creates it keeps it alive while the evaluator is in use.
DeveloperJunkEvaluator evaluator(MeasurementPool* pool = nullptr) {
    return DeveloperJunkEvaluator(PlatformLocations::forHome(home().string()), pool);
}

} // namespace

TEST(DeveloperJunkEvaluator, MeasuresEveryRowOfALinuxHomeAsDuDoes) {
    makeDeveloperHome();
    // Every row present in the fixture, with its items in item order.
    const std::map<std::string, Expected> present{
        {"pip-cache", {".cache/pip", {"wheels", "http", "selfcheck.json"}}},
        {"yarn-cache", {".cache/yarn", {"v6"}}},
        {"go-build-cache", {".cache/go-build", {"0a"}}},
        {"npm-cache", {".npm/_cacache", {"content-v2", "index-v5"}}},
        {"npx-cache", {".npm/_npx", {"1f2e"}}},
        {"pnpm-store", {".local/share/pnpm/store", {}}},
        {"go-mod-cache", {"go/pkg/mod", {"mod"}}},
        {"docker-raw", {".docker/desktop/vms/0/data/Docker.raw", {"Docker.raw"}}},
        {"colima-vm", {".colima", {".colima"}}},
        {"android-avd", {".android/avd", {"Pixel_7", "notes.txt"}}},
        {"rustup-toolchains",
         {".rustup/toolchains", {"nightly-x86_64-unknown-linux-gnu", "stable-x86_64-unknown-linux-gnu"}}},
        {"fnm-node-versions", {".local/share/fnm/node-versions", {"v20.1.0", "v18.17.0"}}},
        {"nvm-node-versions", {".nvm/versions/node", {"v18.10.0", "v18.9.0"}}},
        {"pyenv-versions", {".pyenv/versions", {"3.12.1", "3.11.4"}}},
        {"gradle-cache", {".gradle/caches", {}}},
        {"maven-repository", {".m2/repository", {"org"}}},
    };
    // A version in use gets a note and is only reported, even in a row whose other versions may be
    // swept.
    const std::set<std::string> defaults{"stable-x86_64-unknown-linux-gnu", "v20.1.0", "v18.10.0", "3.12.1"};

    MeasurementPool pool(4);
    const std::vector<DeveloperJunkSection> sections = evaluator(&pool).evaluate(DeveloperJunkCatalog::locations());
    // Rows with nothing on disk still give a section, so index i means the same row in both lists.
    // The loop relies on the equal sizes.
    ASSERT_EQ(sections.size(), DeveloperJunkCatalog::locations().size());
    for (size_t i = 0; i < sections.size(); ++i) {
        const DeveloperJunkLocation& location = DeveloperJunkCatalog::locations()[i];
        const DeveloperJunkSection& section = sections[i];
        SCOPED_TRACE(location.id);
        EXPECT_EQ(section.id, location.id);
        EXPECT_EQ(section.title, location.title);
        EXPECT_EQ(section.group, location.group);
        EXPECT_EQ(section.level, location.level);
        EXPECT_EQ(section.smartScan, location.smartScan);
        EXPECT_EQ(section.unreadableCount, 0);
        ASSERT_TRUE(section.location);
        auto expected = present.find(location.id);
        // A link in the folder's place leaves `exists` false, as for an absent row; `isLink` is
        // what tells the two apart.
        if (location.id == "cargo-cache") {
            EXPECT_TRUE(section.isLink) << "reported, never measured";
            EXPECT_FALSE(section.exists);
            EXPECT_TRUE(section.items.empty());
            continue;
        }
        if (expected == present.end()) {
            // An absent row still names the place that was looked at.
            EXPECT_FALSE(section.exists) << *section.location;
            EXPECT_TRUE(section.items.empty());
            continue;
        }
        const fs::path path = home() / expected->second.path;
        EXPECT_EQ(*section.location, path.string());
        // This holds for .gradle/caches too: a plain file where the folder belongs counts as
        // existing but yields no items.
        EXPECT_TRUE(section.exists);
        EXPECT_FALSE(section.isLink);
        // The shared 500,000 bytes go to one child only: v3 gets 560,000 and v10 70,000, or v3
        // 60,000 and v10 570,000. Either may be the larger, so the names are sorted before
        // comparing; as text, "v10" comes before "v3".
        if (location.id == "pnpm-store") {
            // The shared file counts for whichever the listing gives first.
            std::vector<std::string> sorted = names(section);
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<std::string>{"v10", "v3"}));
        } else {
            EXPECT_EQ(names(section), expected->second.items);
        }
        for (const DeveloperJunkItem& item : section.items) {
            SCOPED_TRACE(item.url);
            // For the contents scope the items lie directly in the row's folder. Otherwise the
            // item is the row's path itself, so its parent is the parent of that path.
            EXPECT_EQ(fs::path(item.url).parent_path(), location.scope == DeveloperJunkLocation::Scope::contents
                                                            ? path
                                                            : path.parent_path());
            EXPECT_EQ(item.level, location.level);
            EXPECT_EQ(item.reason, location.reason);
            EXPECT_EQ(item.command, location.command);
            EXPECT_TRUE(item.modified);
            const bool isDefault = defaults.contains(std::string(item.name()));
            EXPECT_EQ(item.reportOnly, isDefault || location.scope == DeveloperJunkLocation::Scope::reportOnly);
            EXPECT_EQ(item.note, isDefault ? std::optional<std::string>("Your default version") : std::nullopt);
            // du on a single child counts the shared file in full, even where the section gave it
            // to the other child, so these sizes can't be compared one by one.
            if (location.id != "pnpm-store") {
                EXPECT_EQ(item.size, *test::duBytes(item.url));
            }
        }
        if (location.id == "pnpm-store") {
            // One du run over the whole store counts the shared file once. The section adds up its
            // items only, so the store folder's own blocks are taken off.
            EXPECT_EQ(section.totalSize(), *test::duBytes(path) - ownBlocks(path))
                << "a file linked into two items counts once";
        }
    }
}

TEST(DeveloperJunkEvaluator, FindsTheRowsWhereTheXdgVariablesMovedThem) {
    const fs::path moved = home() / "xdg/cache";
    writeSized(moved / "pip/wheels/w.whl", 50'000);
    writeSized(moved / ".bun/install/cache/pkg/index.js", 20'000);
    writeSized(home() / ".bun/install/cache/old/index.js", 10'000); // bun's own place, passed over while set
    // Only XDG_CACHE_HOME gets an answer; the other variables read as unset.
    const UserFolders folders = UserFolders::forHome(home().string(), [&](const std::string& name) {
        return name == "XDG_CACHE_HOME" ? std::optional<std::string>(moved.string()) : std::nullopt;
    });
    // The braces matter: with parentheses around folders this line would declare a function
    // instead of an object.
    const DeveloperJunkEvaluator moving(PlatformLocations{folders});
    const DeveloperJunkSection pip = moving.evaluate(row("pip-cache"));
    EXPECT_EQ(*pip.location, (moved / "pip").string());
    EXPECT_EQ(names(pip), std::vector<std::string>{"wheels"});
    const DeveloperJunkSection bun = moving.evaluate(row("bun-cache"));
    EXPECT_EQ(*bun.location, (moved / ".bun/install/cache").string());
    // Just "pkg" from the moved place is listed; "old" in the home must not be merged in.
    EXPECT_EQ(names(bun), std::vector<std::string>{"pkg"});
}

TEST(DeveloperJunkEvaluator, ACancelledMeasurementGivesAnExistingSectionWithoutItems) {
    const fs::path pip = test::currentTestHome().cacheHome() / "pip/http";
    fs::create_directories(pip);
    for (int i = 0; i < 3000; ++i) {
        writeSized(pip / std::to_string(i), 10);
    }
    fs::create_directories(home() / "go/pkg/mod");
    test::writeFile(home() / "go/pkg/mod/x", std::string(3000, 'x'));
    MeasurementPool pool(2);
    // The cast gives both elements one type, since a bare nullptr beside a MeasurementPool* would
    // leave the list's type undeduced. Cancelling has to give the same result with and without a
    // pool.
    for (MeasurementPool* on : {static_cast<MeasurementPool*>(nullptr), &pool}) {
        const DeveloperJunkEvaluator measuring = evaluator(on);
        const auto cancelled = [] { return true; };
        const DeveloperJunkSection contents = measuring.evaluate(row("pip-cache"), cancelled);
        EXPECT_TRUE(contents.exists);
        EXPECT_TRUE(contents.items.empty());
        // A report-only path still gives its one item, of size 0 once stopped.
        fs::create_directories(home() / "go/pkg/mod/many");
        for (int i = 0; i < 2100; ++i) {
            test::writeFile(home() / "go/pkg/mod/many" / std::to_string(i), "x");
        }
        // The contents row above loses its items, but here the item is the row's path itself, so
        // it stays. Its size is 0 although the folder holds a 3,000-byte file and 2,100 small
        // ones.
        const DeveloperJunkSection reported = measuring.evaluate(row("go-mod-cache"), cancelled);
        ASSERT_EQ(reported.items.size(), 1u);
        EXPECT_EQ(reported.items[0].size, 0);
        EXPECT_TRUE(reported.items[0].reportOnly);
    }
}

TEST(DeveloperJunkEvaluator, AnUnreadableSubfolderIsCountedAndTheItemKeepsWhatCouldBeRead) {
    // Handing files to another user takes root, but root ignores mode bits and could read a folder
    // of mode 0000. So the test starts as root and measures as someone else.
    if (!test::isRoot()) {
        GTEST_SKIP() << "needs root to hand the fixture to another user";
    }
    const test::UnprivilegedUser nobody = test::unprivilegedUser();
    const fs::path pip = test::currentTestHome().cacheHome() / "pip";
    writeSized(pip / "http/readable", 40'000);
    writeSized(pip / "http/locked/secret", 900'000);
    // The iterator visits what lies under the root but not the root itself, which is handed over
    // separately below. lchown changes a link rather than its target.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(test::currentTestHome().root())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0);
    }
    ASSERT_EQ(::chown(test::currentTestHome().root().c_str(), nobody.uid, nobody.gid), 0);
    ::chmod((pip / "http/locked").c_str(), 0000);
    // The outcome comes back as a number: 1 for a wrong count of items or unreadable folders, 2
    // for a wrong size, 0 when both are right.
    const std::optional<int> status = test::runAsUnprivileged([&] {
        const DeveloperJunkSection section = evaluator().evaluate(row("pip-cache"));
        if (section.unreadableCount != 1 || section.items.size() != 1) {
            return 1;
        }
        // du runs as the same user here, so it can't see the 900,000 secret bytes either, and the
        // two sizes stay comparable.
        const std::optional<int64_t> du = test::duBytes(pip / "http");
        // The conditional binds more loosely than &&, so all three conditions together choose
        // between 0 and 2. The lower bound shows that the readable file was counted, not just
        // folders.
        return du && section.items[0].size == *du && *du > 40'000 ? 0 : 2;
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

TEST(DeveloperJunkEvaluator, BuildsTheSimulatorSectionsFromARecordedListing) {
    // A recorded listing lets the test run where simctl isn't installed.
    const SimulatorInventory inventory =
        SimulatorInventory::parse(test::readFile(test::besideExecutable(DUSTMERE_TEST_DATA) / "simctl-list.json"));
    const fs::path devices = home() / "Library/Developer/CoreSimulator/Devices";
    writeSized(devices / "B7E2C1D0-3F4A-4B5C-9D8E-7F6A5B4C3D2E/data/container", 700'000);
    writeSized(devices / "A1B2C3D4-0000-4000-8000-00000000000A/data/container", 100'000);
    writeSized(devices / "6C1E8A52-7E1B-4F0E-9D52-0B3C0E1F2A11/data/container", 100'000); // available: kept

    const std::vector<DeveloperJunkSection> sections = evaluator().simulatorSections(inventory);
    ASSERT_EQ(sections.size(), 2u);
    const DeveloperJunkSection& unavailable = sections[0];
    EXPECT_EQ(unavailable.id, "unavailable-simulators");
    EXPECT_EQ(unavailable.title, "Unavailable Simulators");
    EXPECT_EQ(unavailable.symbol, "iphone.slash");
    EXPECT_EQ(unavailable.group, DeveloperJunkLocation::Group::simulators);
    EXPECT_EQ(unavailable.location, devices.string());
    EXPECT_TRUE(unavailable.exists);
    EXPECT_FALSE(unavailable.smartScan);
    // A name joins the device with its runtime, and the larger folder comes first.
    EXPECT_EQ(names(unavailable),
              (std::vector<std::string>{"iPhone 14 (iOS 16.4)", "Apple Watch Series 9 (45mm) (watchOS 10.0)"}));
    for (const DeveloperJunkItem& item : unavailable.items) {
        EXPECT_EQ(item.size, *test::duBytes(item.url)) << item.url;
        EXPECT_FALSE(item.reportOnly);
        EXPECT_EQ(item.level, SafetyLevel::review);
        EXPECT_EQ(item.command, "xcrun simctl delete unavailable");
        EXPECT_EQ(item.reason,
                  "Its runtime is gone, so it can't boot any more. `xcrun simctl delete unavailable` does the same.");
    }
    // Sweepable size leaves out items that are only reported; there are none here, so it equals
    // the total.
    EXPECT_EQ(unavailable.sweepableSize(), unavailable.totalSize());

    const DeveloperJunkSection& runtimes = sections[1];
    EXPECT_EQ(runtimes.id, "unused-runtimes");
    EXPECT_EQ(runtimes.title, "Unused Simulator Runtimes");
    EXPECT_EQ(runtimes.symbol, "cpu");
    EXPECT_EQ(runtimes.location, std::nullopt);
    // The paths decide: "watchOS 10.0" sorts before "xrOS_21N301", while sorting by name would put
    // visionOS first.
    EXPECT_EQ(names(runtimes), (std::vector<std::string>{"watchOS 10.0", "visionOS 1.0"})) << "equal sizes by path";
    EXPECT_EQ(runtimes.sweepableSize(), 0) << "runtimes are only reported";
    EXPECT_EQ(runtimes.items[0].url, "/Library/Developer/CoreSimulator/Volumes/watchOS 10.0") << "no bundle path";
    EXPECT_EQ(runtimes.items[1].url,
              "/Library/Developer/CoreSimulator/Volumes/xrOS_21N301/Library/Developer/CoreSimulator/Profiles/Runtimes/"
              "xrOS 1.0.simruntime");
    EXPECT_EQ(runtimes.items[0].command, "xcrun simctl runtime delete com.apple.CoreSimulator.SimRuntime.watchOS-10-0");
    EXPECT_EQ(runtimes.items[0].reason, "No simulator uses this runtime. Remove it in Xcode ▸ Settings ▸ Platforms.");
}

TEST(DeveloperJunkEvaluator, SimulatorSectionsTakeSizesFromTheirMaps) {
    SimulatorInventory inventory;
    // D1 and D2 share a name and a runtime, so only their paths can order them. That runtime isn't
    // among the two listed below, so both of those count as unused.
    inventory.devices = {{"D1", "Same", "rt.iOS-1-0", false, "Shutdown", {}},
                         {"D2", "Same", "rt.iOS-1-0", false, "Shutdown", {}},
                         {"D3", "Negative", "rt.iOS-1-0", false, "Shutdown", {}}};
    inventory.runtimes = {{"rt.with space", "Odd", "", true, {}}, {"rt.it's", "Quote", "", true, {}}};
    // The sizes come from this map, and no device folder is made on disk. D3's -7 is raised to 0,
    // so it can't lower a total, and it sorts last.
    const DeveloperJunkSection devices =
        evaluator().unavailableSimulatorsSection(inventory, {{"D1", 500}, {"D2", 500}, {"D3", -7}});
    std::vector<std::string> urls;
    for (const DeveloperJunkItem& item : devices.items) {
        // A device's folder is named after its id, so the last path component tells the devices
        // apart.
        urls.push_back(fs::path(item.url).filename());
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"D1", "D2", "D3"})) << "equal sizes by path";
    EXPECT_EQ(devices.items[2].size, 0);

    // "rt.it's" is listed second but comes first with its 9 bytes, because the other runtime has
    // no entry and counts as 0. Both ids need quoting in the command, one for its quote and one
    // for its space.
    const DeveloperJunkSection runtimes = DeveloperJunkEvaluator::unusedRuntimesSection(inventory, {{"rt.it's", 9}});
    ASSERT_EQ(runtimes.items.size(), 2u);
    EXPECT_EQ(runtimes.items[0].command, "xcrun simctl runtime delete 'rt.it'\\''s'");
    EXPECT_EQ(runtimes.items[0].size, 9);
    EXPECT_EQ(runtimes.items[1].command, "xcrun simctl runtime delete 'rt.with space'");
    EXPECT_EQ(runtimes.items[1].size, 0) << "missing from the map";

    // With no devices at all the section still says that it exists, so callers have to look at the
    // items to know whether there is something to remove.
    const DeveloperJunkSection none = evaluator().unavailableSimulatorsSection(SimulatorInventory(), {});
    EXPECT_TRUE(none.exists);
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(DeveloperJunkEvaluator::unusedRuntimesSection(SimulatorInventory(), {}).items.empty());
}
