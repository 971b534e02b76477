#pragma once

#include "trash/TrashItem.h"
#include "trash/TrashMoveResult.h"
#include "trash/TrashProgress.h"
#include "trash/TrashReport.h"

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace dustmere {

// The one way items are moved to the Trash. It never deletes anything: it
// drops repeated and nested items, moves the rest one at a time, asks the
// caller's last-moment check before each move, records where each item went
// and its identity there, and accounts for every item in its report. A
// refused or failed item never stops the batch.
class BatchTrasher {
public:
    // Moves the item, or refuses it when it has a recorded identity and what
    // stands at its place is not that item.
    using TrashFunction = std::function<TrashMoveResult(const TrashItem& item)>;
    // A text refuses the item (it is reported as a failure and as vetoed).
    using Precondition = std::function<std::optional<std::string>(const TrashItem& item)>;

    // The failure of an item whose move or check broke off with an error of
    // the program's own rather than a refusal or a failed move.
    static constexpr std::string_view unexpectedErrorMessage =
        "An unexpected error kept it from being moved.";

    explicit BatchTrasher(TrashFunction trash = defaultTrash, Precondition precondition = {});

    // The freedesktop.org Trash of the item's volume, checked against the
    // item's recorded identity just before the move.
    static TrashMoveResult defaultTrash(const TrashItem& item);

    // Each path once (the first wins), without items inside another listed
    // item (compared by exact components), in input order.
    static std::vector<TrashItem> prepare(std::span<const TrashItem> items);

    // Blocks; stops before the next item once `stop` is requested and still
    // gives a complete report. Never throws for an item: whatever goes wrong
    // with one is that item's failure.
    TrashReport run(std::span<const TrashItem> items, TrashProgress& progress, std::stop_token stop = {}) const;

private:
    // Checks and moves one item, and notes in the report how that went.
    void process(const TrashItem& item, TrashReport& report) const;

    TrashFunction trash_;
    Precondition precondition_;
};

} // namespace dustmere
