#pragma once

#include "base/Uuid.h"
#include "cleanup/CleanupRecord.h"
#include "safety/TrashPolicy.h"
#include "trash/BatchTrasher.h"
#include "trash/TrashItem.h"
#include "trash/TrashReport.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

// What a screen asks the application model to move to the Trash. Screens
// never move items themselves: they fill one of these and hand it over. Told
// apart by `id`; it holds callables, so it has no equality.
struct TrashRequest {
    // Called on the batch run's worker thread: it may read only what it captured.
    using Precondition = std::function<std::optional<std::string>(const TrashItem& item)>;
    using Completion = std::function<void(const TrashReport& report)>;

    Uuid id = Uuid::random();
    // In the order the screen listed them; the sizes are what the
    // confirmation adds up.
    std::vector<TrashItem> items;
    // Only the Collector's own sweep.
    bool fromCollector = false;
    std::optional<QString> customTitle;
    std::optional<QString> customMessage;
    std::optional<QString> confirmLabel;
    // A last-moment veto: a text refuses the item with that reason.
    Precondition precondition;
    // Run once on the main thread with the run's report, after its outcome
    // was published.
    Completion onFinish;
    // End with a celebration when more than 0 bytes moved.
    bool celebrates = false;
    TrashContext context = TrashContext::general;
    // The feature the cleanup history records; derived when absent.
    std::optional<CleanupSource> source;
    // Written first into the run's cleanup record.
    std::vector<CleanupRecord::Entry> historyLeadEntries;

    // The check the batch run applies just before each item: the trash policy
    // again under the request's context (its reason refuses the item), and
    // only for an item it still allows, the request's own precondition. The
    // result holds copies of both, never the model.
    BatchTrasher::Precondition batchVeto(const TrashPolicy& policy) const;

    // The items' paths in item order, as given.
    std::vector<std::string> urls() const;
    // The sum of the items' sizes.
    int64_t totalSize() const;

    // The confirmation: "Move “a.txt” to the Trash?" for one item, else
    // "Move 3 items to the Trash?", unless the screen gave its own.
    QString title() const;
    QString message() const;
    QString confirmButtonLabel() const;

    // The message of a move that takes items hidden by the user's scan
    // exclusions along with the folders that hold them.
    static QString exclusionsMessage(int64_t size);
};

} // namespace dustmere::app
