/*
 * Builds one table of path rules from the catalogs, then rates a path by a chain of tests in
 * level(), where the first test that fits decides. The constructor does the heavy work: it gathers
 * the rules, sorts them longest first and records in namesLookedAt_ the names that level()
 * compares with. For a folder, ratingsOfChildren works out one shared level, which plainly named
 * children take without a run of level(). That shortcut holds only while looksAtName covers what
 * level() looks at, so a new test there needs its names added too.
 */
#include "safety/SafetyRater.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "cleaners/CleanupCatalog.h"
#include "devjunk/AIClutterCatalog.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "safety/CleanupSafety.h"

#include <algorithm>
#include <unordered_set>

namespace dustmere {
namespace {

// Compared with lower-cased components, so an entry with a capital would never match. The views
// point at string literals, which live as long as the program.
struct RaterNames {
    std::unordered_set<std::string_view> personalLibraryFolders{
        "application support", "containers", "group containers", "daemon containers", "autosave information",
        "cookies", "httpstorages", "webkit", "shortcuts", "reminders", "notes", "biome", "suggestions", "sharing",
        "personas", "metadata", "assistant", "keyboard", "spelling", "dictionaries",
    };
    // Compared with the first component alone, and only when another follows: /usr/local fits,
    // /usr does not.
    std::unordered_set<std::string_view> systemTopLevelNames{"library", "private", "opt", "etc", "var",
                                                             "cores",   "usr",     "system", "bin", "sbin"};
};

const RaterNames& raterNames() {
    static const RaterNames instance;
    return instance;
}

std::string joinedPath(std::span<const std::string> components) {
    std::string out;
    for (const std::string& c : components) {
        out += '/';
        out += c;
    }
    return out.empty() ? std::string("/") : out;
}

// Compares whole components, so /users/an is not a prefix of /users/ann. The size test must come
// first, as std::equal reads as many components as the prefix has.
bool beginsWith(std::span<const std::string> components, std::span<const std::string> prefix) {
    return components.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), components.begin());
}

} // namespace

std::vector<std::string> SafetyRater::normalizedComponents(std::span<const std::string_view> components) {
    std::vector<std::string> out;
    out.reserve(components.size());
    for (std::string_view c : components) {
        if (c != "/") {
            out.push_back(lowercased(c));
        }
    }
    return out;
}

bool SafetyRater::isInsideMediaLibrary(std::span<const std::string> c) {
    // A lone component has no parent that could be a library, and the end() - 1 below needs a
    // non-empty range.
    if (c.size() < 2) {
        return false;
    }
    // The last component is left out: x.photoslibrary/db is inside a library, x.photoslibrary
    // itself is not. level() tests the package itself at its end.
    return std::any_of(c.begin(), c.end() - 1, [](const std::string& component) {
        return std::any_of(CleanupSafety::mediaLibraryExtensions.begin(), CleanupSafety::mediaLibraryExtensions.end(),
                           [&](std::string_view suffix) { return component.ends_with(suffix); });
    });
}

SafetyRater::SafetyRater(std::string_view homePath) : SafetyRater(PlatformLocations::forHome(homePath)) {}

SafetyRater::SafetyRater(const PlatformLocations& locations) : home_(locations.home()) {
    const std::vector<std::string_view> homeParts = pathComponents(home_);
    homeComps_ = normalizedComponents(homeParts);

    auto addRule = [&](std::string_view absolutePath, SafetyLevel level, bool strictlyInside) {
        Rule rule{{}, level, strictlyInside};
        // Kept in a local because the pieces below are views into it.
        const std::string normal = normalizePath(absolutePath);
        for (std::string_view piece : pathComponents(normal)) {
            rule.components.push_back(lowercased(piece));
        }
        // Drops a rule only if path, level and strictlyInside all agree. The same path with
        // another level stays, and the one added first wins.
        if (std::find(rules_.begin(), rules_.end(), rule) == rules_.end()) {
            rules_.push_back(std::move(rule));
        }
    };
    // A catalog row rates both its design place and where it lies here.
    auto addRow = [&](std::string_view id, std::string_view relativePath, SafetyLevel level, bool strictlyInside) {
        addRule(appendingPathComponent(home_, relativePath), level, strictlyInside);
        if (PlatformLocations::row(id)) {
            for (const std::string& place : locations.candidates(id)) {
                addRule(place, level, strictlyInside);
            }
        }
    };
    // Added before the other catalogs, so these rows win a tie with a developer, model or app rule
    // for the same path. Being strictlyInside, they rate what the folder holds, not the folder.
    for (const CleanupRule& rule : CleanupCatalog::rules()) {
        if (rule.trashesContents()) {
            addRow(rule.id, rule.relativePath,
                   rule.id == "xcode-derived-data" ? SafetyLevel::regenerates : SafetyLevel::safe, true);
        }
    }
    for (const DeveloperJunkLocation& location : DeveloperJunkCatalog::locations()) {
        addRow(location.id, location.relativePath, location.level,
               location.scope == DeveloperJunkLocation::Scope::contents);
    }
    for (const auto& [id, relativePath] : modelStores) {
        addRow(id, relativePath, SafetyLevel::review, true);
    }
    for (const AIAppCache& app : AIClutterCatalog::apps()) {
        for (const auto& folders : {app.designCacheFolders(home_), app.cacheFolders(locations)}) {
            for (const std::string& folder : folders) {
                addRule(folder, SafetyLevel::regenerates, false);
            }
        }
    }
    // Needs homeComps_, filled above. When it stays false, ruleLevel can turn away a path outside
    // home without walking the table.
    hasRulesOutsideHome_ = std::any_of(rules_.begin(), rules_.end(),
                                       [&](const Rule& rule) { return !beginsWith(rule.components, homeComps_); });
    // Longest first lets ruleLevel stop at its first fit: a rule of five components is tried
    // before one of three that encloses it. The sort is stable so that equal lengths keep the
    // order of adding.
    std::stable_sort(rules_.begin(), rules_.end(),
                     [](const Rule& a, const Rule& b) { return a.components.size() > b.components.size(); });

    // The names the steps of level() compare components with: home's, the
    // rules', node_modules and the built-in lists (CleanupSafety knows its own).
    auto lookAt = [&](const auto& names) {
        for (std::string_view name : names) {
            namesLookedAt_[name] = true;
        }
    };
    lookAt(homeComps_);
    for (const Rule& rule : rules_) {
        lookAt(rule.components);
    }
    const RaterNames& t = raterNames();
    lookAt(t.personalLibraryFolders);
    lookAt(t.systemTopLevelNames);
    // A name that level() compares with but that is absent here would make looksAtName answer
    // false, and its folder would get the common level instead of its own.
    lookAt(std::array<std::string_view, 2>{"node_modules", "library"});
}

// When in doubt the answer is true: that costs one full run of level(), while a wrong false would
// give the child the wrong level.
bool SafetyRater::looksAtName(std::string_view name) const {
    // Names beyond ASCII are lower-cased and composed in ways this check does
    // not follow; ".", "..", "/" and empty names are not plain components.
    const NameShape shape = NameShape::of(name);
    if (name.empty() || !shape.ascii || shape.hasSlash || name == "." || name == "..") {
        return true;
    }
    // Media-library extensions need a "."; most names have no table name of
    // their shape, and are done with here, before they are lower-cased.
    const bool cleanupMight = CleanupSafety::mightLookAtName(name, shape.hasDot);
    // Any dot calls for the full check, since the name may end in a media-library suffix, which
    // the table of whole names does not hold.
    const bool raterMight = shape.hasDot || namesLookedAt_.mightContain(name);
    if (!cleanupMight && !raterMight) {
        return false;
    }
    const LowercasedName lower(name);
    const std::string_view n = lower.view();
    if (cleanupMight && CleanupSafety::looksAtLowercasedName(n)) {
        return true;
    }
    const bool mediaLibrary =
        shape.hasDot &&
        std::any_of(CleanupSafety::mediaLibraryExtensions.begin(), CleanupSafety::mediaLibraryExtensions.end(),
                    [&](std::string_view suffix) { return n.ends_with(suffix); });
    // With raterMight false the name has no dot and the table has already ruled it out, so the
    // look-up is skipped.
    return raterMight && (mediaLibrary || namesLookedAt_.contains(n));
}

SafetyRater::FolderRatings SafetyRater::ratingsOfChildren(std::span<const std::string_view> folderComponents) const {
    FolderRatings ratings;
    ratings.components_.assign(folderComponents.begin(), folderComponents.end());
    // Rated apart from the children because the two can differ: a strictlyInside rule passes over
    // its own folder but fits anything below it.
    ratings.own_ = level(folderComponents);
    // A child whose name means nothing to any step; "\x01" is in no list.
    std::vector<std::string_view> child(folderComponents.begin(), folderComponents.end());
    child.push_back("\x01");
    ratings.common_ = level(child);
    return ratings;
}

// Climbs to the ratings without a parent, which alone hold full components, then adds the names on
// the way back down: {users, a} with plain folders x and y below gives users, a, x, y. The views
// stay valid only while the chain of ratings lives.
void SafetyRater::FolderRatings::appendComponents(std::vector<std::string_view>& out) const {
    std::vector<const FolderRatings*> chain;
    const FolderRatings* top = this;
    for (; top->parent_; top = top->parent_) {
        chain.push_back(top);
    }
    out.insert(out.end(), top->components_.begin(), top->components_.end());
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder) {
        out.push_back((*folder)->name_);
    }
}

std::vector<std::string> SafetyRater::FolderRatings::folderComponents() const {
    std::vector<std::string_view> components;
    appendComponents(components);
    return {components.begin(), components.end()};
}

SafetyRater::FolderRatings SafetyRater::ratingsOfChildren(const FolderRatings& parent, std::string_view name) const {
    // The result of this branch owns its components and has no parent_, so it does not depend on
    // the parent's lifetime.
    if (looksAtName(name)) {
        std::vector<std::string_view> components;
        parent.appendComponents(components);
        for (std::string_view piece : pathComponents(name)) {
            components.push_back(piece);
        }
        return ratingsOfChildren(components);
    }
    // A plain name: one component.
    FolderRatings ratings;
    ratings.parent_ = &parent;
    ratings.name_ = name;
    ratings.own_ = parent.common_;
    ratings.common_ = parent.common_;
    return ratings;
}

std::optional<SafetyLevel> SafetyRater::levelOfChild(const FolderRatings& folder, std::string_view name) const {
    if (!looksAtName(name)) {
        return folder.common_;
    }
    std::vector<std::string_view> components;
    folder.appendComponents(components);
    for (std::string_view piece : pathComponents(name)) {
        components.push_back(piece);
    }
    return level(components);
}

std::optional<SafetyLevel> SafetyRater::levelOfPath(std::string_view path) const {
    const std::string normal = normalizePath(path);
    const std::vector<std::string_view> components = pathComponents(normal);
    return level(components);
}

std::optional<SafetyLevel> SafetyRater::ruleLevel(std::span<const std::string> c) const {
    // Rules lie in home unless an XDG folder was put outside it, so one test
    // rules most paths out.
    if (!beginsWith(c, homeComps_) && !hasRulesOutsideHome_) {
        return std::nullopt;
    }
    // The first fit is the most specific one, thanks to the constructor's sort.
    for (const Rule& rule : rules_) {
        // For a rule of four components, strictlyInside asks for at least five, otherwise four
        // will do. Either way std::equal cannot read past the end of c.
        const bool longEnough =
            rule.strictlyInside ? c.size() > rule.components.size() : c.size() >= rule.components.size();
        if (longEnough && std::equal(rule.components.begin(), rule.components.end(), c.begin())) {
            return rule.level;
        }
    }
    return std::nullopt;
}

std::optional<SafetyLevel> SafetyRater::level(std::span<const std::string_view> components) const {
    const std::vector<std::string> c = normalizedComponents(components);
    // This and the protected-path test come before the rules, so no catalog entry can give such a
    // path a milder level.
    if (isInsideMediaLibrary(c)) {
        return SafetyLevel::risky;
    }
    if (CleanupSafety::isProtectedPath(joinedPath(c), joinedPath(homeComps_))) {
        return SafetyLevel::risky;
    }
    // A rule outranks the node_modules test: a node_modules folder inside a model store stays at
    // review.
    if (auto fromRule = ruleLevel(c)) {
        return fromRule;
    }
    // Fits at any depth, in or out of home, and for the node_modules folder itself.
    if (std::find(c.begin(), c.end(), "node_modules") != c.end()) {
        return SafetyLevel::regenerates;
    }
    const RaterNames& t = raterNames();
    // A path below home never reaches the system-folder test, so a home under /var does not make
    // all its contents risky.
    if (c.size() > homeComps_.size() && beginsWith(c, homeComps_)) {
        std::span<const std::string> r = std::span(c).subspan(homeComps_.size());
        // r starts after home: Library/Containers has two parts and passes, Library/Containers/x
        // has three and is risky.
        if (r.size() >= 3 && r[0] == "library" && t.personalLibraryFolders.contains(r[1])) {
            return SafetyLevel::risky;
        }
    } else if (c.size() >= 2 && t.systemTopLevelNames.contains(c[0])) {
        return SafetyLevel::risky;
    }
    // Here the package itself is meant. Coming last, it yields to a rule that covers the folder it
    // lies in.
    if (!c.empty() && std::any_of(CleanupSafety::mediaLibraryExtensions.begin(),
                                  CleanupSafety::mediaLibraryExtensions.end(),
                                  [&](std::string_view suffix) { return c.back().ends_with(suffix); })) {
        return SafetyLevel::risky;
    }
    return std::nullopt;
}

} // namespace dustmere
