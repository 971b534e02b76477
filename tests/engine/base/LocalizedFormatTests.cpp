#include "base/LocalizedFormat.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

using namespace dustmere;

namespace {

TimePoint at(const char* iso) { return *parseIso8601(iso); }

} // namespace

TEST(LocalizedFormat, JoinsListsAsTheLocaleDoes) {
    struct Case {
        std::vector<std::string> items;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "en_US", ""},
        {{"Safari"}, "en_US", "Safari"},
        {{"Safari", "Xcode"}, "en_US", "Safari and Xcode"},
        {{"Mail", "Safari", "Xcode"}, "en_US", "Mail, Safari, and Xcode"},
        {{"Mail", "Safari", "Xcode"}, "de_DE", "Mail, Safari und Xcode"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatAndList(c.items, c.locale), c.expected) << c.locale << " " << c.items.size();
    }
}

TEST(LocalizedFormat, FormatsCountedMessages) {
    const char* items = "{0, plural, one {Moved # item to the Trash} other {Moved # items to the Trash}}";
    struct Case {
        std::string_view pattern;
        std::vector<MessageArgument> arguments;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {items, {int64_t{1}}, "en_US", "Moved 1 item to the Trash"},
        {items, {int64_t{0}}, "en_US", "Moved 0 items to the Trash"},
        {items, {int64_t{1234}}, "en_US", "Moved 1,234 items to the Trash"},
        {"{0} put back", {int64_t{1234}}, "de_DE", "1.234 put back"},
        {"{0} — {1} free of {2}", {std::string("Disk"), std::string("1 GB"), std::string("2 GB")}, "en_US",
         "Disk — 1 GB free of 2 GB"},
        {"Open Dustmere to see what''s taking up {0}.", {std::string("space")}, "en_US",
         "Open Dustmere to see what's taking up space."},
        {"{0, plural, one {broken", {int64_t{1}}, "en_US", "{0, plural, one {broken"}, // does not parse
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMessage(c.pattern, c.arguments, c.locale), c.expected) << c.pattern;
    }
}

// One message filled in for several locales and numbers in turn, on several
// threads at once: each text follows its own locale's plural rules and digits.
TEST(LocalizedFormat, FormatsOneMessageForLocalesInTurn) {
    const char* items = "{0, plural, one {Moved # item to the Trash} other {Moved # items to the Trash}}";
    struct Case {
        std::string_view pattern;
        int64_t count;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {items, 0, "en_US", "Moved 0 items to the Trash"},
        {items, 0, "fr_FR", "Moved 0 item to the Trash"}, // zero is "one" in French
        {items, 1234, "de_DE", "Moved 1.234 items to the Trash"},
        {items, 1234, "en_US", "Moved 1,234 items to the Trash"},
        {"{0} put back", 1234, "de_DE", "1.234 put back"},
        {"{0} put back", 1234, "en_US", "1,234 put back"},
        {"{0, plural, one {broken", 1, "en_US", "{0, plural, one {broken"},
    };
    const auto formatAll = [&cases] {
        int wrong = 0;
        for (int round = 0; round < 3; ++round) {
            for (const Case& c : cases) {
                wrong += formatMessage(c.pattern, {c.count}, c.locale) != c.expected ? 1 : 0;
            }
        }
        return wrong;
    };
    EXPECT_EQ(formatAll(), 0);
    std::vector<std::future<int>> others;
    for (int thread = 0; thread < 4; ++thread) {
        others.push_back(std::async(std::launch::async, formatAll));
    }
    for (std::future<int>& other : others) {
        EXPECT_EQ(other.get(), 0);
    }
}

TEST(LocalizedFormat, SaysDaysRelativeToTodayInTheGivenZone) {
    struct Case {
        const char* date;
        const char* now;
        const char* zone;
        const char* locale;
        const char* expected;
    };
    const char* now = "2025-03-12T10:00:00Z"; // 11:00 in Berlin
    const Case cases[] = {
        {"2025-03-12T00:30:00Z", now, "Europe/Berlin", "en_US", "today"},
        {"2025-03-11T23:30:00Z", now, "Europe/Berlin", "en_US", "today"}, // 00:30 local
        {"2025-03-11T22:59:00Z", now, "Europe/Berlin", "en_US", "yesterday"}, // 23:59 local, 11 hours ago
        {"2025-03-11T22:59:00Z", now, "UTC", "en_US", "yesterday"},
        {"2025-03-11T23:30:00Z", now, "UTC", "en_US", "yesterday"},
        {"2025-03-10T12:00:00Z", now, "Europe/Berlin", "en_US", "2 days ago"},
        {"2025-03-06T12:00:00Z", now, "Europe/Berlin", "en_US", "6 days ago"},
        {"2025-03-05T12:00:00Z", now, "Europe/Berlin", "en_US", "last week"},
        {"2025-02-27T12:00:00Z", now, "Europe/Berlin", "en_US", "last week"},
        {"2025-02-26T12:00:00Z", now, "Europe/Berlin", "en_US", "2 weeks ago"},
        {"2025-02-10T12:00:00Z", now, "Europe/Berlin", "en_US", "last month"},
        {"2024-12-01T12:00:00Z", now, "Europe/Berlin", "en_US", "3 months ago"},
        {"2024-03-12T12:00:00Z", now, "Europe/Berlin", "en_US", "last year"},
        {"2023-01-01T12:00:00Z", now, "Europe/Berlin", "en_US", "2 years ago"},
        {"2025-03-13T08:00:00Z", now, "Europe/Berlin", "en_US", "tomorrow"},
        {"2025-03-11T12:00:00Z", now, "Europe/Berlin", "de_DE", "gestern"},
        // Across the change to summer time: the day before is still yesterday.
        {"2025-03-29T23:30:00Z", "2025-03-31T10:00:00Z", "Europe/Berlin", "en_US", "yesterday"},
        // 22:00 on the 11th in Los Angeles; 01:00 the same day is today.
        {"2025-03-11T08:00:00Z", "2025-03-12T05:00:00Z", "America/Los_Angeles", "en_US", "today"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDayText(at(c.date), at(c.now), c.zone, c.locale), c.expected) << c.date << " " << c.zone;
    }
}

TEST(LocalizedFormat, SaysDatesInTheirLargestWholeUnitInFullWords) {
    struct Case {
        const char* date;
        const char* now;
        const char* zone;
        const char* locale;
        const char* expected;
    };
    const char* now = "2025-03-12T10:00:00Z";
    const Case cases[] = {
        {"2025-03-12T10:00:00Z", now, "UTC", "en_US", "now"},
        {"2025-03-12T09:59:59Z", now, "UTC", "en_US", "1 second ago"},
        {"2025-03-12T09:59:30Z", now, "UTC", "en_US", "30 seconds ago"},
        {"2025-03-12T09:55:00Z", now, "UTC", "en_US", "5 minutes ago"},
        {"2025-03-12T09:00:00Z", now, "UTC", "en_US", "1 hour ago"},
        {"2025-03-12T07:00:00Z", now, "UTC", "en_US", "3 hours ago"},
        // Not a calendar day back yet: hours, even across midnight.
        {"2025-03-11T12:00:00Z", now, "UTC", "en_US", "22 hours ago"},
        {"2025-03-11T08:00:00Z", now, "UTC", "en_US", "yesterday"},
        {"2025-03-08T10:00:00Z", now, "UTC", "en_US", "4 days ago"},
        {"2025-03-05T10:00:00Z", now, "UTC", "en_US", "last week"},
        {"2025-02-20T10:00:00Z", now, "UTC", "en_US", "2 weeks ago"},
        {"2025-02-12T10:00:00Z", now, "UTC", "en_US", "last month"},
        {"2025-01-01T10:00:00Z", now, "UTC", "en_US", "2 months ago"},
        {"2024-03-12T10:00:00Z", now, "UTC", "en_US", "last year"},
        {"2023-01-01T10:00:00Z", now, "UTC", "en_US", "2 years ago"},
        {"2025-03-12T12:00:00Z", now, "UTC", "en_US", "in 2 hours"},
        {"2025-03-13T10:00:00Z", now, "UTC", "en_US", "tomorrow"},
        // Across the change to summer time a calendar day is 23 hours.
        {"2025-03-29T11:00:00Z", "2025-03-30T10:00:00Z", "Europe/Berlin", "en_US", "yesterday"},
        {"2025-03-12T09:55:00Z", now, "UTC", "de_DE", "vor 5 Minuten"},
        {"2025-03-11T08:00:00Z", now, "UTC", "de_DE", "gestern"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDateText(at(c.date), at(c.now), c.zone, c.locale), c.expected) << c.date << " " << c.zone;
    }
}

TEST(LocalizedFormat, WritesDatesWithAnAbbreviatedDateAndAShortTime) {
    struct Case {
        const char* date;
        const char* zone;
        const char* locale;
        const char* expected;
    };
    // ICU puts a narrow no-break space (U+202F) before "AM".
    const Case cases[] = {
        {"2025-12-11T05:48:29Z", "UTC", "en_US", "Dec 11, 2025, 5:48\u202FAM"},
        {"2025-12-11T05:48:29Z", "Europe/Berlin", "de_DE", "11.12.2025, 06:48"},
        {"2025-12-11T23:30:00Z", "America/Los_Angeles", "en_US", "Dec 11, 2025, 3:30\u202FPM"},
        {"2025-12-11T23:30:00Z", "Europe/Berlin", "en_US", "Dec 12, 2025, 12:30\u202FAM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mediumDateTimeText(at(c.date), c.zone, c.locale), c.expected) << c.date << " " << c.zone;
    }
}

TEST(LocalizedFormat, WritesDatesWithoutATimeOfDay) {
    struct Case {
        TimePoint date;
        const char* zone;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {at("2025-12-11T05:48:29Z"), "UTC", "en_US", "Dec 11, 2025"},
        {at("2025-12-11T23:30:00Z"), "Europe/Berlin", "en_US", "Dec 12, 2025"},
        {at("2025-12-11T05:48:29Z"), "Europe/Berlin", "de_DE", "11.12.2025"},
        {at("2025-03-04T12:00:00Z"), "UTC", "ja_JP", "2025/03/04"},
        // Far from now either way, as file systems may store them.
        {at("1900-01-01T12:00:00Z"), "UTC", "en_US", "Jan 1, 1900"},
        {TimePoint::max(), "UTC", "en_US", "Apr 11, 2262"},
        {TimePoint::min(), "UTC", "en_US", "Sep 21, 1677"},
    };
    for (const Case& c : cases) {
        const MediumDateFormat format(c.zone, c.locale);
        EXPECT_EQ(format.text(c.date), c.expected) << c.zone << " " << c.locale;
        // Formatting again with the same formatter gives the same text.
        EXPECT_EQ(format.text(c.date), c.expected);
    }
}
