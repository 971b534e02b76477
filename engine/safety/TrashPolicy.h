#pragma once

#include "safety/SafetyRater.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustmere {

// Who asks for a move: a cleaner has applied its own, narrower rules, so only
// the protected-location rule still applies to it.
enum class TrashContext { general, cleaner };

std::string_view toString(TrashContext context);
std::optional<TrashContext> trashContextFromString(std::string_view raw);

// Whether an item may be moved to the Trash, only shown in the file manager,
// or never moved.
struct TrashVerdict {
    enum class Kind { revealOnly, protectedItem, allowed };

    Kind kind = Kind::allowed;
    std::string reason; // empty when allowed

    static TrashVerdict allowed() { return {}; }
    static TrashVerdict revealOnly(std::string reason) { return {Kind::revealOnly, std::move(reason)}; }
    static TrashVerdict protectedItem(std::string reason) { return {Kind::protectedItem, std::move(reason)}; }

    bool isAllowed() const { return kind == Kind::allowed; }
    bool operator==(const TrashVerdict&) const = default;
};

class TrashPolicy {
public:
    static constexpr std::string_view protectedMessage = "Protected location: Dustmere never moves this to the Trash.";
    static constexpr std::string_view personalDataMessage = "Personal or app data: reveal in Files to remove.";
    // Never returned by the policy: a fold of small files has no single path to move.
    static constexpr std::string_view smallItemsMessage = "A group of small files: open the folder to pick items.";

    struct Partition {
        std::vector<std::string> allowed;
        std::vector<std::pair<std::string, TrashVerdict>> refused;
    };

    explicit TrashPolicy(std::string_view homePath);

    const std::string& home() const { return home_; }
    const SafetyRater& rater() const { return rater_; }

    // Reads the disk only to resolve links in the item's parent folders.
    TrashVerdict verdict(std::string_view itemPath, TrashContext context) const;
    // Both lists keep the input order.
    Partition partition(std::span<const std::string> itemPaths, TrashContext context) const;

private:
    std::string home_;
    SafetyRater rater_;
};

} // namespace dustmere
