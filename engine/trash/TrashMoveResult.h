#pragma once

#include "trash/TrashIdentity.h"

#include <optional>
#include <string>

namespace dustmere {

// What one move to the Trash did: where the item went (when known) and the
// identity of the folder it was moved out of, or the sentence that says why
// it was not moved. A refusal (the item is not the one that was listed) is
// told apart from a move that failed.
struct TrashMoveResult {
    bool moved = false;
    std::optional<std::string> location;
    std::string error;
    bool refused = false;
    std::optional<TrashIdentity> folder;

    static TrashMoveResult movedTo(std::optional<std::string> location, std::optional<TrashIdentity> folder = {}) {
        return {true, std::move(location), {}, false, std::move(folder)};
    }
    static TrashMoveResult failed(std::string error) { return {false, std::nullopt, std::move(error), false, {}}; }
    static TrashMoveResult refusedWith(std::string reason) {
        return {false, std::nullopt, std::move(reason), true, {}};
    }
    bool operator==(const TrashMoveResult&) const = default;
};

} // namespace dustmere
