#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace dustmere::app {

// How a list of many rows is selected with the pointer and the keys, the way
// desktop lists do it: a click selects one row, Shift extends from the anchor
// to the row in the order shown, Control toggles one row (with Shift, adds
// the range), Control+A selects every row shown, and the arrow keys move a
// cursor (with Shift, extending from the anchor). Rows are known by their ids
// (paths), so the anchor and the cursor survive a new order or a filter; ids
// selected but not shown stay selected except where a choice replaces the
// whole selection (a plain click, a Shift range, select all).
//
// The selection itself belongs to the caller; this keeps only the anchor and
// the cursor.
class RowSelection {
public:
    enum class Modifier { none, shift, control, shiftControl };

    // The selection after a click on `row` of `shown`; a row beyond the list
    // changes nothing.
    std::set<std::string> click(const std::set<std::string>& selected, std::span<const std::string> shown,
                                size_t row, Modifier modifier);
    // Every shown row, in place of what was selected.
    std::set<std::string> selectAll(std::span<const std::string> shown) const;
    // Moves the cursor by `rows` (clamped to the list; a page, or the whole
    // list for Home and End) and selects it, or with `extend` the range from
    // the anchor to it. Without a cursor shown, Down starts at the first row
    // and Up at the last. Nothing happens in an empty list.
    std::set<std::string> step(const std::set<std::string>& selected, std::span<const std::string> shown, long rows,
                               bool extend);

    // The cursor's row in `shown`, if it is shown.
    std::optional<size_t> cursorRow(std::span<const std::string> shown) const;
    const std::optional<std::string>& anchor() const { return anchor_; }
    const std::optional<std::string>& cursor() const { return cursor_; }

private:
    // The ids from row `from` to row `to`, both included, in either direction.
    static std::set<std::string> range(std::span<const std::string> shown, size_t from, size_t to);
    static std::optional<size_t> rowOf(std::span<const std::string> shown, const std::optional<std::string>& id);

    std::optional<std::string> anchor_;
    std::optional<std::string> cursor_;
};

} // namespace dustmere::app
