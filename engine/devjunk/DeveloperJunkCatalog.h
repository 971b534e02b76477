#pragma once

#include "base/SafetyLevel.h"
#include "locations/PlatformLocations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One folder under the home folder that developer tools fill on their own.
// Only what the safety rater reads of a row lives here so far; the developer
// junk engine adds the rest (titles, reasons, groups, commands).
struct DeveloperJunkLocation {
    enum class Scope {
        contents,   // each child is a sweepable item; the folder stays
        reportOnly, // the whole path is measured and shown, never swept
    };

    std::string id;
    std::string relativePath; // "/"-separated, relative to home: the design's place, see location()
    SafetyLevel level = SafetyLevel::review;
    Scope scope = Scope::contents;

    // Where the row lies here: the locations table's place for its id, else
    // home + relativePath; normalised.
    std::string location(const PlatformLocations& locations) const;

    bool operator==(const DeveloperJunkLocation&) const = default;
};

std::string_view toString(DeveloperJunkLocation::Scope scope);
std::optional<DeveloperJunkLocation::Scope> developerJunkScopeFromString(std::string_view raw);

struct DeveloperJunkCatalog {
    // The built-in table, in its fixed order; built once.
    static const std::vector<DeveloperJunkLocation>& locations();
};

} // namespace dustmere
