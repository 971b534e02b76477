#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Locale-aware pieces of sentences: lists, counted texts, dates and relative days.
// `localeId` is an ICU identifier ("de_DE"); every function has an overload
// that uses the locale ByteSize formats with.
namespace dustmere {

// Names joined as the locale joins a list of type "and": "A", "A and B",
// "A, B, and C" in English.
std::string formatAndList(const std::vector<std::string>& items, const std::string& localeId);
std::string formatAndList(const std::vector<std::string>& items);

using MessageArgument = std::variant<int64_t, std::string>;

// An ICU message pattern ("{0, plural, one {# item} other {# items}}") with
// its arguments, numbers in the locale's digits and grouping. A pattern that
// does not parse comes back as it is.
std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments,
                          const std::string& localeId);
std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments);

// The day of `date` said relative to the day of `now` in the time zone
// (an IANA name; empty for the system's), as whole calendar days, weeks,
// months or years: "today", "yesterday", "2 days ago", "last week",
// "3 months ago", "tomorrow". Never a time of day.
std::string relativeDayText(TimePoint date, TimePoint now, const std::string& timeZone, const std::string& localeId);
std::string relativeDayText(TimePoint date, TimePoint now, const std::string& timeZone = {});

// `date` said relative to `now` in its largest whole unit, counted on the
// calendar of the time zone, with the locale's names where it has them and
// full unit words otherwise: "now", "30 seconds ago", "5 minutes ago",
// "3 hours ago", "yesterday", "4 days ago", "last week", "last month",
// "2 years ago", "in 2 hours".
std::string relativeDateText(TimePoint date, TimePoint now, const std::string& timeZone, const std::string& localeId);
std::string relativeDateText(TimePoint date, TimePoint now, const std::string& timeZone = {});

// A date with its time of day as the locale writes it with an abbreviated
// date and a short time ("Dec 11, 2025, 5:48 AM" in English), in the time
// zone (an IANA name; empty for the system's).
std::string mediumDateTimeText(TimePoint date, const std::string& timeZone, const std::string& localeId);
std::string mediumDateTimeText(TimePoint date, const std::string& timeZone = {});

// Dates as the locale writes them with an abbreviated month and no time of
// day ("Dec 11, 2025" in English), in the time zone (an IANA name; empty for
// the system's). It keeps one formatter for many dates, as a table does for
// its rows; one thread at a time.
class MediumDateFormat {
public:
    MediumDateFormat(const std::string& timeZone, const std::string& localeId);
    explicit MediumDateFormat(const std::string& timeZone = {});
    ~MediumDateFormat();
    MediumDateFormat(MediumDateFormat&&) noexcept;
    MediumDateFormat& operator=(MediumDateFormat&&) noexcept;

    std::string text(TimePoint date) const;

private:
    struct Formatter;
    std::unique_ptr<Formatter> formatter_;
};

} // namespace dustmere
