/*
 * Parses the text of a quarantine record into a struct of optional values. The text is trimmed at
 * both ends, split at semicolons into views of the caller's buffer, and its first three fields are
 * read independently, so a bad number leaves just its own value empty. Fields after the third are
 * ignored.
 */
#include "files/QuarantineInfo.h"

#include "base/Text.h"

#include <limits>
#include <vector>

namespace dustmere {
namespace {

// A base-16 number with an optional "+"; "-" only before a zero.
std::optional<uint64_t> hexNumber(std::string_view field, uint64_t maximum) {
    bool negative = false;
    if (field.starts_with('+') || field.starts_with('-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : field) {
        const int digit = hexDigitValue(c);
        // Tests before multiplying, so value * 16 + digit can't pass maximum or wrap around. With
        // a maximum of 0xFFFFFFFF, 0x0FFFFFFF may still take the digit F, but 0x10000000 may take
        // no further digit.
        if (digit < 0 || value > (maximum - static_cast<uint64_t>(digit)) / 16) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

std::string_view trimmed(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

} // namespace

std::optional<QuarantineInfo> QuarantineInfo::parse(std::string_view raw) {
    // The length is given because the set ends in a NUL, where a plain C string would stop.
    const std::string_view text = trimmed(raw, std::string_view(" \t\n\r\v\f\0", 7));
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t semicolon = text.find(';', start);
        fields.push_back(text.substr(start, semicolon == std::string_view::npos ? text.npos : semicolon - start));
        if (semicolon == std::string_view::npos) {
            break;
        }
        // Text that ends in a semicolon yields one more, empty field, so "0081;" has two fields
        // and gives flags without a time.
        start = semicolon + 1;
    }
    if (fields.size() < 2) {
        return std::nullopt;
    }
    QuarantineInfo info;
    if (auto flags = hexNumber(fields[0], std::numeric_limits<uint32_t>::max())) {
        info.flags = static_cast<uint32_t>(*flags);
    }
    // Seconds beyond what the clock can hold are an impossible date.
    using Clock = std::chrono::system_clock;
    const auto latest = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count());
    if (auto seconds = hexNumber(fields[1], std::numeric_limits<uint64_t>::max()); seconds && *seconds <= latest) {
        info.timestamp = TimePoint(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(static_cast<int64_t>(*seconds))));
    }
    if (fields.size() >= 3) {
        const std::string_view agent = trimmed(fields[2], " \t");
        if (!agent.empty()) {
            // Copied, since the view points into the caller's text.
            info.agent = std::string(agent);
        }
    }
    return info;
}

} // namespace dustmere
