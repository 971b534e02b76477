#pragma once

#include "base/IsoDate.h"
#include "base/SafetyLevel.h"
#include "devjunk/DeveloperJunkCatalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One file or folder the developer junk engine found: offered for sweeping,
// or only reported.
struct DeveloperJunkItem {
    // Fixed when the item is made.
    std::string url;  // normalised path
    int64_t size = 0; // allocated bytes; never negative
    SafetyLevel level = SafetyLevel::review;
    std::string reason;
    std::optional<TimePoint> modified;
    bool reportOnly = false; // shown with its size, never offered for sweeping
    std::optional<std::string> displayName;
    std::optional<std::string> command; // to copy instead of sweeping; never run

    // Filled in later by a builder or the screen's model.
    std::optional<TimePoint> lastUsed;
    std::optional<std::string> family; // items of equal family are listed together
    std::optional<std::string> note;   // shown under the item
    std::optional<std::string> ownerBundleID; // not swept while that application runs
    bool noteIsWarning = false;

    DeveloperJunkItem(std::string_view url, int64_t size, SafetyLevel level, std::string reason,
                      std::optional<TimePoint> modified = std::nullopt, bool reportOnly = false,
                      std::optional<std::string> displayName = std::nullopt,
                      std::optional<std::string> command = std::nullopt);

    const std::string& id() const { return url; }
    // The display name, else the last path component.
    std::string_view name() const;

    bool operator==(const DeveloperJunkItem&) const = default;
};

// One catalog location, or one group of another builder's findings.
struct DeveloperJunkSection {
    std::string id;
    std::string title;
    std::string symbol;
    DeveloperJunkLocation::Group group = DeveloperJunkLocation::Group::packageCaches;
    SafetyLevel level = SafetyLevel::review;
    std::string reason;
    std::optional<std::string> location; // the folder or file it stands for
    bool exists = false;
    std::vector<DeveloperJunkItem> items; // always in item order
    bool smartScan = false;
    // The location is a symbolic link, or links lead it out of the home: it
    // is reported so, and neither measured nor offered.
    bool isLink = false;
    // Folders below the location that could not be read: the sizes leave
    // out what they hold.
    int64_t unreadableCount = 0;

    // The items are put in item order: larger sizes first, equal sizes by
    // path (code point order of the composed text, case kept), then as given.
    DeveloperJunkSection(std::string id, std::string title, std::string symbol, DeveloperJunkLocation::Group group,
                         SafetyLevel level, std::string reason, std::optional<std::string> location, bool exists,
                         std::vector<DeveloperJunkItem> items, bool smartScan);
    // An empty section for a catalog row, at `location`.
    static DeveloperJunkSection forLocation(const DeveloperJunkLocation& row, std::string location, bool exists);

    int64_t totalSize() const;     // saturating
    int64_t sweepableSize() const; // the items not report-only; saturating

    static void sortItems(std::vector<DeveloperJunkItem>& items);
};

// Sentences several builders share.
struct DeveloperJunkTexts {
    static constexpr std::string_view nodeModulesReason =
        "Reinstalled by `npm install` / `pnpm install` from the lockfile.";
    static constexpr std::string_view worktreeReason =
        "Extra checkouts of a repository. Branches and commits stay; only the folder goes to the Trash.";
    static constexpr std::string_view staleWorktreesReason =
        "Git still lists worktrees whose folders are gone. `git worktree prune` clears the records.";
    static constexpr std::string_view defaultVersionNote = "Your default version";
    static constexpr std::string_view lockedWorktreeNote = "Locked with `git worktree lock`";
    static constexpr std::string_view unavailableSimulatorReason =
        "Its runtime is gone, so it can't boot any more. `xcrun simctl delete unavailable` does the same.";
    static constexpr std::string_view unusedRuntimeReason =
        "No simulator uses this runtime. Remove it in Xcode ▸ Settings ▸ Platforms.";
};

} // namespace dustmere
