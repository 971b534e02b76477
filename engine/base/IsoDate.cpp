#include "base/IsoDate.h"

#include <date/date.h>

#include <charconv>

namespace dustmere {
namespace {

bool readNumber(std::string_view text, size_t& pos, size_t digits, int& out) {
    if (pos + digits > text.size()) {
        return false;
    }
    for (size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    pos += digits;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string formatIso8601(TimePoint time) {
    auto seconds = date::floor<std::chrono::seconds>(time);
    return date::format("%Y-%m-%dT%H:%M:%SZ", seconds);
}

std::optional<TimePoint> parseIso8601(std::string_view text) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, pos, 4, year) || !expect(text, pos, '-') || !readNumber(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readNumber(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readNumber(text, pos, 2, hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readNumber(text, pos, 2, second)) {
        return std::nullopt;
    }
    std::chrono::milliseconds fraction{0};
    if (expect(text, pos, '.')) {
        size_t start = pos;
        int scale = 100;
        int millis = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            millis += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) {
            return std::nullopt;
        }
        fraction = std::chrono::milliseconds(millis);
    }
    std::chrono::minutes offset{0};
    if (expect(text, pos, 'Z')) {
        // UTC
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offHours = 0, offMinutes = 0;
        if (!readNumber(text, pos, 2, offHours)) {
            return std::nullopt;
        }
        expect(text, pos, ':');
        if (!readNumber(text, pos, 2, offMinutes)) {
            return std::nullopt;
        }
        offset = std::chrono::minutes(sign * (offHours * 60 + offMinutes));
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    date::year_month_day ymd{date::year(year), date::month(unsigned(month)), date::day(unsigned(day))};
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    auto time = date::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                std::chrono::seconds(second) + fraction - offset;
    return timePointFromMilliseconds(time.time_since_epoch().count());
}

std::optional<TimePoint> timePointFromSeconds(double secondsSince1970) {
    using Limit = std::chrono::duration<double>;
    // Compared in double: the limits round outwards, so stay a second inside.
    const double lowest = Limit(TimePoint::min().time_since_epoch()).count() + 1;
    const double highest = Limit(TimePoint::max().time_since_epoch()).count() - 1;
    if (!(secondsSince1970 >= lowest && secondsSince1970 <= highest)) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::round<TimePoint::duration>(Limit(secondsSince1970)));
}

std::optional<TimePoint> timePointFromMilliseconds(int64_t millisecondsSince1970) {
    using std::chrono::milliseconds;
    const auto lowest = std::chrono::ceil<milliseconds>(TimePoint::min().time_since_epoch()).count();
    const auto highest = std::chrono::floor<milliseconds>(TimePoint::max().time_since_epoch()).count();
    if (millisecondsSince1970 < lowest || millisecondsSince1970 > highest) {
        return std::nullopt;
    }
    return TimePoint(milliseconds(millisecondsSince1970));
}

} // namespace dustmere
