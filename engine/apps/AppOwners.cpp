/*
 * Builds a table from lower-cased names to installed applications, then uses it to guess which
 * application a path in the home belongs to. The constructor enters each visible entry under its
 * id, the last part of that id and its programs' names, and the first application to claim a name
 * keeps it. A lookup takes candidate names from the path and tries them from the innermost
 * outward.
 */
#include "apps/AppOwners.h"

#include "apps/DesktopEntry.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "cleaners/CacheOwnership.h"

#include <algorithm>

namespace dustmere {

AppOwners::AppOwners(const std::vector<DesktopEntry>& entries, std::string_view localeId) {
    // Entries that menus list come first: their names win over a helper's.
    std::vector<const DesktopEntry*> ordered;
    for (const DesktopEntry& entry : entries) {
        if (!entry.hidden) {
            ordered.push_back(&entry);
        }
    }
    // The partition is stable, so among the listed entries, and among the unlisted ones, the given
    // order still decides who gets a shared name.
    std::stable_partition(ordered.begin(), ordered.end(), [](const DesktopEntry* entry) { return !entry->noDisplay; });
    for (const DesktopEntry* entry : ordered) {
        const AppOwner owner{entry->id, entry->name(localeId), entry->icon};
        add(entry->id, owner);
        // "org.gnome.TextEditor" is also entered as "texteditor". An id ending in a dot yields an
        // empty part, which add ignores.
        if (const size_t dot = entry->id.rfind('.'); dot != std::string::npos) {
            add(entry->id.substr(dot + 1), owner);
        }
        for (const std::string& program : entry->programs()) {
            // Programs may be given with a path: "/usr/bin/foo" is entered as "foo".
            add(std::string(lastPathComponent(program)), owner);
        }
    }
}

AppOwners AppOwners::installed(const std::vector<std::filesystem::path>& folders, std::string_view localeId) {
    return AppOwners(DesktopEntry::all(folders), localeId);
}

void AppOwners::add(const std::string& name, const AppOwner& owner) {
    if (!name.empty()) {
        // try_emplace leaves an existing owner in place; overwriting would let later entries, the
        // unlisted ones among them, take names from earlier ones.
        byName_.try_emplace(lowercased(name), owner);
    }
}

// A direct match in the table is tried before the table of known folders, so an installed
// application's own name has precedence.
std::optional<AppOwner> AppOwners::named(std::string_view name) const {
    if (auto found = byName_.find(lowercased(name)); found != byName_.end()) {
        return found->second;
    }
    // A known application's folder ("mozilla") by the application it names.
    if (std::optional<std::string> known = CacheOwnership::ownerBundleID(name); known && *known != lowercased(name)) {
        const size_t dot = known->rfind('.');
        for (const std::string& candidate : {*known, dot == std::string::npos ? *known : known->substr(dot + 1)}) {
            if (auto found = byName_.find(candidate); found != byName_.end()) {
                return found->second;
            }
        }
    }
    return std::nullopt;
}

std::optional<AppOwner> AppOwners::ownerOf(std::string_view path, std::string_view home) const {
    const std::string normal = normalizePath(path);
    const std::string base = normalizePath(home);
    // The home itself has no owner, and the strict test also guarantees that `normal` is longer
    // than `base` for the substr below.
    if (byName_.empty() || !isStrictlyInside(normal, base)) {
        return std::nullopt;
    }
    // The names, outermost first: the hidden folders, then the first folder inside them.
    std::vector<std::string_view> names;
    // For "~/.config/google-chrome/Default" the names are "config" and "google-chrome", and the
    // walk stops there. For "~/Documents/.git" it stops at "Documents" with no names, so there is
    // no owner.
    for (std::string_view component : pathComponents(std::string_view(normal).substr(base.size()))) {
        if (component.size() > 1 && component.front() == '.') {
            names.push_back(component.substr(1));
            continue;
        }
        if (!names.empty()) {
            names.push_back(component);
        }
        break;
    }
    // The innermost name says the most: "~/.cache/pip" is pip's before it is the caches'.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (std::optional<AppOwner> owner = named(*name)) {
            return owner;
        }
    }
    return std::nullopt;
}

} // namespace dustmere
