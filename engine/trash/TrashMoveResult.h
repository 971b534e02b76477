#pragma once

#include <optional>
#include <string>

namespace dustmere {

// What one move to the Trash did: where the item went (when known), or the
// sentence that says why it could not be moved.
struct TrashMoveResult {
    bool moved = false;
    std::optional<std::string> location;
    std::string error;

    static TrashMoveResult movedTo(std::optional<std::string> location) { return {true, std::move(location), {}}; }
    static TrashMoveResult failed(std::string error) { return {false, std::nullopt, std::move(error)}; }
    bool operator==(const TrashMoveResult&) const = default;
};

} // namespace dustmere
