#include "devjunk/DeveloperJunkCatalog.h"

#include "base/Paths.h"

namespace dustmere {

std::string_view toString(DeveloperJunkLocation::Scope scope) {
    return scope == DeveloperJunkLocation::Scope::contents ? "contents" : "reportOnly";
}

std::optional<DeveloperJunkLocation::Scope> developerJunkScopeFromString(std::string_view raw) {
    if (raw == "contents") {
        return DeveloperJunkLocation::Scope::contents;
    }
    if (raw == "reportOnly") {
        return DeveloperJunkLocation::Scope::reportOnly;
    }
    return std::nullopt;
}

std::string DeveloperJunkLocation::location(const PlatformLocations& locations) const {
    if (PlatformLocations::row(id)) {
        return locations.path(id);
    }
    return normalizePath(appendingPathComponent(locations.home(), relativePath));
}

const std::vector<DeveloperJunkLocation>& DeveloperJunkCatalog::locations() {
    using Scope = DeveloperJunkLocation::Scope;
    static const std::vector<DeveloperJunkLocation> table{
        {"xcode-derived-data", "Library/Developer/Xcode/DerivedData", SafetyLevel::regenerates, Scope::contents},
        {"xcode-archives", "Library/Developer/Xcode/Archives", SafetyLevel::review, Scope::contents},
        {"ios-device-support", "Library/Developer/Xcode/iOS DeviceSupport", SafetyLevel::regenerates, Scope::contents},
        {"watchos-device-support", "Library/Developer/Xcode/watchOS DeviceSupport", SafetyLevel::regenerates, Scope::contents},
        {"xcode-previews", "Library/Developer/Xcode/UserData/Previews", SafetyLevel::regenerates, Scope::contents},
        {"simulator-caches", "Library/Developer/CoreSimulator/Caches", SafetyLevel::safe, Scope::contents},
        {"homebrew-cache", "Library/Caches/Homebrew", SafetyLevel::safe, Scope::contents},
        {"spm-cache", "Library/Caches/org.swift.swiftpm", SafetyLevel::regenerates, Scope::contents},
        {"cocoapods-cache", "Library/Caches/CocoaPods", SafetyLevel::regenerates, Scope::contents},
        {"npm-cache", ".npm/_cacache", SafetyLevel::regenerates, Scope::contents},
        {"yarn-cache", "Library/Caches/Yarn", SafetyLevel::regenerates, Scope::contents},
        {"pnpm-store", "Library/pnpm/store", SafetyLevel::review, Scope::contents},
        {"pip-cache", "Library/Caches/pip", SafetyLevel::safe, Scope::contents},
        {"gradle-cache", ".gradle/caches", SafetyLevel::regenerates, Scope::contents},
        {"cargo-cache", ".cargo/registry/cache", SafetyLevel::regenerates, Scope::contents},
        {"go-build-cache", "Library/Caches/go-build", SafetyLevel::regenerates, Scope::contents},
        {"docker-raw", "Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", SafetyLevel::review, Scope::reportOnly},
        {"xcode-caches", "Library/Caches/com.apple.dt.Xcode", SafetyLevel::regenerates, Scope::contents},
        {"macos-device-support", "Library/Developer/Xcode/macOS DeviceSupport", SafetyLevel::regenerates, Scope::contents},
        {"tvos-device-support", "Library/Developer/Xcode/tvOS DeviceSupport", SafetyLevel::regenerates, Scope::contents},
        {"visionos-device-support", "Library/Developer/Xcode/visionOS DeviceSupport", SafetyLevel::regenerates, Scope::contents},
        {"ios-device-logs", "Library/Developer/Xcode/iOS Device Logs", SafetyLevel::review, Scope::contents},
        {"bun-cache", ".bun/install/cache", SafetyLevel::regenerates, Scope::contents},
        {"npx-cache", ".npm/_npx", SafetyLevel::regenerates, Scope::contents},
        {"uv-cache", ".cache/uv", SafetyLevel::regenerates, Scope::contents},
        {"poetry-cache", "Library/Caches/pypoetry", SafetyLevel::regenerates, Scope::contents},
        {"maven-repository", ".m2/repository", SafetyLevel::regenerates, Scope::contents},
        {"gradle-wrapper", ".gradle/wrapper/dists", SafetyLevel::regenerates, Scope::contents},
        {"cargo-git", ".cargo/git", SafetyLevel::regenerates, Scope::contents},
        {"deno-cache", "Library/Caches/deno", SafetyLevel::regenerates, Scope::contents},
        {"carthage-cache", "Library/Caches/org.carthage.CarthageKit", SafetyLevel::regenerates, Scope::contents},
        {"node-gyp-cache", "Library/Caches/node-gyp", SafetyLevel::regenerates, Scope::contents},
        {"electron-cache", "Library/Caches/electron", SafetyLevel::regenerates, Scope::contents},
        {"electron-builder-cache", "Library/Caches/electron-builder", SafetyLevel::regenerates, Scope::contents},
        {"playwright-browsers", "Library/Caches/ms-playwright", SafetyLevel::regenerates, Scope::contents},
        {"puppeteer-browsers", ".cache/puppeteer", SafetyLevel::regenerates, Scope::contents},
        {"go-mod-cache", "go/pkg/mod", SafetyLevel::review, Scope::reportOnly},
        {"fnm-node-versions", ".local/share/fnm/node-versions", SafetyLevel::review, Scope::contents},
        {"fnm-node-versions-library", "Library/Application Support/fnm/node-versions", SafetyLevel::review, Scope::contents},
        {"nvm-node-versions", ".nvm/versions/node", SafetyLevel::review, Scope::contents},
        {"pyenv-versions", ".pyenv/versions", SafetyLevel::review, Scope::contents},
        {"uv-python", ".local/share/uv/python", SafetyLevel::review, Scope::contents},
        {"rustup-toolchains", ".rustup/toolchains", SafetyLevel::review, Scope::contents},
        {"android-system-images", "Library/Android/sdk/system-images", SafetyLevel::review, Scope::contents},
        {"android-ndk", "Library/Android/sdk/ndk", SafetyLevel::review, Scope::contents},
        {"android-avd", ".android/avd", SafetyLevel::review, Scope::contents},
        {"colima-vm", ".colima", SafetyLevel::review, Scope::reportOnly},
        {"orbstack-data", "Library/Group Containers/HUAM6Z3G73.dev.orbstack/data", SafetyLevel::review, Scope::reportOnly},
        {"lima-vms", ".lima", SafetyLevel::review, Scope::reportOnly},
        {"podman-machines", ".local/share/containers/podman/machine", SafetyLevel::review, Scope::reportOnly},
    };
    return table;
}

} // namespace dustmere
