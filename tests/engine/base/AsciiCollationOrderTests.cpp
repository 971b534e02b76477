#include "base/AsciiCollationOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

using namespace dustmere;

namespace {

// The natural-order collator as the engine makes it.
std::unique_ptr<icu::Collator> naturalCollator(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale), status));
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
    return collator;
}

int collate(const icu::Collator& collator, const std::string& a, const std::string& b) {
    UErrorCode status = U_ZERO_ERROR;
    return collator.compareUTF8(a, b, status);
}

} // namespace

TEST(AsciiCollationOrder, ComparesAsciiTextExactlyAsTheCollator) {
    // The POSIX locale (what "C" gives) orders ASCII by code and case first.
    // Letters of both cases, digits (so numbers, leading zeros included),
    // punctuation, space and a control character.
    const std::string alphabet = "aAbBcChHiIyYzZvVwW0123456789000 -_.,~!#@'\x01";
    std::mt19937 random(11);
    auto text = [&] {
        std::string out;
        for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) {
            out += alphabet[random() % alphabet.size()];
        }
        return out;
    };
    for (const char* locale :
         {"en_US_POSIX", "", "en_US", "de_DE", "fr_CA", "sv_SE", "fi_FI", "tr_TR", "ja_JP"}) {
        auto collator = naturalCollator(locale);
        std::optional<AsciiCollationOrder> order = AsciiCollationOrder::of(*collator);
        ASSERT_TRUE(order) << locale;
        for (int i = 0; i < 3000; ++i) {
            const std::string a = text();
            const std::string b = text();
            const int expected = collate(*collator, a, b);
            EXPECT_EQ(order->compare(a, b), expected) << locale << ": '" << a << "' '" << b << "'";
            std::string keyA;
            std::string keyB;
            ASSERT_TRUE(order->appendKey(a, keyA));
            ASSERT_TRUE(order->appendKey(b, keyB));
            const int byKeys = keyA < keyB ? -1 : (keyA == keyB ? 0 : 1);
            EXPECT_EQ(byKeys, expected) << locale << " keys: '" << a << "' '" << b << "'";
        }
        EXPECT_EQ(order->compare("file10", "file9"), 1) << locale;
        EXPECT_EQ(order->compare("a007", "a7"), 0) << locale;
        EXPECT_FALSE(order->compare("caf\xC3\xA9", "cafe")) << "text beyond ASCII is the collator's";
        std::string key;
        EXPECT_FALSE(order->appendKey("caf\xC3\xA9", key));
        EXPECT_TRUE(key.empty());
    }
}

TEST(AsciiCollationOrder, IsNotTakenWhereAsciiLettersCombineOrDifferBelowThePrimaryLevel) {
    // Danish "aa", Czech "ch", Hungarian "cs" are letters of their own;
    // Lithuanian "y" sorts as a variant of "i".
    for (const char* locale : {"da_DK", "cs_CZ", "hu_HU", "lt_LT"}) {
        EXPECT_FALSE(AsciiCollationOrder::of(*naturalCollator(locale))) << locale;
    }
}
