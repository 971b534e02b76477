/*
 * Checks the engine's text helpers against fixed inputs: lowercasing, UTF-8 validity, repair for
 * display, natural ordering and splitting. The helpers are free functions called directly, and the
 * natural order is given its locale before it compares.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

using namespace dustmere;

TEST(Text, LowercasingIsLocaleIndependentAndComposed) {
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"Node_Modules", "node_modules"},
        {"ÄRGER", "ärger"},
        {"I", "i"},                           // no Turkish dotless i
        {"Cafe\xCC\x81", "caf\xC3\xA9"},     // decomposed é comes back composed
        {"A\xFF" "B", "a\xFF" "b"},          // invalid UTF-8: bytes kept, ASCII lowered
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lowercased(c.input), c.expected) << c.input;
    }
}

TEST(Text, ValidityAndDisplay) {
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_TRUE(isValidUtf8("日本"));
    EXPECT_FALSE(isValidUtf8("bad\xC3"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // a lone surrogate
    // The stray byte FF turns into U+FFFD, written EF BF BD in UTF-8, while its neighbours stay.
    EXPECT_EQ(displayText("a\xFFz"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(displayText("ok"), "ok");
}

TEST(Text, NaturalOrderIsCaseInsensitiveWithNumbersByValue) {
    setNaturalOrderLocale("en_US");
    EXPECT_LT(naturalCompare("file9", "file10"), 0);
    EXPECT_LT(naturalCompare("a", "B"), 0);
    EXPECT_EQ(naturalCompare("abc", "ABC"), 0);
    EXPECT_GT(naturalCompare("z", "a"), 0);
    EXPECT_LT(naturalCompare("Photo 2", "photo 12"), 0);
}

TEST(Text, SplitsAtASeparator) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> pieces;
    };
    // A separator ends a piece, so a trailing one adds nothing, while a leading or doubled one
    // yields an empty piece. The NUL case passes its length 4, since a view of the bare literal
    // would stop at x.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\na", {"", "a"}},
        {"", {}},
        {"one", {"one"}},
        {std::string_view("x\0y\0", 4), {"x", "y"}},
    };
    for (const Case& c : cases) {
        const char separator = c.text.find('\0') != std::string_view::npos ? '\0' : '\n';
        EXPECT_EQ(splitText(c.text, separator), c.pieces) << c.text;
    }
}
