#pragma once

#include "locations/PlatformLocations.h"

#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// One Quick Clean location under the home folder and what may be done there.
struct CleanupRule {
    enum class Action {
        showOnly,      // listed for a look only; showOnlyReason says why
        trashContents, // the items directly inside may be moved; never the folder
    };

    std::string id;
    std::string title;
    std::string detail;
    std::string symbol;
    std::string relativePath; // no leading "/"; the design's place, see location()
    Action action = Action::showOnly;
    std::string showOnlyReason; // empty for trashContents
    std::optional<int> olderThanDays; // no filter when absent

    bool trashesContents() const { return action == Action::trashContents; }
    // Where the rule's folder lies here: the locations table's place for the
    // rule's id, else home + relativePath; normalised.
    std::string location(const PlatformLocations& locations) const;
    std::string location(std::string_view homePath) const;

    bool operator==(const CleanupRule&) const = default;
};

} // namespace dustmere
