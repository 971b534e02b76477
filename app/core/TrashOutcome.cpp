/*
 * Builds the one-line summary of a Trash operation: a headline, even an empty one, wins over
 * everything else; otherwise kind picks the sentence and localizedText() words it.
 */
#include "core/TrashOutcome.h"

#include "core/TextTables.h"

#include "base/ByteSize.h"

namespace dustmere::app {

QString TrashOutcome::summaryText() const {
    if (headline) {
        return *headline;
    }
    const int64_t count = movedCount;
    switch (kind) {
    case Kind::swept:
        // With no bytes to free, the sentence leaves the size out instead of promising a zero
        // amount.
        if (freed < 1) {
            return localizedText("Moved %lld items to the Trash", {count});
        }
        return localizedText("Moved %lld items to the Trash · %@ will be freed when you empty it",
                             {count, ByteSize::string(freed)});
    case Kind::emptied:
        return localizedText("Emptied the Trash · %@ freed", {ByteSize::string(freed)});
    case Kind::restored:
        return localizedText("Put back %lld items", {count});
    case Kind::evicted:
        return localizedText("Removed %lld downloads · kept in iCloud", {count});
    case Kind::notice:
        break;
    }
    // Only a notice gets here through the cases above, since the others return their sentence.
    return {};
}

} // namespace dustmere::app
