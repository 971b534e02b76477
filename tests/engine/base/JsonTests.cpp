#include "base/Json.h"
#include "base/Saturating.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace dustmere;
using namespace std::string_literals;

TEST(StoredString, ValidTextIsWrittenAsItIsAndOtherBytesLosslessly) {
    struct Case {
        std::string bytes;
        std::string stored;
    } cases[] = {
        {"", ""},
        {"/home/ann/caf\xC3\xA9 100%", "/home/ann/caf\xC3\xA9 100%"}, // what every file already holds
        {"/data/x\xFF", "\0/data/x%FF"s},
        {"/data/x\xFE", "\0/data/x%FE"s},                              // never the same as x\xFF
        {"caf\xE9-\xC3\xA9%", "\0caf%E9-\xC3\xA9%25"s},                // valid runs stay readable
        {"\xED\xA0\x80", "\0%ED%A0%80"s},                              // a surrogate is no UTF-8
        {"\0mark"s, "\0%00mark"s},                                     // looks like the mark: marked too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeStoredString(c.bytes), c.stored) << c.bytes;
        EXPECT_EQ(decodeStoredString(c.stored), c.bytes) << c.bytes;
    }
    // Text that only begins like a mark comes back as it is.
    for (std::string odd : {"\0%zz"s, "\0%F"s, "\0100%"s}) {
        EXPECT_EQ(decodeStoredString(odd), odd);
    }
}

TEST(StoredString, EveryByteStringRoundTripsThroughAStrictReader) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 12);
    for (int run = 0; run < 2000; ++run) {
        std::string bytes;
        for (int n = length(random); n > 0; --n) {
            bytes += static_cast<char>(byte(random));
        }
        const std::string stored = encodeStoredString(bytes);
        ASSERT_TRUE(isValidUtf8(stored)) << run;
        // As a value and as a member name, through the writer and a strict parse.
        const std::string document = encodeStoredJson({{stored, stored}});
        nlohmann::json read = nlohmann::json::parse(document);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(decodeStoredString(read.begin().key()), bytes) << run;
        EXPECT_EQ(storedString(read.begin().value()), bytes) << run;
    }
    EXPECT_EQ(encodeStoredJson({{"p", encodeStoredString("/x\xFF")}}), R"({"p":"\u0000\/x%FF"})");
    EXPECT_FALSE(storedString(nlohmann::json(5)));
}

TEST(StoredInteger, OnlyWholeNumbersThatFitSixtyFourBits) {
    struct Case {
        const char* json;
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt}, // not -1
        {"1e30", std::nullopt},
        {"1.5", std::nullopt},
        {"\"7\"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedInteger(nlohmann::json::parse(c.json)), c.value) << c.json;
    }
}

TEST(Saturating, SumsStopAtTheEndsInsteadOfWrapping) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingAdd(max / 2 + 1, max / 2 + 1), max);
    EXPECT_EQ(saturatingAdd(min, -1), min);
    EXPECT_EQ(saturatingAdd(5, -7), -2);
    EXPECT_EQ(saturatingSubtract(0, min), max);
    EXPECT_EQ(saturatingSubtract(min, 1), min);
    EXPECT_EQ(saturatingSubtract(10, 3), 7);
}
