#pragma once

#include "sys/TrashSystemCalls.h"
#include "base/TrashFailure.h"
#include "trash/TrashProgress.h"
#include "trash/TrashSummary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace dustmere {

// What one emptying did.
struct EmptyTrashReport {
    int removedCount = 0;
    int64_t removedBytes = 0; // as measured before, for the items removed
    std::vector<TrashFailure> failures;
    int skipped = 0; // not attempted because the emptying was stopped
    std::vector<std::string> removedItems;
    std::vector<std::string> notAttempted;

    bool operator==(const EmptyTrashReport&) const = default;
};

// Lists, measures and empties the Trash folders. Emptying is one of the few
// ways Dustmere frees space for good, so it removes only entries directly
// inside the files/ folder of a real Trash folder of the user's: each bin is
// opened from the volume's top folder without following a link at any step
// (the home Trash may lie behind links of the user's layout, but is itself no
// link), it and its files/ and info/ must be folders owned by the user on the
// bin's own mount (or it is neither listed nor emptied), and every removal
// happens relative to that open folder, at any depth, without following a
// link or crossing into another mount. Items are measured the same way: a
// link counts as the link itself.
class TrashEmptier {
public:
    using List = std::function<std::optional<std::vector<std::string>>(const std::string& folder)>;
    using Measure = std::function<int64_t(const std::string& path)>;

    struct Environment {
        std::string homeTrash;
        uint32_t userID = 0;
        TrashSystemCalls calls;
        List list;       // entries of a folder, full paths; nothing when it cannot be listed
        Measure measure; // allocated bytes of an item with everything in it
    };

    static constexpr std::string_view refusalMessage = "not inside a Trash folder";
    static constexpr std::string_view changedMessage = "changed since the Trash was measured";

    // The user's own Trash, real system calls, listing and measuring.
    TrashEmptier();
    explicit TrashEmptier(Environment environment);

    const Environment& environment() const { return env_; }

    // The bin has the name and place of one of the user's Trash folders, and
    // is either missing or a real folder (not a link).
    bool isTrashFolder(const TrashBin& bin) const;

    // A missing home bin reads as empty, a missing volume bin is left out.
    // Each item's identity is kept with its size.
    TrashSummary summarize(std::span<const TrashBin> bins) const;
    // Deletes the listed items. An item whose identity was measured is
    // deleted only while the same item stands under its name; else it is
    // left alone and reported with changedMessage.
    EmptyTrashReport empty(std::span<const TrashBinContents> contents, TrashProgress& progress,
                           std::stop_token stop = {}) const;

private:
    Environment env_;
};

} // namespace dustmere
