/*
 * Turns a filled request into what the batch run and the confirmation need: a self-contained check
 * for each item, the plain path list and the wording. A text the screen supplied wins over the
 * built one. The built message and the built button label take their figure from the same clamped
 * sum, so they agree.
 */
#include "core/TrashRequest.h"

#include "core/PathUrl.h"
#include "core/TextTables.h"

#include "base/ByteSize.h"
#include "base/Paths.h"
#include "base/Saturating.h"

#include <algorithm>

namespace dustmere::app {

BatchTrasher::Precondition TrashRequest::batchVeto(const TrashPolicy& policy) const {
    // Naming the members in the capture copies them; capturing `this` instead would dangle once
    // the request is gone.
    return [policy, context = context, precondition = precondition](const TrashItem& item) -> std::optional<std::string> {
        TrashVerdict verdict = policy.verdict(item.url, context);
        if (!verdict.isAllowed()) {
            return verdict.reason;
        }
        return precondition ? precondition(item) : std::nullopt;
    };
}

std::vector<std::string> TrashRequest::urls() const {
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const TrashItem& item : items) {
        paths.push_back(item.url);
    }
    return paths;
}

int64_t TrashRequest::totalSize() const {
    int64_t sum = 0;
    for (const TrashItem& item : items) {
        // A negative size counts as 0: sizes of 500, -1 and 200 add up to 700.
        sum = saturatingAdd(sum, std::max<int64_t>(item.size, 0));
    }
    return sum;
}

QString TrashRequest::title() const {
    if (customTitle) {
        return *customTitle;
    }
    // front() needs this exact count; an empty list falls through to the plural text with 0.
    if (items.size() == 1) {
        return localizedText("Move “%@” to the Trash?",
                             {displayString(lastPathComponent(items.front().url)).toStdString()});
    }
    return localizedText("Move %lld items to the Trash?", {static_cast<int64_t>(items.size())});
}

QString TrashRequest::message() const {
    if (customMessage) {
        return *customMessage;
    }
    return localizedText("This frees about %@ once you empty the Trash. You can put items back from the Trash until "
                         "then.",
                         {ByteSize::string(totalSize())});
}

QString TrashRequest::confirmButtonLabel() const {
    if (confirmLabel) {
        return *confirmLabel;
    }
    return localizedText("Move to Trash (%@)", {ByteSize::string(totalSize())});
}

QString TrashRequest::exclusionsMessage(int64_t size) {
    return localizedText("This frees about %@ once you empty the Trash, plus items hidden by your scan exclusions, "
                         "which go to the Trash too.",
                         {ByteSize::string(size)});
}

} // namespace dustmere::app
