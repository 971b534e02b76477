/*
 * Sorts paths into space categories by folding their names from the root down, each name either
 * keeping the category so far or replacing it. Developer and apps are final, media gives way only
 * to those two, and system gives way to all three. What is still undecided or system at the end is
 * settled by the file's kind. The entry points differ in their input and in whether a kind is
 * known, but share adjustedSpaceCategory, which needs the index counted from the first real name.
 */
#include "safety/SpaceCategory.h"

#include "base/NameTable.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "scan/FileNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dustmere {
namespace {

struct CategoryNames {
    // What a whole name says, one look-up for all the lists.
    enum Role : uint8_t { developerName = 1, mediaName = 2, systemName = 4, libraryName = 8, applicationsName = 16 };
    NameTable<uint8_t> roles;
    // A suffix with a second "." would never match, because isAnyOf is given the part from the
    // last "." on.
    std::array<std::string_view, 5> developerSuffixes{".xcodeproj", ".xcworkspace", ".xcarchive", ".playground",
                                                      ".xcframework"};
    std::array<std::string_view, 7> mediaSuffixes{".photoslibrary", ".musiclibrary", ".tvlibrary", ".fcpbundle",
                                                  ".logicx",        ".imovielibrary", ".photobooth"};

    // Names go in lower-cased, as the look-up uses the lower-cased name. Each role is a bit added
    // with |=, so a name put in two lists would keep both.
    CategoryNames() {
        for (std::string_view name :
             {"node_modules", "deriveddata", ".build", ".git", "pods", ".gradle", ".cargo", ".rustup", ".npm",
              ".next", ".nuxt", ".pnpm", ".pnpm-store", ".yarn", "coresimulator", "xcode", "developer", ".venv",
              "venv", "__pycache__", ".swiftpm", "carthage", "homebrew", "org.swift.swiftpm", "cocoapods", "yarn",
              "pip", "go-build", ".m2", ".docker", "com.docker.docker", ".android", ".dartserver", ".pub-cache",
              ".terraform", ".tox", ".mypy_cache", ".pytest_cache", ".turbo", ".parcel-cache"}) {
            roles[name] |= developerName;
        }
        for (std::string_view name : {"pictures", "movies", "music", "photos"}) {
            roles[name] |= mediaName;
        }
        for (std::string_view name : {"system", "private", "usr", "bin", "sbin", "opt", "cores", "var", "etc"}) {
            roles[name] |= systemName;
        }
        roles["library"] |= libraryName;
        roles["applications"] |= applicationsName;
    }
};

const CategoryNames& categoryNames() {
    static const CategoryNames instance;
    return instance;
}

// Every suffix begins with its only ".": a name ends with one exactly when
// the part from its last "." is that suffix.
template <size_t N>
bool isAnyOf(std::string_view tail, const std::array<std::string_view, N>& suffixes) {
    // An empty tail means a name without a dot. For App.xcodeproj the tail is ".xcodeproj", which
    // makes it developer.
    return !tail.empty() && std::find(suffixes.begin(), suffixes.end(), tail) != suffixes.end();
}

// Called with no category or with system. An image under system stays system and without a
// category becomes media, but an application is apps in both cases. Every branch returns a value,
// which spaceCategoryOfKind relies on when it dereferences the result.
std::optional<SpaceCategory> kindFallback(std::optional<SpaceCategory> folded, FileKind kind) {
    const bool isSystem = folded == SpaceCategory::system;
    switch (kind) {
    case FileKind::application: return SpaceCategory::apps;
    case FileKind::image:
    case FileKind::video:
    case FileKind::audio: return isSystem ? SpaceCategory::system : SpaceCategory::media;
    case FileKind::code: return isSystem ? SpaceCategory::system : SpaceCategory::developer;
    case FileKind::system: return SpaceCategory::system;
    default: return isSystem ? SpaceCategory::system : SpaceCategory::other;
    }
}

} // namespace

std::string_view toString(SpaceCategory category) {
    switch (category) {
    case SpaceCategory::developer: return "developer";
    case SpaceCategory::media: return "media";
    case SpaceCategory::apps: return "apps";
    case SpaceCategory::system: return "system";
    case SpaceCategory::other: return "other";
    }
    return "other";
}

// Goes through toString, so the two cannot drift apart. The match is exact: "media" is found, the
// title "Media" is not.
std::optional<SpaceCategory> spaceCategoryFromString(std::string_view raw) {
    for (SpaceCategory category : allSpaceCategories) {
        if (toString(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

std::string_view title(SpaceCategory category) {
    switch (category) {
    case SpaceCategory::developer: return "Developer";
    case SpaceCategory::media: return "Media";
    case SpaceCategory::apps: return "Apps";
    case SpaceCategory::system: return "System & Library";
    case SpaceCategory::other: return "Other";
    }
    return "Other";
}

std::optional<SpaceCategory> adjustedSpaceCategory(std::optional<SpaceCategory> current, std::string_view name,
                                                   size_t index) {
    // Final for everything below: in /Applications/Xcode.app/Contents/Developer the first name
    // gives apps, and Developer no longer changes it.
    if (current == SpaceCategory::developer || current == SpaceCategory::apps) {
        return current;
    }
    const CategoryNames& t = categoryNames();
    // Every list name has a shape of its own and every suffix a ".": most
    // names are neither, and change nothing.
    const NameShape shape = NameShape::of(name);
    // Names beyond ASCII skip this shortcut and take the full look-up.
    if (shape.ascii && !shape.hasDot && !t.roles.mightContain(name)) {
        return current;
    }
    const LowercasedName lower(name);
    const std::string_view n = lower.view();
    const uint8_t* found = t.roles.find(n);
    const uint8_t roles = found ? *found : 0;
    const size_t dot = n.rfind('.');
    const std::string_view tail = dot == std::string_view::npos ? std::string_view() : n.substr(dot);
    // The order of the tests from here on is the precedence. The developer and apps tests stand
    // before the media return, so a node_modules folder inside Movies still turns to developer.
    if ((roles & CategoryNames::developerName) || isAnyOf(tail, t.developerSuffixes)) {
        return SpaceCategory::developer;
    }
    if (tail == ".app" || (roles & CategoryNames::applicationsName)) {
        return SpaceCategory::apps;
    }
    // Keeps a Library folder inside Movies from turning the category to system.
    if (current == SpaceCategory::media) {
        return current;
    }
    // Only system or no category gets this far, so /Library/Music goes from system to media.
    if ((roles & CategoryNames::mediaName) || isAnyOf(tail, t.mediaSuffixes)) {
        return SpaceCategory::media;
    }
    // Unlike the system names below, Library counts at any depth, which covers the one in a home
    // folder.
    if (roles & CategoryNames::libraryName) {
        return SpaceCategory::system;
    }
    // Only the top level counts: /usr is system, a bin folder inside a home is not.
    if (index == 0 && (roles & CategoryNames::systemName)) {
        return SpaceCategory::system;
    }
    return current;
}

SpaceCategory adjustedSpaceCategory(std::optional<SpaceCategory> current, std::string_view name, size_t index,
                                    FileKind kind) {
    return spaceCategoryOfKind(adjustedSpaceCategory(current, name, index), kind);
}

SpaceCategory spaceCategoryOfKind(std::optional<SpaceCategory> folded, FileKind kind) {
    // A settled category beats the kind: an image inside node_modules stays developer.
    if (folded && folded != SpaceCategory::system) {
        return *folded;
    }
    return *kindFallback(folded, kind);
}

SpaceCategory spaceCategory(std::span<const std::string_view> components, FileKind kind) {
    std::vector<std::string_view> kept;
    kept.reserve(components.size());
    for (std::string_view c : components) {
        // Dropped before counting, as a leading "/" would take index 0 and push usr to 1, where
        // the system names no longer count.
        if (!c.empty() && c != "/") {
            kept.push_back(c);
        }
    }
    // Also keeps kept.back() and size() - 1 below from running on an empty list.
    if (kept.empty()) {
        return SpaceCategory::other;
    }
    std::optional<SpaceCategory> current;
    // Stops before the last name, which is folded together with the kind. For
    // /Users/a/Pictures/b.png, Users and a decide nothing, Pictures gives media, and b.png keeps
    // it.
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        current = adjustedSpaceCategory(current, kept[i], i);
    }
    return adjustedSpaceCategory(current, kept.back(), kept.size() - 1, kind);
}

SpaceCategory spaceCategory(const FileNode& node) {
    // Held in a local because the components are views into it.
    const std::string path = node.url();
    const std::vector<std::string_view> components = pathComponents(path);
    return spaceCategory(components, node.kind());
}

// With no kind to fall back on, the result stays empty when no name decides, and system is not
// refined any further.
std::optional<SpaceCategory> spaceCategoryOfPath(std::string_view path) {
    const std::string normal = normalizePath(path);
    std::optional<SpaceCategory> current;
    size_t index = 0;
    for (std::string_view component : pathComponents(normal)) {
        current = adjustedSpaceCategory(current, component, index++);
    }
    return current;
}

} // namespace dustmere
