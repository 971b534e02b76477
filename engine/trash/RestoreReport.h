#pragma once

#include "base/TrashFailure.h"

#include <string>
#include <utility>
#include <vector>

namespace dustmere {

// What one put back did, each list in processing order.
struct RestoreReport {
    struct Restored {
        std::string original;
        std::string restoredAt; // the original place, or a "(restored)" name beside it
        bool operator==(const Restored&) const = default;
    };

    std::vector<Restored> restored;
    std::vector<std::string> alreadyDeleted; // no longer in the Trash
    std::vector<TrashFailure> failures;
    std::vector<std::string> unverified;     // left in the Trash: identity not confirmed

    size_t renamedCount() const;
    bool isComplete() const { return alreadyDeleted.empty() && failures.empty() && unverified.empty(); }

    // "Put back 2 of 3 items · 1 renamed “(restored)” · 1 already deleted"
    std::string summary(size_t total) const;

    bool operator==(const RestoreReport&) const = default;
};

} // namespace dustmere
