/*
 * Maps the stable id of a cleanable location to the path it has on this system, and reports what
 * lies there. A static table gives each id its places relative to a base folder. candidates()
 * turns those places into absolute paths with the user's folders, path() picks one by what exists
 * on disk, and locate() passes that path to look(), which classifies it. look() also checks that
 * links do not carry the path out of the folder it belongs to. The table is shared by all
 * instances, and the folders are fixed at construction, but disk state is not cached, so two calls
 * can give different answers.
 */
#include "locations/PlatformLocations.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

#include <stdexcept>

namespace dustmere {
namespace {

using B = LocationBase;

// The design names places the way another system lays out a home folder;
// these are the folders the tools really use on Linux. A row with no places
// has no counterpart here.
std::vector<LocationRow> makeTable() {
    // Lookup stops at the first row with a matching id, so a duplicate id would hide the later
    // row. Places are in order of preference: for "fnm-node-versions", ~/.fnm/node-versions wins
    // when it exists, and the data folder is the default otherwise only if neither exists and it
    // stands first. A row with places needs at least one that is not cacheHomeWhenSet, or path()
    // could be left without a candidate.
    return {
        // Quick Clean rules.
        {"user-caches", "Library/Caches", {{B::cacheHome, ""}}},
        {"xcode-derived-data", "Library/Developer/Xcode/DerivedData", {}},
        {"simulator-caches", "Library/Developer/CoreSimulator/Caches", {}},
        // Logs are scattered per tool here, and the journal belongs to root.
        {"user-logs", "Library/Logs", {}},
        // The trashed items themselves; their records lie beside, in "info".
        {"trash", ".Trash", {{B::dataHome, "Trash/files"}}},
        {"ios-backups", "Library/Application Support/MobileSync/Backup", {}},
        {"old-downloads", "Downloads", {{B::downloads, ""}}},

        // Developer junk.
        {"xcode-archives", "Library/Developer/Xcode/Archives", {}},
        {"ios-device-support", "Library/Developer/Xcode/iOS DeviceSupport", {}},
        {"watchos-device-support", "Library/Developer/Xcode/watchOS DeviceSupport", {}},
        {"xcode-previews", "Library/Developer/Xcode/UserData/Previews", {}},
        {"homebrew-cache", "Library/Caches/Homebrew", {{B::cacheHome, "Homebrew"}}},
        {"spm-cache", "Library/Caches/org.swift.swiftpm", {{B::cacheHome, "org.swift.swiftpm"}}},
        {"cocoapods-cache", "Library/Caches/CocoaPods", {}},
        {"npm-cache", ".npm/_cacache", {{B::home, ".npm/_cacache"}}},
        {"yarn-cache", "Library/Caches/Yarn", {{B::cacheHome, "yarn"}}},
        {"pnpm-store", "Library/pnpm/store", {{B::dataHome, "pnpm/store"}}},
        {"pip-cache", "Library/Caches/pip", {{B::cacheHome, "pip"}}},
        {"gradle-cache", ".gradle/caches", {{B::home, ".gradle/caches"}}},
        {"cargo-cache", ".cargo/registry/cache", {{B::home, ".cargo/registry/cache"}}},
        {"go-build-cache", "Library/Caches/go-build", {{B::cacheHome, "go-build"}}},
        {"docker-raw", "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw",
         {{B::home, ".docker/desktop/vms/0/data/Docker.raw"}}},
        {"xcode-caches", "Library/Caches/com.apple.dt.Xcode", {}},
        {"macos-device-support", "Library/Developer/Xcode/macOS DeviceSupport", {}},
        {"tvos-device-support", "Library/Developer/Xcode/tvOS DeviceSupport", {}},
        {"visionos-device-support", "Library/Developer/Xcode/visionOS DeviceSupport", {}},
        {"ios-device-logs", "Library/Developer/Xcode/iOS Device Logs", {}},
        // bun keeps ~/.bun unless $XDG_CACHE_HOME is set, and then uses a
        // hidden folder inside it.
        {"bun-cache", ".bun/install/cache", {{B::cacheHomeWhenSet, ".bun/install/cache"}, {B::home, ".bun/install/cache"}}},
        {"npx-cache", ".npm/_npx", {{B::home, ".npm/_npx"}}},
        {"uv-cache", ".cache/uv", {{B::cacheHome, "uv"}}},
        {"poetry-cache", "Library/Caches/pypoetry", {{B::cacheHome, "pypoetry"}}},
        {"maven-repository", ".m2/repository", {{B::home, ".m2/repository"}}},
        {"gradle-wrapper", ".gradle/wrapper/dists", {{B::home, ".gradle/wrapper/dists"}}},
        {"cargo-git", ".cargo/git", {{B::home, ".cargo/git"}}},
        {"deno-cache", "Library/Caches/deno", {{B::cacheHome, "deno"}}},
        {"carthage-cache", "Library/Caches/org.carthage.CarthageKit", {}},
        {"node-gyp-cache", "Library/Caches/node-gyp", {{B::cacheHome, "node-gyp"}}},
        {"electron-cache", "Library/Caches/electron", {{B::cacheHome, "electron"}}},
        {"electron-builder-cache", "Library/Caches/electron-builder", {{B::cacheHome, "electron-builder"}}},
        {"playwright-browsers", "Library/Caches/ms-playwright", {{B::cacheHome, "ms-playwright"}}},
        // Puppeteer ignores $XDG_CACHE_HOME.
        {"puppeteer-browsers", ".cache/puppeteer", {{B::home, ".cache/puppeteer"}}},
        {"go-mod-cache", "go/pkg/mod", {{B::home, "go/pkg/mod"}}},
        // fnm keeps using ~/.fnm where an older version made it.
        {"fnm-node-versions", ".local/share/fnm/node-versions",
         {{B::home, ".fnm/node-versions"}, {B::dataHome, "fnm/node-versions"}}},
        {"fnm-node-versions-library", "Library/Application Support/fnm/node-versions", {}},
        {"nvm-node-versions", ".nvm/versions/node", {{B::home, ".nvm/versions/node"}}},
        {"pyenv-versions", ".pyenv/versions", {{B::home, ".pyenv/versions"}}},
        {"uv-python", ".local/share/uv/python", {{B::dataHome, "uv/python"}}},
        {"rustup-toolchains", ".rustup/toolchains", {{B::home, ".rustup/toolchains"}}},
        {"android-system-images", "Library/Android/sdk/system-images", {{B::home, "Android/Sdk/system-images"}}},
        {"android-ndk", "Library/Android/sdk/ndk", {{B::home, "Android/Sdk/ndk"}}},
        {"android-avd", ".android/avd", {{B::home, ".android/avd"}}},
        {"colima-vm", ".colima", {{B::home, ".colima"}}},
        {"orbstack-data", "Library/Group Containers/HUAM6Z3G73.dev.orbstack/data", {}},
        {"lima-vms", ".lima", {{B::home, ".lima"}}},
        {"podman-machines", ".local/share/containers/podman/machine", {{B::dataHome, "containers/podman/machine"}}},

        // AI apps: the support folder that holds their five cache folders,
        // and their own caches folder.
        {"ai-app-support-cursor", "Library/Application Support/Cursor", {{B::configHome, "Cursor"}}},
        {"ai-app-support-claude", "Library/Application Support/Claude", {}},
        {"ai-app-support-chatgpt", "Library/Application Support/ChatGPT", {}},
        {"ai-app-support-codex", "Library/Application Support/Codex", {}},
        {"ai-app-support-vscode", "Library/Application Support/Code", {{B::configHome, "Code"}}},
        {"ai-app-support-windsurf", "Library/Application Support/Windsurf", {{B::configHome, "Windsurf"}}},
        {"ai-app-caches-cursor", "Library/Caches/com.todesktop.230313mzl4w4u92", {}},
        {"ai-app-caches-claude", "Library/Caches/com.anthropic.claudefordesktop", {}},
        {"ai-app-caches-chatgpt", "Library/Caches/com.openai.chat", {}},
        {"ai-app-caches-codex", "Library/Caches/com.openai.codex", {}},
        {"ai-app-caches-vscode", "Library/Caches/com.microsoft.vscode", {}},
        {"ai-app-caches-windsurf", "Library/Caches/com.exafunction.windsurf", {}},

        // Local model stores.
        {"ollama-models", ".ollama/models", {{B::home, ".ollama/models"}}},
        // The system service's store: another user's files, listed, never offered.
        {"ollama-service-models", "/usr/share/ollama/.ollama/models",
         {{B::absolute, "/usr/share/ollama/.ollama/models"}}},
        {"lmstudio-models", ".lmstudio/models", {{B::home, ".lmstudio/models"}}},
        {"lmstudio-cache-models", ".cache/lm-studio/models", {{B::cacheHome, "lm-studio/models"}}},
        {"huggingface-hub", ".cache/huggingface/hub", {{B::cacheHome, "huggingface/hub"}}},

        // Folders the Quick Clean finders read. Device backups are the
        // "ios-backups" folder above.
        {"installers-downloads", "Downloads", {{B::downloads, ""}}},
        {"installers-desktop", "Desktop", {{B::desktop, ""}}},
        {"installers-documents", "Documents", {{B::documents, ""}}},
        // Ubuntu's crash reporter; only the user's own files there are theirs to remove.
        {"crash-reports", "Library/Logs/DiagnosticReports", {{B::absolute, "/var/crash"}}},
        {"preferences", "Library/Preferences", {}},
        {"deleted-users", "/Users/Deleted Users", {}},
        {"mail-downloads", "Library/Containers/com.apple.mail/Data/Library/Mail Downloads", {}},
    };
}

} // namespace

PlatformLocations::PlatformLocations(UserFolders folders) : folders_(std::move(folders)) {}

PlatformLocations PlatformLocations::forHome(std::string_view home) {
    return PlatformLocations(UserFolders::forHome(home));
}

// The table is built on the first call and lives until the program ends, which is what lets row()
// hand out pointers into it. Initialising a function-local static is thread-safe, and the table is
// const afterwards.
const std::vector<LocationRow>& PlatformLocations::rows() {
    static const std::vector<LocationRow> table = makeTable();
    return table;
}

// A linear search, with null for an unknown id. The pointer stays valid because the table never
// changes once built.
const LocationRow* PlatformLocations::row(std::string_view id) {
    for (const LocationRow& row : rows()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// The returned views refer to the table's string literals, so they outlive the vector.
std::vector<std::string_view> PlatformLocations::idsWithoutCounterpart() {
    std::vector<std::string_view> ids;
    for (const LocationRow& row : rows()) {
        if (!row.hasCounterpart()) {
            ids.push_back(row.id);
        }
    }
    return ids;
}

// Turns the null of row() into an exception, so candidates() and the methods built on it fail on a
// mistyped id instead of returning an empty path.
const LocationRow& PlatformLocations::rowOrThrow(std::string_view id) const {
    if (const LocationRow* found = row(id)) {
        return *found;
    }
    throw std::out_of_range("no location row \"" + std::string(id) + "\"");
}

// Joins a place to its base folder and normalises the result, so paths can be compared as text.
// With cacheHome at "/home/ann/.cache", the place {cacheHome, "pip"} becomes
// "/home/ann/.cache/pip". Nothing here looks at whether the path exists.
std::string PlatformLocations::resolve(const LocationPlace& place) const {
    auto under = [&](const std::string& folder) {
        return normalizePath(place.path.empty() ? folder : appendingPathComponent(folder, place.path));
    };
    switch (place.base) {
    case LocationBase::home: return under(folders_.home);
    // Both cache bases give the same folder. Whether a cacheHomeWhenSet place applies is decided
    // in candidates() before it calls this.
    case LocationBase::cacheHome:
    case LocationBase::cacheHomeWhenSet: return under(folders_.cacheHome);
    case LocationBase::dataHome: return under(folders_.dataHome);
    case LocationBase::configHome: return under(folders_.configHome);
    case LocationBase::downloads: return under(folders_.downloads);
    case LocationBase::desktop: return under(folders_.desktop);
    case LocationBase::documents: return under(folders_.documents);
    case LocationBase::absolute: return normalizePath(place.path);
    }
    // Reached only by a value that is none of the enumerators. Every enumerator returns inside the
    // switch, so a new one needs its own case or its places would silently land under the home.
    return under(folders_.home);
}

// The result is never empty for a row in the table, and path() relies on that: a row without
// places gets its design path, and a row with places has one that is not conditional.
std::vector<std::string> PlatformLocations::candidates(std::string_view id) const {
    const LocationRow& row = rowOrThrow(id);
    std::vector<std::string> paths;
    for (const LocationPlace& place : row.places) {
        // For "bun-cache" with $XDG_CACHE_HOME accepted as "/home/ann/c", the candidates are
        // "/home/ann/c/.bun/install/cache" and then "/home/ann/.bun/install/cache". With the
        // variable unset or rejected, the second is the only one.
        if (place.base != LocationBase::cacheHomeWhenSet || folders_.cacheHomeIsSet) {
            paths.push_back(resolve(place));
        }
    }
    if (!row.hasCounterpart()) {
        // Most design paths are relative to the home, but "deleted-users" starts with "/" and must
        // not be joined to it.
        paths.push_back(row.designPath.starts_with('/')
                            ? normalizePath(row.designPath)
                            : normalizePath(appendingPathComponent(folders_.home, row.designPath)));
    }
    return paths;
}

std::string PlatformLocations::path(std::string_view id) const {
    const std::vector<std::string> paths = candidates(id);
    for (const std::string& candidate : paths) {
        // lstat looks at the link itself, so a dangling link also counts as existing. It is then
        // chosen here and reported as a link by look(), rather than passed over for a later
        // candidate.
        if (FileStat::lstat(candidate)) {
            return candidate;
        }
    }
    // Nothing exists, so the preferred place is returned as the one to name. Callers must not take
    // a returned path as proof that something is there.
    return paths.front();
}

std::string PlatformLocations::containingFolder(const std::string& path) const {
    // The folder a place may not be led out of by links: the home, or the
    // XDG or user folder it lies in when the user put that outside the home.
    for (const std::string& folder : {folders_.cacheHome, folders_.dataHome, folders_.configHome,
                                      folders_.downloads, folders_.desktop, folders_.documents}) {
        // The second test skips base folders within the home, so "/home/ann/.cache/pip" is bounded
        // by the whole home and not by ".cache". With cacheHome at "/data/cache",
        // "/data/cache/pip" is bounded by "/data/cache". If two outside folders are nested, the
        // one earlier in the list wins.
        if (isSameOrInside(path, folder) && !isSameOrInside(folder, folders_.home)) {
            return folder;
        }
    }
    if (isSameOrInside(path, folders_.home)) {
        return folders_.home;
    }
    return {}; // an absolute place of the system's own
}

Location PlatformLocations::locate(std::string_view id) const { return look(path(id)); }

// The checks run in a fixed order: existence, then the entry itself being a link, then links in
// the folders above it, and the folder or file state last. State folder is therefore given only to
// a real directory that has passed the link checks.
Location PlatformLocations::look(std::string path) const {
    Location location{normalizePath(path), Location::State::missing};
    // lstat is needed here because stat would describe a link's target, and the link test below
    // would then have nothing to see.
    const std::optional<FileStat> status = FileStat::lstat(location.path);
    if (!status) {
        return location;
    }
    if (status->isSymlink) {
        location.state = Location::State::link;
        return location;
    }
    const std::string folder = containingFolder(location.path);
    // Both sides are resolved because the home itself may be reached through a link. If ~/.cache
    // links to "/mnt/big", then "/home/ann/.cache/pip" resolves to "/mnt/big/pip", outside the
    // home, and is reported as a link. If ~/.cache links to another folder in the home, the place
    // is accepted. An empty folder means a system place such as "/var/crash", which has no
    // boundary to check.
    if (!folder.empty() && !isSameOrInside(resolvingSymlinks(location.path), resolvingSymlinks(folder))) {
        location.state = Location::State::link;
        return location;
    }
    location.state = status->isDirectory ? Location::State::folder : Location::State::file;
    return location;
}

std::vector<std::string> PlatformLocations::userCacheFolders() const {
    std::vector<std::string> folders{path("user-caches")};
    const std::string design = normalizePath(appendingPathComponent(folders_.home, "Library/Caches"));
    // The two coincide when $XDG_CACHE_HOME names ~/Library/Caches. Without this test the same
    // folder would be returned twice, and its contents could be counted twice.
    if (design != folders.front()) {
        folders.push_back(design);
    }
    return folders;
}

// The text follows whichever candidate path() picks at that moment, so it can change when a
// preferred folder appears or goes away.
std::string PlatformLocations::displayPath(std::string_view id) const {
    return abbreviatedPath(path(id), folders_.home);
}

} // namespace dustmere
