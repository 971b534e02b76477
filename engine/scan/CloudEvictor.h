#pragma once

#include "scan/CloudItemState.h"
#include "base/TrashFailure.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere {

// Removes the local copies of items kept in the cloud, so that they stay only
// there, and says for each item that it refused why.
struct CloudEvictor {
    struct Report {
        std::vector<std::string> evicted;
        std::vector<TrashFailure> refused;

        bool operator==(const Report&) const = default;
    };

    // Removes the local copy of one item; throws with a sentence for the user
    // when it cannot. Safe to call from any thread.
    std::function<void(const std::string& path)> evict;
    // Reads an item's state, or nothing. Safe to call from any thread.
    std::function<std::optional<CloudItemState>(const std::string& path)> state;

    // The evictor of this platform. Linux has no cloud-only files: every item
    // reads as not in the cloud and is refused with a sentence saying so.
    static CloudEvictor standard();

    // Every path ends in exactly one of the two lists, in request order; one
    // item's failure never stops the others.
    Report evictAll(const std::vector<std::string>& paths) const;
};

} // namespace dustmere
