/*
 * Works out the selection that follows a click or a key step and returns it, leaving the caller's
 * set unchanged. click() and step() look up the remembered ids in the rows as shown at that
 * moment, then move the cursor and, unless a range is extended, the anchor. An id that is filtered
 * out therefore counts as unset while it is hidden.
 */
#include "core/RowSelection.h"

#include <algorithm>

namespace dustmere::app {

std::optional<size_t> RowSelection::rowOf(std::span<const std::string> shown, const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    const auto found = std::find(shown.begin(), shown.end(), *id);
    return found == shown.end() ? std::nullopt : std::optional<size_t>(size_t(found - shown.begin()));
}

std::set<std::string> RowSelection::range(std::span<const std::string> shown, size_t from, size_t to) {
    const auto [first, last] = std::minmax(from, to);
    // Ordering the two ends lets a range run upwards too: from 5 to 2 gives rows 2 to 5. The + 1
    // takes in the last row, so both rows must lie within `shown`.
    return std::set<std::string>(shown.begin() + long(first), shown.begin() + long(last) + 1);
}

std::optional<size_t> RowSelection::cursorRow(std::span<const std::string> shown) const {
    return rowOf(shown, cursor_);
}

std::set<std::string> RowSelection::click(const std::set<std::string>& selected, std::span<const std::string> shown,
                                          size_t row, Modifier modifier) {
    if (row >= shown.size()) {
        return selected;
    }
    const std::string& id = shown[row];
    const std::optional<size_t> anchorRow = rowOf(shown, anchor_);
    // The cursor follows each click, but a Shift range leaves the anchor alone, so a further Shift
    // click pivots on the same row.
    cursor_ = id;
    switch (modifier) {
    case Modifier::shift:
        if (anchorRow) {
            return range(shown, *anchorRow, row);
        }
        break;
    case Modifier::shiftControl:
        if (anchorRow) {
            std::set<std::string> widened = selected;
            widened.merge(range(shown, *anchorRow, row));
            return widened;
        }
        break;
    case Modifier::control: {
        anchor_ = id;
        std::set<std::string> toggled = selected;
        // erase() returns 0 when the id was not selected, and only then is it added.
        if (!toggled.erase(id)) {
            toggled.insert(id);
        }
        return toggled;
    }
    case Modifier::none:
        break;
    }
    // A plain click, or an extension with no anchor to extend from.
    anchor_ = id;
    return {id};
}

std::set<std::string> RowSelection::selectAll(std::span<const std::string> shown) const {
    return std::set<std::string>(shown.begin(), shown.end());
}

std::set<std::string> RowSelection::step(const std::set<std::string>& selected, std::span<const std::string> shown,
                                         long rows, bool extend) {
    if (shown.empty() || rows == 0) {
        return selected;
    }
    const long last = long(shown.size()) - 1;
    long target = 0;
    if (const std::optional<size_t> from = cursorRow(shown)) {
        // Clamped without overflow for any count of rows.
        const long current = long(*from);
        // Compares with the distance left instead of adding first. From row 3 of 10, rows = 20
        // exceeds 9 - 3 and gives 9, while rows = -5 is below -3 and gives 0.
        target = rows > 0 ? (rows > last - current ? last : current + rows) : (rows < -current ? 0 : current + rows);
    } else {
        target = rows > 0 ? 0 : last;
    }
    const std::string& id = shown[size_t(target)];
    cursor_ = id;
    const std::optional<size_t> anchorRow = rowOf(shown, anchor_);
    // With no anchor in view, an extending step selects just the target row and makes it the new
    // anchor.
    if (extend && anchorRow) {
        return range(shown, *anchorRow, size_t(target));
    }
    anchor_ = id;
    return {id};
}

} // namespace dustmere::app
