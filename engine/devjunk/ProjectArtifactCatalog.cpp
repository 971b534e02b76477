/*
 * Decides whether a folder is a build artifact from its own name and a marker file beside it, such
 * as Cargo.toml next to "target". One static table holds the rules, and the lookups go through it
 * in order. A match is made either against a set of sibling names or by probing for markers
 * through a given check. Both ways turn down a name that no rule claims before they look at a
 * marker.
 */
#include "devjunk/ProjectArtifactCatalog.h"

#include "base/Paths.h"
#include "sys/FileStat.h"

#include <algorithm>

namespace dustmere {

// The comparison is exact, case included: "pods" does not match "Pods".
bool ProjectArtifactRule::claims(std::string_view folderName) const {
    return std::find(folderNames.begin(), folderNames.end(), folderName) != folderNames.end();
}

// Order matters where two rules claim the same name: a "build" folder beside both build.gradle and
// pubspec.yaml matches "gradle-build", which stands before "dart-build". The table is static, so
// the rule pointers handed out by the lookups stay valid after they return.
const std::vector<ProjectArtifactRule>& ProjectArtifactCatalog::rules() {
    using L = SafetyLevel;
    static const std::vector<ProjectArtifactRule> table{
        {"node-modules", "node_modules", {"node_modules"}, {"package.json"}, L::regenerates,
         "Reinstalled by `npm install` / `pnpm install` from the lockfile.", "shippingbox.circle"},
        {"rust-target", "Rust Build Folders", {"target"}, {"Cargo.toml"}, L::regenerates,
         "Compiled output in `target`; the next `cargo build` recreates it.", "gearshape.2"},
        {"swiftpm-build", "Swift Package Builds", {".build"}, {"Package.swift"}, L::regenerates,
         "Build products and package checkouts; the next `swift build` recreates them.", "swift"},
        {"web-build-caches", "Web Framework Caches", {".next", ".nuxt", ".svelte-kit", ".turbo", ".parcel-cache", ".angular"},
         {"package.json"}, L::regenerates, "Build output and caches; the next dev server or build recreates them.",
         "bolt.horizontal"},
        {"cocoapods-pods", "CocoaPods Pods", {"Pods"}, {"Podfile"}, L::regenerates,
         "Installed pods; `pod install` restores them from Podfile.lock.", "shippingbox"},
        {"gradle-build", "Gradle Build Folders", {"build", ".gradle"},
         {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts"}, L::regenerates,
         "Gradle build output and project caches; the next build recreates them.", "hammer"},
        {"dart-build", "Flutter & Dart Builds", {".dart_tool", "build"}, {"pubspec.yaml"}, L::regenerates,
         "Build output and tool caches; `flutter pub get` and the next build recreate them.", "hammer"},
        {"python-venv", "Python Virtual Environments", {".venv", "venv"},
         {"pyproject.toml", "requirements.txt", "setup.py", "Pipfile", "uv.lock", "poetry.lock"}, L::review,
         "Recreate with `uv sync` or `pip install -r requirements.txt`. Packages installed by hand are lost.",
         "chevron.left.forwardslash.chevron.right"},
    };
    return table;
}

// Collected once from the table, so the folder names of a newly added rule are included without a
// second list to maintain.
const ProjectArtifactCatalog::NameSet& ProjectArtifactCatalog::allFolderNames() {
    static const NameSet names = [] {
        NameSet all;
        for (const ProjectArtifactRule& rule : rules()) {
            all.insert(rule.folderNames.begin(), rule.folderNames.end());
        }
        return all;
    }();
    return names;
}

// Kept by hand, not derived from the rules: "vendor" and "site-packages" stand here though no rule
// claims them.
const ProjectArtifactCatalog::NameSet& ProjectArtifactCatalog::dependencyFolderNames() {
    static const NameSet names{"node_modules", "Pods", "target", "build", "vendor", "site-packages"};
    return names;
}

// These are lower case, so a folder name has to be lower-cased before it is looked up here.
const ProjectArtifactCatalog::NameSet& ProjectArtifactCatalog::nonProjectFolderNames() {
    static const NameSet names{"library", "applications", "pictures", "music", "movies"};
    return names;
}

const ProjectArtifactRule* ProjectArtifactCatalog::rule(std::string_view id) {
    for (const ProjectArtifactRule& rule : rules()) {
        if (rule.id == id) {
            return &rule;
        }
    }
    return nullptr;
}

// The sibling names are those in the folder that holds the candidate. One marker of a rule is
// enough; "target" without Cargo.toml beside it gives null.
const ProjectArtifactRule* ProjectArtifactCatalog::matchingRule(std::string_view folderName,
                                                                const NameSet& siblingNames) {
    if (!allFolderNames().contains(folderName)) {
        return nullptr;
    }
    for (const ProjectArtifactRule& rule : rules()) {
        if (rule.claims(folderName) && std::any_of(rule.markers.begin(), rule.markers.end(), [&](const std::string& marker) {
                return siblingNames.contains(marker);
            })) {
            return &rule;
        }
    }
    return nullptr;
}

// Makes the same choice as matchingRule, but probes for each marker in the parent folder and stops
// at the first that exists. Whether the folder itself exists is not checked.
const ProjectArtifactRule* ProjectArtifactCatalog::matchingRuleOnDisk(std::string_view folder, const Exists& exists) {
    const std::string_view name = lastPathComponent(folder);
    if (!allFolderNames().contains(name)) {
        return nullptr;
    }
    const std::string project = parentPath(folder);
    for (const ProjectArtifactRule& rule : rules()) {
        if (!rule.claims(name)) {
            continue;
        }
        for (const std::string& marker : rule.markers) {
            if (exists(appendingPathComponent(project, marker))) {
                return &rule;
            }
        }
    }
    return nullptr;
}

// A path whose stat gives no result counts as absent, whatever the cause.
bool ProjectArtifactCatalog::itemExists(const std::string& path) { return FileStat::stat(path).has_value(); }

} // namespace dustmere
