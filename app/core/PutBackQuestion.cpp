/*
 * Gathers the wording, button labels and default answer for a put back of unchecked items into one
 * value.
 */
#include "core/PutBackQuestion.h"

#include "core/TextTables.h"

namespace dustmere::app {

// Only a count of 1 takes the singular text; 0 would read as a plural. The count is passed as
// int64_t to fit the %lld in the message.
PutBackQuestion PutBackQuestion::forCount(int count) {
    return PutBackQuestion{
        .count = count,
        .message = count == 1 ? localizedText("Put back an item that can't be checked?")
                              : localizedText("Put back %lld items that can't be checked?", {int64_t{count}}),
        .informativeText = localizedText(
            "Dustmere has no record of exactly which file each of these was, so it can't confirm they're the items it "
            "moved. If the Trash was emptied since, a different item with the same name could be moved instead."),
        .putBackLabel = localizedText("Put Back Anyway"),
        .leaveLabel = localizedText("Leave in Trash"),
        .leaveIsDefault = true,
    };
}

} // namespace dustmere::app
