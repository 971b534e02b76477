/*
 * Supplies the fixed table of folders that developer tools fill, and the words and headings for
 * the enum values its rows carry. A caller walks the whole table or looks up one row by id, then
 * asks that row for its path on this machine. The table is shared, read-only data built on first
 * use, so callers hold references or pointers into it rather than copies. Two ties are easy to
 * break: the name arrays match the enums by position alone, and other code recognises some rows by
 * their id.
 */
#include "devjunk/DeveloperJunkCatalog.h"

#include "base/Paths.h"
#include "base/RawValues.h"

namespace dustmere {
namespace {

// Indexed by the numeric value of Scope, so the order has to be that of the enum: contents is 0
// and reportOnly is 1. Swapping the entries would still compile, but text written out before the
// swap would then stand for the other scope.
constexpr std::array<std::string_view, 2> scopeNames{"contents", "reportOnly"};
// Follows the order of the Group enum in the same way: toolchains has the value 5, and the entry
// at index 5 is "toolchains". A list that is too short also compiles, because std::array fills the
// remaining places with empty views. A new group therefore needs a larger size and a new entry
// here, in groupTitles and in allGroups, all at the same position.
constexpr std::array<std::string_view, 8> groupNames{"xcode",     "simulators", "packageCaches", "projects",
                                                     "worktrees", "toolchains", "ai",            "containers"};
// Parallel to groupNames: index 3 is "projects" there and "Project Builds & Dependencies" here.
// Because the arrays are separate, a heading can be reworded without changing the raw names that
// are converted to and from Group.
constexpr std::array<std::string_view, 8> groupTitles{"Xcode",     "Simulators",         "Package Manager Caches",
                                                      "Project Builds & Dependencies", "Worktrees",
                                                      "Toolchains & SDKs", "AI Models & Caches", "Containers & VMs"};

} // namespace

// The value is used as an index without a range check, so it has to be a declared Scope; a stray
// number cast to the enum would read outside the array. The returned view refers to a string
// literal and stays valid for the whole run.
std::string_view toString(DeveloperJunkLocation::Scope scope) { return scopeNames[static_cast<size_t>(scope)]; }

// Works from the same array as toString, so a renamed entry changes both directions together. The
// result is optional because contents has the value 0 and could not double as a sign for text that
// names no scope.
std::optional<DeveloperJunkLocation::Scope> developerJunkScopeFromString(std::string_view raw) {
    return caseNamed<DeveloperJunkLocation::Scope>(scopeNames, raw);
}

// Gives the raw name, not the heading: Group::packageCaches becomes "packageCaches" here and
// "Package Manager Caches" in title(). The raw name is the one to keep or pass on, since
// developerJunkGroupFromString works from this same array.
std::string_view toString(DeveloperJunkLocation::Group group) { return groupNames[static_cast<size_t>(group)]; }

// Expects a raw name: "ai" is in the array it works from, the heading "AI Models & Caches" is not.
// Callers have to check the optional before using the group.
std::optional<DeveloperJunkLocation::Group> developerJunkGroupFromString(std::string_view raw) {
    return caseNamed<DeveloperJunkLocation::Group>(groupNames, raw);
}

// Needs a declared Group, as the index is not checked. The text is for display only; nothing here
// turns a heading back into a group.
std::string_view title(DeveloperJunkLocation::Group group) { return groupTitles[static_cast<size_t>(group)]; }

// The platform's table takes precedence over relativePath. Editing relativePath for an id which
// that table also lists therefore changes url() but not the path returned here, and the path
// returned here is the one the evaluator measures.
std::string DeveloperJunkLocation::location(const PlatformLocations& locations) const {
    // This asks the class, not the given instance, so it only settles whether the id is listed at
    // all. The instance then supplies the actual path.
    if (PlatformLocations::row(id)) {
        return locations.path(id);
    }
    // An id the platform table doesn't list falls back to the place under this instance's home
    // folder, so a new catalog row works without an entry in that table.
    return url(locations.home());
}

// Takes the home folder as an argument and never consults the platform table, so the result can
// differ from location(). For the home "/Users/me", the row "npm-cache" gives
// "/Users/me/.npm/_cacache".
std::string DeveloperJunkLocation::url(std::string_view home) const {
    // The home is normalised before the join and the whole path once more after it, so that the
    // result has the normal form whatever shape the two parts came in.
    return normalizePath(appendingPathComponent(normalizePath(home), relativePath));
}

// Rows are filled by position, so they must follow the field order of the struct; two swapped
// strings, such as title and reason, would still compile. Ids have to be unique because
// location(id) stops at the first match, while titles may repeat, as for the two fnm folders. A
// report-only row carries a command and a contents row carries std::nullopt. The rows marked for
// Smart Scan have the level safe or regenerates, not review. No relative path lies inside another,
// so the same files are not counted under two rows. The "android-avd" id must equal
// androidEmulatorsID, or its children lose their special handling.
const std::vector<DeveloperJunkLocation>& DeveloperJunkCatalog::locations() {
    using L = SafetyLevel;
    using S = DeveloperJunkLocation::Scope;
    using G = DeveloperJunkLocation::Group;
    // id, title, path under the home, level, reason, symbol, scope, group,
    // Smart Scan, command.
    static const std::vector<DeveloperJunkLocation> table{
        {"xcode-derived-data", "Xcode DerivedData", "Library/Developer/Xcode/DerivedData", L::regenerates, "Build products and indexes; Xcode rebuilds them on the next build.", "hammer", S::contents, G::xcode, true, std::nullopt},
        {"xcode-archives", "Xcode Archives", "Library/Developer/Xcode/Archives", L::review, "Needed to symbolicate crash reports of builds you shipped. Keep recent releases.", "archivebox", S::contents, G::xcode, false, std::nullopt},
        {"ios-device-support", "iOS Device Support", "Library/Developer/Xcode/iOS DeviceSupport", L::regenerates, "Debug symbols per iOS version; copied again when that device next connects.", "iphone", S::contents, G::xcode, false, std::nullopt},
        {"watchos-device-support", "watchOS Device Support", "Library/Developer/Xcode/watchOS DeviceSupport", L::regenerates, "Debug symbols per watchOS version; copied again when the watch next connects.", "applewatch", S::contents, G::xcode, false, std::nullopt},
        {"xcode-previews", "SwiftUI Previews", "Library/Developer/Xcode/UserData/Previews", L::regenerates, "Preview simulators and builds; Xcode recreates them when you open a preview.", "eye", S::contents, G::xcode, true, std::nullopt},
        {"simulator-caches", "Simulator Caches", "Library/Developer/CoreSimulator/Caches", L::safe, "dyld and runtime caches; CoreSimulator recreates them.", "iphone.gen3", S::contents, G::simulators, true, std::nullopt},
        {"homebrew-cache", "Homebrew Cache", "Library/Caches/Homebrew", L::safe, "Downloaded bottles and source tarballs; the same thing `brew cleanup` removes.", "mug", S::contents, G::packageCaches, true, std::nullopt},
        {"spm-cache", "Swift Package Manager", "Library/Caches/org.swift.swiftpm", L::regenerates, "Cloned package repositories; fetched again on the next resolve.", "swift", S::contents, G::packageCaches, true, std::nullopt},
        {"cocoapods-cache", "CocoaPods", "Library/Caches/CocoaPods", L::regenerates, "Downloaded pod sources; fetched again on the next `pod install`.", "shippingbox", S::contents, G::packageCaches, true, std::nullopt},
        {"npm-cache", "npm", ".npm/_cacache", L::regenerates, "npm's download cache; packages are downloaded again when needed.", "shippingbox.fill", S::contents, G::packageCaches, true, std::nullopt},
        {"yarn-cache", "Yarn", "Library/Caches/Yarn", L::regenerates, "Yarn's download cache; packages are downloaded again when needed.", "shippingbox.fill", S::contents, G::packageCaches, true, std::nullopt},
        {"pnpm-store", "pnpm Store", "Library/pnpm/store", L::review, "Projects hard-link into this store; run `pnpm store prune` instead if unsure.", "shippingbox.fill", S::contents, G::packageCaches, false, std::nullopt},
        {"pip-cache", "pip", "Library/Caches/pip", L::safe, "Downloaded wheels; pip downloads them again when needed.", "shippingbox", S::contents, G::packageCaches, true, std::nullopt},
        {"gradle-cache", "Gradle", ".gradle/caches", L::regenerates, "Dependency and build caches; the next build downloads what it needs.", "shippingbox", S::contents, G::packageCaches, true, std::nullopt},
        {"cargo-cache", "Cargo Registry", ".cargo/registry/cache", L::regenerates, "Downloaded crate archives; Cargo fetches them again when needed.", "shippingbox", S::contents, G::packageCaches, true, std::nullopt},
        {"go-build-cache", "Go Build Cache", "Library/Caches/go-build", L::regenerates, "Compiled package cache; `go build` refills it.", "shippingbox", S::contents, G::packageCaches, true, std::nullopt},
        {"docker-raw", "Docker Disk Image", "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", L::review, "Docker's virtual disk. Free space inside it with `docker system prune`; never trash it.", "cube.box", S::reportOnly, G::containers, false, "docker system prune"},
        {"xcode-caches", "Xcode Caches", "Library/Caches/com.apple.dt.Xcode", L::regenerates, "Xcode's own caches; it rebuilds them as you work.", "hammer.circle", S::contents, G::xcode, false, std::nullopt},
        {"macos-device-support", "macOS Device Support", "Library/Developer/Xcode/macOS DeviceSupport", L::regenerates, "Debug symbols per macOS version; copied again when that Mac next connects.", "laptopcomputer", S::contents, G::xcode, false, std::nullopt},
        {"tvos-device-support", "tvOS Device Support", "Library/Developer/Xcode/tvOS DeviceSupport", L::regenerates, "Debug symbols per tvOS version; copied again when the Apple TV next connects.", "appletv", S::contents, G::xcode, false, std::nullopt},
        {"visionos-device-support", "visionOS Device Support", "Library/Developer/Xcode/visionOS DeviceSupport", L::regenerates, "Debug symbols per visionOS version; copied again when the headset next connects.", "visionpro", S::contents, G::xcode, false, std::nullopt},
        {"ios-device-logs", "Device Logs", "Library/Developer/Xcode/iOS Device Logs", L::review, "Crash and console logs copied from your devices.", "doc.text", S::contents, G::xcode, false, std::nullopt},
        {"bun-cache", "Bun", ".bun/install/cache", L::regenerates, "Bun's package cache; packages are downloaded again when needed.", "shippingbox.fill", S::contents, G::packageCaches, false, std::nullopt},
        {"npx-cache", "npx", ".npm/_npx", L::regenerates, "Packages run with `npx`; downloaded again the next time you run one.", "shippingbox.fill", S::contents, G::packageCaches, false, std::nullopt},
        {"uv-cache", "uv", ".cache/uv", L::regenerates, "uv's package cache; packages are downloaded again when needed.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"poetry-cache", "Poetry", "Library/Caches/pypoetry", L::regenerates, "Downloads and Poetry's virtual environments; `poetry install` recreates them.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"maven-repository", "Maven", ".m2/repository", L::regenerates, "Downloaded Maven artifacts; the next build downloads what it needs.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"gradle-wrapper", "Gradle Distributions", ".gradle/wrapper/dists", L::regenerates, "Gradle versions downloaded by project wrappers; the next build downloads the one it needs.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"cargo-git", "Cargo Git Checkouts", ".cargo/git", L::regenerates, "Git dependencies Cargo cloned; fetched again when needed.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"deno-cache", "Deno", "Library/Caches/deno", L::regenerates, "Downloaded modules and compiled code; Deno fetches them again when needed.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"carthage-cache", "Carthage", "Library/Caches/org.carthage.CarthageKit", L::regenerates, "Downloaded frameworks and checkouts; fetched again on the next `carthage bootstrap`.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"node-gyp-cache", "node-gyp", "Library/Caches/node-gyp", L::regenerates, "Node.js headers for building native modules; downloaded again when needed.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"electron-cache", "Electron Downloads", "Library/Caches/electron", L::regenerates, "Electron builds downloaded by projects; downloaded again on the next install.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"electron-builder-cache", "electron-builder", "Library/Caches/electron-builder", L::regenerates, "Tools electron-builder downloads to package apps; downloaded again on the next build.", "shippingbox", S::contents, G::packageCaches, false, std::nullopt},
        {"playwright-browsers", "Playwright Browsers", "Library/Caches/ms-playwright", L::regenerates, "Browsers for Playwright tests; `npx playwright install` downloads them again.", "safari", S::contents, G::packageCaches, false, std::nullopt},
        {"puppeteer-browsers", "Puppeteer Browsers", ".cache/puppeteer", L::regenerates, "Chrome builds for Puppeteer; downloaded again on the next install.", "safari", S::contents, G::packageCaches, false, std::nullopt},
        {"go-mod-cache", "Go Modules", "go/pkg/mod", L::review, "Downloaded Go modules (read-only files). Clear them with `go clean -modcache`.", "shippingbox", S::reportOnly, G::packageCaches, false, "go clean -modcache"},
        {"fnm-node-versions", "Node.js Versions (fnm)", ".local/share/fnm/node-versions", L::review, "Keep the versions your projects use; `fnm install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"fnm-node-versions-library", "Node.js Versions (fnm)", "Library/Application Support/fnm/node-versions", L::review, "Keep the versions your projects use; `fnm install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"nvm-node-versions", "Node.js Versions (nvm)", ".nvm/versions/node", L::review, "Keep the versions your projects use; `nvm install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"pyenv-versions", "Python Versions (pyenv)", ".pyenv/versions", L::review, "Keep the versions your projects use; `pyenv install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"uv-python", "Python Versions (uv)", ".local/share/uv/python", L::review, "Keep the versions your projects use; `uv python install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"rustup-toolchains", "Rust Toolchains", ".rustup/toolchains", L::review, "Keep the toolchains your projects use; `rustup toolchain install` brings one back.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"android-system-images", "Android System Images", "Library/Android/sdk/system-images", L::review, "Emulator system images; Android Studio ▸ SDK Manager downloads them again.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"android-ndk", "Android NDK Versions", "Library/Android/sdk/ndk", L::review, "A project that pins an NDK version downloads it again.", "square.stack.3d.up", S::contents, G::toolchains, false, std::nullopt},
        {"android-avd", "Android Emulators", ".android/avd", L::review, "Emulators and everything installed in them. Create one again in Android Studio ▸ Device Manager.", "candybarphone", S::contents, G::containers, false, std::nullopt},
        {"colima-vm", "Colima", ".colima", L::review, "Colima's virtual machine. Free space inside it with `docker system prune`; never trash it.", "cube.box", S::reportOnly, G::containers, false, "docker system prune"},
        {"orbstack-data", "OrbStack", "Library/Group Containers/HUAM6Z3G73.dev.orbstack/data", L::review, "OrbStack's containers and machines. Free space inside with `docker system prune`; never trash it.", "cube.box", S::reportOnly, G::containers, false, "docker system prune"},
        {"lima-vms", "Lima", ".lima", L::review, "Lima virtual machines. Remove one with `limactl delete`; never trash it.", "cube.box", S::reportOnly, G::containers, false, "limactl list"},
        {"podman-machines", "Podman Machines", ".local/share/containers/podman/machine", L::review, "Podman's virtual machines. Remove one with `podman machine rm`; never trash it.", "cube.box", S::reportOnly, G::containers, false, "podman machine list"},
    };
    // The table is a function-local static, which C++ initialises once even when several threads
    // arrive together. It is const and never resized, so references and row pointers taken from it
    // hold until the program shuts down.
    return table;
}

// The address comes from a macro that the build has to define. The returned view owns nothing, so
// the macro must expand to text that lasts for the whole run, such as a string literal.
std::string_view DeveloperJunkCatalog::dockerPruningGuideURL() { return DUSTMERE_DOCKER_PRUNING_GUIDE_URL; }

// The pointer leads into the shared table: the caller must not delete it, and must test it for
// null before use.
const DeveloperJunkLocation* DeveloperJunkCatalog::location(std::string_view id) {
    // A plain scan from the top is enough for a table this small, and it makes the earlier row win
    // if an id were ever entered twice.
    for (const DeveloperJunkLocation& row : locations()) {
        // The comparison is exact, so "npm-cache" finds its row while "NPM-cache" and "npm" do
        // not. An empty id finds nothing, since each row has a non-empty one.
        if (row.id == id) {
            // Taking the address is sound only because the loop variable is a reference to the
            // table's element; with a copy, the pointer would dangle as soon as the function
            // returned.
            return &row;
        }
    }
    return nullptr;
}

} // namespace dustmere
