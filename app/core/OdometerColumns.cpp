/*
 * Works out the digit wheels for an amount that rolls towards a target. The target's written form
 * sets the unit, the decimals and the number of wheels, and the bytes are then scaled into that
 * unit. Because the layout depends on the target alone, it stays the same while the bytes change.
 */
#include "OdometerColumns.h"

#include "base/ByteSize.h"
#include "map/MapMotion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace dustmere::app {

namespace {

// A plain decimal number ("3", "3.2"), nothing more: no sign, exponent,
// infinity or leftover characters. Long enough for any amount ByteSize
// writes, short enough that its wheels stay few.
std::optional<double> plainDecimal(std::string_view text) {
    constexpr size_t longest = 24;
    if (text.empty() || text.size() > longest || text.front() == '.' || text.back() == '.') {
        return std::nullopt;
    }
    if (std::count(text.begin(), text.end(), '.') > 1 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Parsing must use up the whole text; a number followed by leftovers is refused rather than
    // cut short.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

OdometerColumns odometerColumns(int64_t bytes, int64_t target) {
    return odometerColumns(bytes, target, ByteSize::string(target), ByteSize::decimalSeparator());
}

OdometerColumns odometerColumns(int64_t bytes, int64_t target, std::string_view written, std::string_view separator) {
    OdometerColumns columns{.positions = {}, .decimals = 0, .separator = std::string(separator), .unit = std::string(written)};
    // The number and the unit: split at the first space, empty pieces dropped.
    std::vector<std::string_view> pieces;
    // Only the first space splits, so a unit with a space of its own stays whole. Empty pieces are
    // erased below, and anything but two pieces keeps the fallback of one wheel at 0.
    if (const size_t space = written.find(' '); space == std::string_view::npos) {
        pieces.push_back(written);
    } else {
        pieces.push_back(written.substr(0, space));
        pieces.push_back(written.substr(space + 1));
    }
    std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });

    double value = 0;
    int integerDigits = 1;
    if (pieces.size() == 2) {
        std::string number(pieces[0]);
        if (!separator.empty()) {
            // plainDecimal knows only the point, so "3,2" becomes "3.2" first. The search resumes
            // after the point just written, which also lets a separator of "." pass through
            // without looping forever.
            for (size_t at = number.find(separator); at != std::string::npos; at = number.find(separator, at + 1)) {
                number.replace(at, separator.size(), ".");
            }
        }
        if (const std::optional<double> parsed = plainDecimal(number)) {
            value = *parsed;
            columns.unit = std::string(pieces[1]);
            const size_t point = number.find('.');
            columns.decimals = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
            // The digits of ⌊value⌋ are those before the point, leading zeros aside.
            const std::string_view whole = std::string_view(number).substr(0, point);
            // "12.5" has two whole digits; "0.5" has no significant one and still gets a single
            // wheel for its 0.
            const size_t significant = whole.find_first_not_of('0');
            integerDigits = significant == std::string_view::npos ? 1 : static_cast<int>(whole.size() - significant);
        }
    }
    // The share of the target reached, times the written number: half the bytes of "3.2 GB" give
    // 1.6, passed on as 16 for two wheels with one decimal. The floor of 1 prevents a division by
    // zero.
    const double current =
        value > 0 ? static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(target, 1)) * value : 0;
    const int count = integerDigits + columns.decimals;
    columns.positions = MapMotion::odometerDigits(count, current * std::pow(10.0, columns.decimals));
    return columns;
}

} // namespace dustmere::app
