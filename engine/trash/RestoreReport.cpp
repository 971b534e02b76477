/*
 * Turns the lists of one put back into a single line of text that mentions problems and renames
 * only where there were some.
 */
#include "trash/RestoreReport.h"

#include <algorithm>

namespace dustmere {

size_t RestoreReport::renamedCount() const {
    return static_cast<size_t>(std::count_if(restored.begin(), restored.end(),
                                             [](const Restored& r) { return r.restoredAt != r.original; }));
}

std::string RestoreReport::summary(size_t total) const {
    const std::string separator = " \u00B7 ";
    std::string text = "Put back ";
    // The noun follows the total, not the restored count: none of one gives "Put back 0 of 1
    // item", all of three gives "Put back 3 items".
    if (restored.size() != total) {
        text += std::to_string(restored.size()) + " of ";
    }
    text += total == 1 ? std::string("1 item") : std::to_string(total) + " items";
    if (size_t renamed = renamedCount(); renamed > 0) {
        text += separator + std::to_string(renamed) + " renamed \u201C(restored)\u201D";
    }
    if (!alreadyDeleted.empty()) {
        text += separator + std::to_string(alreadyDeleted.size()) + " already deleted";
    }
    if (!failures.empty()) {
        text += separator + std::to_string(failures.size()) + " couldn't be moved";
    }
    if (!unverified.empty()) {
        text += separator + std::to_string(unverified.size()) + " left in the Trash";
    }
    return text;
}

} // namespace dustmere
