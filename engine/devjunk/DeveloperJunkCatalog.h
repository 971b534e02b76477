#pragma once

#include "base/SafetyLevel.h"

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
    std::string relativePath; // "/"-separated, relative to home
    SafetyLevel level = SafetyLevel::review;
    Scope scope = Scope::contents;

    bool operator==(const DeveloperJunkLocation&) const = default;
};

std::string_view toString(DeveloperJunkLocation::Scope scope);
std::optional<DeveloperJunkLocation::Scope> developerJunkScopeFromString(std::string_view raw);

struct DeveloperJunkCatalog {
    // The built-in table, in its fixed order; built once.
    static const std::vector<DeveloperJunkLocation>& locations();
};

} // namespace dustmere
