/*
 * Turns time points into localized date texts and day boundaries through ICU. The four text
 * functions each choose a style and pass a new formatter to one shared helper, which sets the zone
 * and converts the result. Day titles and the cleanup calendar rest on the same start-of-day
 * calculation, so both split days at the same instants for a given zone.
 */
#include "collector/CleanupDates.h"

#include "core/TextTables.h"

#include "base/ByteSize.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace dustmere::app {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

UDate udate(TimePoint time) { return std::chrono::duration_cast<Milliseconds>(time.time_since_epoch()).count(); }

// UDate is a count of milliseconds since the Unix epoch held in a double, so the cast back drops
// whatever TimePoint's own unit cannot express.
TimePoint timePoint(UDate date) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Milliseconds(date)));
}

// The caller owns the returned zone; both uses hand it straight to an ICU object that adopts it.
icu::TimeZone* makeZone(const std::string& timeZone) {
    return timeZone.empty() ? icu::TimeZone::createDefault()
                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone));
}

icu::Locale formattingLocale() { return icu::Locale(ByteSize::locale().identifier.c_str()); }

// Takes ownership of the formatter, and returns an empty string if ICU could not create one.
QString format(icu::DateFormat* made, TimePoint time, const std::string& timeZone) {
    std::unique_ptr<icu::DateFormat> formatter(made);
    if (!formatter) {
        return {};
    }
    formatter->adoptTimeZone(makeZone(timeZone));
    icu::UnicodeString text;
    formatter->format(udate(time), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

// The start of the day that holds `time`, in the zone.
TimePoint startOfDay(TimePoint time, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(makeZone(timeZone), status));
    if (U_FAILURE(status)) {
        return time;
    }
    calendar->setTime(udate(time), status);
    // Clearing the clock fields in the calendar, not subtracting a fixed span, keeps the result
    // right on days when the clocks change.
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar->getTime(status);
    // On failure the time comes back unchanged, so callers always get a usable value, though not a
    // day start.
    return U_FAILURE(status) ? time : timePoint(start);
}

} // namespace

QString shortTimeText(TimePoint time, const std::string& timeZone) {
    return format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, formattingLocale()), time, timeZone);
}

QString abbreviatedDateText(TimePoint time, const std::string& timeZone) {
    return format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, formattingLocale()), time, timeZone);
}

QString abbreviatedDateTimeText(TimePoint time, const std::string& timeZone) {
    return format(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort,
                                                          formattingLocale()),
                  time, timeZone);
}

QString completeDateText(TimePoint time, const std::string& timeZone) {
    return format(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, formattingLocale()), time, timeZone);
}

// Compares day starts, not elapsed hours: at 00:10, a time twenty minutes earlier is already
// "Yesterday". Later days also get the complete date.
QString cleanupDayTitle(TimePoint day, const DayClock& clock) {
    const TimePoint dayStart = startOfDay(day, clock.timeZone);
    const TimePoint today = startOfDay(clock.now, clock.timeZone);
    if (dayStart == today) {
        return localizedText("Today");
    }
    // Noon of the day before: a day of 23 or 25 hours still lands in it.
    if (dayStart == startOfDay(today - std::chrono::hours(12), clock.timeZone)) {
        return localizedText("Yesterday");
    }
    return completeDateText(day, clock.timeZone);
}

CleanupCalendar calendarIn(const std::string& timeZone) {
    // The zone name is captured by value because the returned calendar outlives the argument.
    return CleanupCalendar{[timeZone](TimePoint time) { return startOfDay(time, timeZone); }};
}

} // namespace dustmere::app
