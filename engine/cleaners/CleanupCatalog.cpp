/*
 * Holds the fixed table of Quick Clean rules and answers whether a path falls under one that
 * trashes its contents. The table is built once, and both the lookup by id and the references
 * handed to callers rest on it.
 */
#include "cleaners/CleanupCatalog.h"

#include "base/Paths.h"

#include <algorithm>
#include <stdexcept>

namespace dustmere {

const std::vector<CleanupRule>& CleanupCatalog::rules() {
    using Action = CleanupRule::Action;
    // Being static, the table keeps the references returned here and by rule valid until the
    // program ends. The Old Downloads text and its age limit both come from oldDownloadsDays, so
    // the number shown, 90, and the one applied cannot drift apart.
    static const std::vector<CleanupRule> table{
        {"user-caches", "User Caches", "App caches in ~/Library/Caches. Apps recreate them as needed.", "archivebox",
         "Library/Caches", Action::trashContents, "", std::nullopt},
        {"xcode-derived-data", "Xcode DerivedData",
         "Build products and indexes. Xcode rebuilds them on the next build.", "hammer",
         "Library/Developer/Xcode/DerivedData", Action::trashContents, "", std::nullopt},
        {"simulator-caches", "Simulator Caches", "CoreSimulator caches. Recreated automatically.", "iphone",
         "Library/Developer/CoreSimulator/Caches", Action::trashContents, "", std::nullopt},
        {"user-logs", "User Logs", "Log files and crash reports in ~/Library/Logs.", "doc.text", "Library/Logs",
         Action::trashContents, "", std::nullopt},
        {"trash", "Trash", "Items already in the Trash.", "trash", ".Trash", Action::showOnly,
         "Nothing is freed until the Trash is emptied.", std::nullopt},
        {"ios-backups", "iOS Device Backups", "Local iPhone and iPad backups.", "iphone.and.arrow.forward",
         "Library/Application Support/MobileSync/Backup", Action::showOnly,
         "Backups are personal data. Review and delete them in Files (iPhone > Manage Backups).", std::nullopt},
        {"old-downloads", "Old Downloads",
         "Items in Downloads older than " + std::to_string(oldDownloadsDays) + " days.", "arrow.down.circle",
         "Downloads", Action::showOnly, "Downloads may be important. Review them in Files.", oldDownloadsDays},
    };
    return table;
}

const CleanupRule& CleanupCatalog::rule(std::string_view id) {
    for (const CleanupRule& rule : rules()) {
        if (rule.id == id) {
            return rule;
        }
    }
    throw std::out_of_range("no Quick Clean rule " + std::string(id));
}

bool CleanupCatalog::covers(std::string_view itemPath, std::string_view homePath, std::span<const CleanupRule> rules) {
    return covers(itemPath, PlatformLocations::forHome(homePath), rules);
}

bool CleanupCatalog::covers(std::string_view itemPath, const PlatformLocations& locations,
                            std::span<const CleanupRule> rules) {
    // Item and folder go through the same resolution, so a home reached through a link on one side
    // only still compares equal.
    const std::string item = resolvingParentSymlinks(itemPath);
    for (const CleanupRule& rule : rules) {
        // Rules that do not trash their contents cannot vouch for an item: one that lies only in
        // such a rule's folder gives false.
        if (!rule.trashesContents()) {
            continue;
        }
        const std::string folder = resolvingParentSymlinks(rule.location(locations));
        if (isStrictlyInside(item, folder)) {
            return true;
        }
    }
    return false;
}

} // namespace dustmere
