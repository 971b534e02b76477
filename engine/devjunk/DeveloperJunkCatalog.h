#pragma once

#include "base/SafetyLevel.h"
#include "locations/PlatformLocations.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One place under the home folder that developer tools fill on their own:
// caches, downloads, device symbols, toolchain versions, virtual machines.
struct DeveloperJunkLocation {
    enum class Scope {
        contents,   // each child is a sweepable item; the folder stays
        reportOnly, // the whole path is measured and shown, never swept
    };
    // The groups of the Developer Junk screen, in the order it shows them.
    enum class Group { xcode, simulators, packageCaches, projects, worktrees, toolchains, ai, containers };
    static constexpr std::array<Group, 8> allGroups{Group::xcode,      Group::simulators, Group::packageCaches,
                                                    Group::projects,   Group::worktrees,  Group::toolchains,
                                                    Group::ai,         Group::containers};

    std::string id;    // lower-case words joined by "-"
    std::string title; // of the section
    std::string relativePath; // "/"-separated, relative to home: the design's place, see location()
    SafetyLevel level = SafetyLevel::review; // of every item found there
    std::string reason;
    std::string symbol;
    Scope scope = Scope::contents;
    Group group = Group::packageCaches;
    bool smartScan = false; // Smart Scan measures it and may sweep it
    // What to run instead of sweeping: set on every report-only row and on
    // no other. Shown, never run.
    std::optional<std::string> command;

    // Where the row lies here: the locations table's place for its id, else
    // home + relativePath; normalised.
    std::string location(const PlatformLocations& locations) const;
    // home + relativePath, normalised: the design's place.
    std::string url(std::string_view home) const;

    bool operator==(const DeveloperJunkLocation&) const = default;
};

std::string_view toString(DeveloperJunkLocation::Scope scope);
std::optional<DeveloperJunkLocation::Scope> developerJunkScopeFromString(std::string_view raw);
std::string_view toString(DeveloperJunkLocation::Group group);
std::optional<DeveloperJunkLocation::Group> developerJunkGroupFromString(std::string_view raw);
// The group's heading on the screen.
std::string_view title(DeveloperJunkLocation::Group group);

struct DeveloperJunkCatalog {
    // The Android emulators row: only its ".avd" children are items.
    static constexpr std::string_view androidEmulatorsID = "android-avd";
    // A page on freeing space inside Docker's virtual disk (a setting of
    // the build).
    static std::string_view dockerPruningGuideURL();

    // The built-in table, in its fixed order; built once, shared.
    static const std::vector<DeveloperJunkLocation>& locations();
    // The row with exactly this id (case counts), or null.
    static const DeveloperJunkLocation* location(std::string_view id);
};

} // namespace dustmere
