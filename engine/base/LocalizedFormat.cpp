#include "base/LocalizedFormat.h"

#include "base/ByteSize.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/fmtable.h>
#include <unicode/listformatter.h>
#include <unicode/msgfmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace dustmere {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string currentLocale() { return ByteSize::locale().identifier; }

int64_t millisecondsOf(TimePoint time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The calendar of the zone set to `time`.
std::unique_ptr<icu::Calendar> calendarAt(TimePoint time, const std::string& timeZone, const icu::Locale& locale,
                                          UErrorCode& status) {
    icu::TimeZone* zone = timeZone.empty() ? icu::TimeZone::createDefault()
                                           : icu::TimeZone::createTimeZone(unicode(timeZone));
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone, locale, status)); // owns zone
    if (U_FAILURE(status)) {
        return nullptr;
    }
    calendar->setTime(static_cast<UDate>(millisecondsOf(time)), status);
    return calendar;
}

// The calendar of the zone set to the first instant of the day holding `time`.
std::unique_ptr<icu::Calendar> startOfDay(TimePoint time, const std::string& timeZone, const icu::Locale& locale,
                                          UErrorCode& status) {
    std::unique_ptr<icu::Calendar> calendar = calendarAt(time, timeZone, locale, status);
    if (!calendar) {
        return nullptr;
    }
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    calendar->getTime(status); // settles the fields
    return calendar;
}

// Whole units from the start of `from`'s day to the start of `to`'s day;
// negative when `to` lies before.
int32_t difference(const icu::Calendar& from, const icu::Calendar& to, UCalendarDateFields field,
                   UErrorCode& status) {
    std::unique_ptr<icu::Calendar> walker(from.clone());
    return walker->fieldDifference(to.getTime(status), field, status);
}

// A message's format for a locale, parsed once on each thread: parsing it,
// with the plural rules and number formats it names, costs many times what
// filling it in does, and the same few messages are filled in again and
// again (a screen's texts at every change, the scan's figures at every
// refresh). Null when the pattern does not parse.
const icu::MessageFormat* messageFormat(std::string_view pattern, const std::string& localeId) {
    thread_local std::map<std::string, std::unique_ptr<icu::MessageFormat>, std::less<>> formats;
    std::string key = localeId;
    key += '\0';
    key += pattern;
    if (const auto known = formats.find(key); known != formats.end()) {
        return known->second.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto format = std::make_unique<icu::MessageFormat>(unicode(pattern), icu::Locale(localeId.c_str()), parseError,
                                                       status);
    if (U_FAILURE(status)) {
        format.reset();
    }
    // Only messages made up on the fly could fill it: it starts again.
    if (formats.size() >= 512) {
        formats.clear();
    }
    return formats.emplace(std::move(key), std::move(format)).first->second.get();
}

} // namespace

std::string formatAndList(const std::vector<std::string>& items, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icu::Locale(localeId.c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    std::vector<icu::UnicodeString> strings;
    strings.reserve(items.size());
    for (const std::string& item : items) {
        strings.push_back(unicode(item));
    }
    icu::UnicodeString result;
    if (U_SUCCESS(status)) {
        formatter->format(strings.data(), static_cast<int32_t>(strings.size()), result, status);
    }
    if (U_FAILURE(status)) {
        std::string joined;
        for (const std::string& item : items) {
            joined += joined.empty() ? item : ", " + item;
        }
        return joined;
    }
    return utf8(result);
}

std::string formatAndList(const std::vector<std::string>& items) { return formatAndList(items, currentLocale()); }

std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments,
                          const std::string& localeId) {
    const icu::MessageFormat* format = messageFormat(pattern, localeId);
    if (!format) {
        return std::string(pattern);
    }
    std::vector<icu::Formattable> values;
    values.reserve(arguments.size());
    for (const MessageArgument& argument : arguments) {
        if (const auto* number = std::get_if<int64_t>(&argument)) {
            values.emplace_back(static_cast<int64_t>(*number));
        } else {
            values.emplace_back(unicode(std::get<std::string>(argument)));
        }
    }
    icu::UnicodeString result;
    icu::FieldPosition ignored;
    UErrorCode status = U_ZERO_ERROR;
    format->format(values.data(), static_cast<int32_t>(values.size()), result, ignored, status);
    return U_SUCCESS(status) ? utf8(result) : std::string(pattern);
}

std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments) {
    return formatMessage(pattern, arguments, currentLocale());
}

std::string relativeDayText(TimePoint date, TimePoint now, const std::string& timeZone, const std::string& localeId) {
    const icu::Locale locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const auto today = startOfDay(now, timeZone, locale, status);
    const auto day = startOfDay(date, timeZone, locale, status);
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status) || !today || !day) {
        return {};
    }
    // The largest unit that is not zero, as people say it: 10 days back is
    // "last week", 40 days back "last month".
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_DAY;
    if (const int32_t years = difference(*today, *day, UCAL_YEAR, status); years != 0) {
        offset = years;
        unit = UDAT_REL_UNIT_YEAR;
    } else if (const int32_t months = difference(*today, *day, UCAL_MONTH, status); months != 0) {
        offset = months;
        unit = UDAT_REL_UNIT_MONTH;
    } else {
        const int32_t days = difference(*today, *day, UCAL_DATE, status);
        offset = days / 7 != 0 ? days / 7 : days;
        unit = days / 7 != 0 ? UDAT_REL_UNIT_WEEK : UDAT_REL_UNIT_DAY;
    }
    icu::UnicodeString result;
    formatter.format(offset, unit, result, status);
    return U_SUCCESS(status) ? utf8(result) : std::string();
}

std::string relativeDayText(TimePoint date, TimePoint now, const std::string& timeZone) {
    return relativeDayText(date, now, timeZone, currentLocale());
}

std::string relativeDateText(TimePoint date, TimePoint now, const std::string& timeZone, const std::string& localeId) {
    const icu::Locale locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> walker = calendarAt(now, timeZone, locale, status);
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status) || !walker) {
        return {};
    }
    // The largest whole unit between the two, counted on the calendar from
    // now: 26 hours back is "yesterday", 3 hours back "3 hours ago".
    const UDate target = static_cast<UDate>(millisecondsOf(date));
    constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},       {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR}, {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& [field, relativeUnit] : units) {
        // Each difference moves the walker on, so the next unit counts the rest.
        if (const int32_t count = walker->fieldDifference(target, field, status); count != 0) {
            offset = count;
            unit = relativeUnit;
            break;
        }
    }
    icu::UnicodeString result;
    formatter.format(offset, unit, result, status);
    return U_SUCCESS(status) ? utf8(result) : std::string();
}

std::string relativeDateText(TimePoint date, TimePoint now, const std::string& timeZone) {
    return relativeDateText(date, now, timeZone, currentLocale());
}

std::string mediumDateTimeText(TimePoint date, const std::string& timeZone, const std::string& localeId) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(localeId.c_str())));
    if (!format) {
        return {};
    }
    if (!timeZone.empty()) {
        format->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone)));
    }
    icu::UnicodeString result;
    format->format(static_cast<UDate>(millisecondsOf(date)), result);
    return utf8(result);
}

std::string mediumDateTimeText(TimePoint date, const std::string& timeZone) {
    return mediumDateTimeText(date, timeZone, currentLocale());
}

struct MediumDateFormat::Formatter {
    std::unique_ptr<icu::DateFormat> format;
};

MediumDateFormat::MediumDateFormat(const std::string& timeZone, const std::string& localeId)
    : formatter_(std::make_unique<Formatter>()) {
    formatter_->format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium,
                                                                 icu::Locale(localeId.c_str())));
    if (formatter_->format && !timeZone.empty()) {
        formatter_->format->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone)));
    }
}

MediumDateFormat::MediumDateFormat(const std::string& timeZone) : MediumDateFormat(timeZone, currentLocale()) {}

MediumDateFormat::~MediumDateFormat() = default;
MediumDateFormat::MediumDateFormat(MediumDateFormat&&) noexcept = default;
MediumDateFormat& MediumDateFormat::operator=(MediumDateFormat&&) noexcept = default;

std::string MediumDateFormat::text(TimePoint date) const {
    if (!formatter_ || !formatter_->format) {
        return {};
    }
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString result;
    formatter_->format->format(static_cast<UDate>(millis), result);
    return utf8(result);
}

} // namespace dustmere
