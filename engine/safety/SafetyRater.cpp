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

struct RaterNames {
    std::unordered_set<std::string_view> personalLibraryFolders{
        "application support", "containers", "group containers", "daemon containers", "autosave information",
        "cookies", "httpstorages", "webkit", "shortcuts", "reminders", "notes", "biome", "suggestions", "sharing",
        "personas", "metadata", "assistant", "keyboard", "spelling", "dictionaries",
    };
    std::unordered_set<std::string_view> systemTopLevelNames{"library", "private", "opt", "etc", "var",
                                                             "cores",   "usr",     "system", "bin", "sbin"};
};

const RaterNames& names() {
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
    if (c.size() < 2) {
        return false;
    }
    return std::any_of(c.begin(), c.end() - 1, [](const std::string& component) {
        return std::any_of(CleanupSafety::mediaLibraryExtensions.begin(), CleanupSafety::mediaLibraryExtensions.end(),
                           [&](std::string_view suffix) { return component.ends_with(suffix); });
    });
}

SafetyRater::SafetyRater(std::string_view homePath) : home_(normalizePath(homePath)) {
    const std::vector<std::string_view> homeParts = pathComponents(home_);
    homeComps_ = normalizedComponents(homeParts);

    auto addRule = [&](std::string_view relativePath, SafetyLevel level, bool strictlyInside) {
        Rule rule{homeComps_, level, strictlyInside};
        for (std::string_view piece : pathComponents(relativePath)) {
            rule.components.push_back(lowercased(piece));
        }
        rules_.push_back(std::move(rule));
    };
    for (const CleanupRule& rule : CleanupCatalog::rules()) {
        if (rule.trashesContents()) {
            addRule(rule.relativePath,
                    rule.id == "xcode-derived-data" ? SafetyLevel::regenerates : SafetyLevel::safe, true);
        }
    }
    for (const DeveloperJunkLocation& location : DeveloperJunkCatalog::locations()) {
        addRule(location.relativePath, location.level,
                location.scope == DeveloperJunkLocation::Scope::contents);
    }
    for (std::string_view store : modelStorePaths) {
        addRule(store, SafetyLevel::review, true);
    }
    for (const std::string& folder : AIClutterCatalog::cacheFolders(home_)) {
        // The folder relative to home: as many leading components dropped as home has.
        const std::string normal = normalizePath(folder);
        const std::vector<std::string_view> parts = pathComponents(normal);
        std::string relative;
        for (size_t i = homeParts.size(); i < parts.size(); ++i) {
            relative = appendingPathComponent(relative, parts[i]);
        }
        addRule(relative, SafetyLevel::regenerates, false);
    }
    std::stable_sort(rules_.begin(), rules_.end(),
                     [](const Rule& a, const Rule& b) { return a.components.size() > b.components.size(); });
}

std::optional<SafetyLevel> SafetyRater::levelOfPath(std::string_view path) const {
    const std::string normal = normalizePath(path);
    const std::vector<std::string_view> components = pathComponents(normal);
    return level(components);
}

std::optional<SafetyLevel> SafetyRater::ruleLevel(std::span<const std::string> c) const {
    // Every rule begins with home's components, so one test rules them all out.
    if (!beginsWith(c, homeComps_)) {
        return std::nullopt;
    }
    for (const Rule& rule : rules_) {
        const bool longEnough =
            rule.strictlyInside ? c.size() > rule.components.size() : c.size() >= rule.components.size();
        if (longEnough && std::equal(rule.components.begin() + static_cast<std::ptrdiff_t>(homeComps_.size()),
                                     rule.components.end(), c.begin() + static_cast<std::ptrdiff_t>(homeComps_.size()))) {
            return rule.level;
        }
    }
    return std::nullopt;
}

std::optional<SafetyLevel> SafetyRater::level(std::span<const std::string_view> components) const {
    const std::vector<std::string> c = normalizedComponents(components);
    if (isInsideMediaLibrary(c)) {
        return SafetyLevel::risky;
    }
    if (CleanupSafety::isProtectedPath(joinedPath(c), joinedPath(homeComps_))) {
        return SafetyLevel::risky;
    }
    if (auto fromRule = ruleLevel(c)) {
        return fromRule;
    }
    if (std::find(c.begin(), c.end(), "node_modules") != c.end()) {
        return SafetyLevel::regenerates;
    }
    const RaterNames& t = names();
    if (c.size() > homeComps_.size() && beginsWith(c, homeComps_)) {
        std::span<const std::string> r = std::span(c).subspan(homeComps_.size());
        if (r.size() >= 3 && r[0] == "library" && t.personalLibraryFolders.contains(r[1])) {
            return SafetyLevel::risky;
        }
    } else if (c.size() >= 2 && t.systemTopLevelNames.contains(c[0])) {
        return SafetyLevel::risky;
    }
    if (!c.empty() && std::any_of(CleanupSafety::mediaLibraryExtensions.begin(),
                                  CleanupSafety::mediaLibraryExtensions.end(),
                                  [&](std::string_view suffix) { return c.back().ends_with(suffix); })) {
        return SafetyLevel::risky;
    }
    return std::nullopt;
}

} // namespace dustmere
