/*
 * Checks how byte counts, signed differences and shares of a total turn into display text, and how
 * free space is graded and summed up. The cases are mostly tables whose rows pair an input with
 * its exact result, many of them set on either side of a rounding or unit boundary. The formatting
 * tables pass a FormatLocale explicitly, while one test replaces the process-wide locale and must
 * put the POSIX one back for whatever runs after it.
 */
#include "base/ByteSize.h"
#include "base/VolumeUsage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dustmere;

namespace {

// The second member is the decimal separator, given apart from the identifier, so a row can pair a
// language with an odd or empty separator.
const FormatLocale posix{"en_US_POSIX", "."};
const FormatLocale french{"fr_FR", ","};
const FormatLocale german{"de_DE", ","};
const FormatLocale japanese{"ja_JP", "."};
const FormatLocale chinese{"zh-Hans_CN", "."};
// French and German rows expect a no-break space before the sign; POSIX and Japanese rows expect
// none.
const std::string nbspPercent = "\u00A0%";

} // namespace

TEST(ByteSize, BytesInDecimalUnitsWithOneDecimal) {
    // Below 100 of a unit one decimal is kept and a zero decimal dropped; from 100 up the number
    // is whole. So 1'049 gives "1 KB", 1'050 gives "1.1 KB" and 100'500 gives "101 KB". Rounding
    // can carry into the next unit: 999'500 would read 1000 KB and becomes "1 MB".
    struct Case {
        int64_t bytes;
        std::string text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'049, "1 KB"},
        {1'050, "1.1 KB"},
        {1'500, "1.5 KB"},
        {1'950, "2 KB"},
        {9'950, "10 KB"},
        {99'949, "99.9 KB"},
        {99'950, "100 KB"},
        {100'499, "100 KB"},
        {100'500, "101 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {999'950, "1 MB"},
        {1'050'000, "1.1 MB"},
        {123'456'789, "123 MB"},
        {999'950'000, "1 GB"},
        {5'000'000'000, "5 GB"},
        {std::numeric_limits<int64_t>::max(), "9.2 EB"},
        {std::numeric_limits<int64_t>::min(), "-9.2 EB"},
        {-1, "-1 byte"},
        {-1'500, "-1.5 KB"},
    };
    for (const Case& c : cases) {
        // The lowest int64_t has no positive counterpart, so a formatter that simply negated its
        // input would overflow on that row.
        EXPECT_EQ(ByteSize::format(c.bytes, posix), c.text) << c.bytes;
    }
}

TEST(ByteSize, UnitWordsOfOtherLanguages) {
    struct Case {
        FormatLocale locale;
        int64_t bytes;
        std::string text;
    } cases[] = {
        {french, 1, "1 octet"},        {french, 2, "2 octets"},     {french, 1'500, "1,5 ko"},
        {french, 2'500'000, "2,5 Mo"}, {german, 2, "2 Byte"},       {german, 1'500, "1,5 KB"},
        {japanese, 2, "2 バイト"},     {japanese, 1'500, "1.5 KB"}, {chinese, 1, "1 字节"},
        {{"pt_BR", ","}, 1'500, "1,5 KB"}, {{"pt_BR", ","}, 2, "2 bytes"},
        {{"xx", ""}, 1'500, "1.5 KB"},  // no separator: "."
        {{"xx", ",,"}, 1'500, "1.5 KB"}, // longer than one character: "."
        {{"ar", "\u066B"}, 1'500, "1\u066B5 KB"}, // one character, several bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteSize::format(c.bytes, c.locale), c.text) << c.locale.identifier << " " << c.bytes;
    }
}

TEST(ByteSize, SignedDifferencesUseTheMinusSign) {
    EXPECT_EQ(ByteSize::formatSigned(1'500, posix), "+1.5 KB");
    // The minus here is U+2212, whereas plain format writes an ASCII hyphen, as in "-1.5 KB". Zero
    // gets no sign at all.
    EXPECT_EQ(ByteSize::formatSigned(-1'500, posix), "\u22121.5 KB");
    EXPECT_EQ(ByteSize::formatSigned(0, posix), "0 bytes");
    EXPECT_EQ(ByteSize::formatSigned(std::numeric_limits<int64_t>::min(), posix), "\u22129.2 EB");
}

TEST(ByteSize, Percentages) {
    // Below ten percent one decimal is kept, above it the number is whole: 55 of 1000 is "5.5%", 1
    // of 8 is 12.5 and gives "13%". 999 of 10000 is 9.99 and rounds up to "10%". A share too small
    // for one decimal shows as "<0.1%", and a zero total or negative part as "0%".
    struct Case {
        FormatLocale locale;
        int64_t part, total;
        std::string text;
    } cases[] = {
        {posix, 0, 100, "0%"},     {posix, 5, 0, "0%"},        {posix, -5, 100, "0%"},
        {posix, 1, 2000, "<0.1%"}, {posix, 1, 1000, "0.1%"},   {posix, 5, 100, "5%"},
        {posix, 55, 1000, "5.5%"}, {posix, 999, 10000, "10%"}, {posix, 9949, 100000, "9.9%"},
        {posix, 1, 8, "13%"},      {posix, 2, 3, "67%"},       {posix, 995, 1000, "100%"},
        {posix, 3, 2, "150%"},     {french, 1, 8, "13" + nbspPercent}, {french, 1, 2000, "<0,1" + nbspPercent},
        {german, 55, 1000, "5,5" + nbspPercent}, {japanese, 1, 8, "13%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteSize::formatPercent(c.part, c.total, c.locale), c.text) << c.part << "/" << c.total;
    }
}

TEST(ByteSize, ProcessLocaleStartsAsPosixAndCanBeReplaced) {
    EXPECT_EQ(ByteSize::string(1'500), "1.5 KB");
    EXPECT_EQ(ByteSize::decimalSeparator(), ".");
    ByteSize::setLocale(FormatLocale::named("fr_FR"));
    EXPECT_EQ(ByteSize::string(1'500), "1,5 ko");
    EXPECT_EQ(ByteSize::signedString(-1'500), "\u22121,5 ko");
    EXPECT_EQ(ByteSize::percentString(1, 8), "13" + nbspPercent);
    EXPECT_EQ(ByteSize::decimalSeparator(), ",");
    // The locale is shared by the whole process, so leaving French set would change the text that
    // later tests expect.
    ByteSize::setLocale(FormatLocale::named("en_US_POSIX"));
    EXPECT_EQ(ByteSize::string(1'500), "1.5 KB");
}

TEST(FreeSpaceLevel, StrictBoundaries) {
    // An amount or a share can decide the level. 4'999'999'999 of 50 GB is critical although
    // almost 10% is free, and 40 GB of 1 TB is critical at 4%. Landing exactly on a limit gives
    // the milder level, as 20 GB of 100 GB does.
    struct Case {
        int64_t total, available;
        FreeSpaceLevel level;
    } cases[] = {
        {0, 100, FreeSpaceLevel::normal},
        {-5, 0, FreeSpaceLevel::normal},
        {50'000'000'000, 4'999'999'999, FreeSpaceLevel::critical},
        {50'000'000'000, 5'000'000'000, FreeSpaceLevel::low},
        {100'000'000'000, 5'000'000'000, FreeSpaceLevel::low},
        {200'000'000'000, 10'000'000'000, FreeSpaceLevel::low},
        {100'000'000'000, 19'999'999'999, FreeSpaceLevel::low},
        {100'000'000'000, 20'000'000'000, FreeSpaceLevel::normal},
        {1'000'000'000'000, 140'000'000'000, FreeSpaceLevel::low},
        {1'000'000'000'000, 150'000'000'000, FreeSpaceLevel::normal},
        {1'000'000'000'000, 40'000'000'000, FreeSpaceLevel::critical},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freeSpaceLevel(c.total, c.available), c.level) << c.total << " " << c.available;
    }
    EXPECT_EQ(freeSpaceLevelFromString(toString(FreeSpaceLevel::critical)), FreeSpaceLevel::critical);
    EXPECT_FALSE(freeSpaceLevelFromString("Low"));
}

TEST(VolumeUsage, ClampsAndDescribes) {
    // The total is raised to at least zero first, then the available bytes are held between zero
    // and that total, so used() cannot go negative.
    EXPECT_EQ(VolumeUsage(100, 150), VolumeUsage(100, 100));
    EXPECT_EQ(VolumeUsage(-5, 10), VolumeUsage(0, 0));
    EXPECT_EQ(VolumeUsage(100, -1), VolumeUsage(100, 0));
    VolumeUsage usage(500'000'000'000, 125'000'000'000);
    EXPECT_EQ(usage.used(), 375'000'000'000);
    EXPECT_DOUBLE_EQ(usage.usedFraction(), 0.75);
    EXPECT_DOUBLE_EQ(usage.freeFraction(), 0.25);
    // An empty volume would divide zero by zero; the fraction is defined as 0 instead of NaN.
    EXPECT_DOUBLE_EQ(VolumeUsage(0, 0).freeFraction(), 0);
    EXPECT_EQ(usage.freeText(), "125 GB free");
    EXPECT_EQ(usage.summary("Data"), "Data \u2014 125 GB free of 500 GB");
}
