/*
 * Checks that identifiers parse strictly, print in both cases, and are random with the version and
 * variant digits in place.
 */
#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <set>

using namespace dustmere;

TEST(Uuid, HyphenatedFormsInBothCases) {
    auto uuid = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(uuid->lowercaseString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(Uuid::parse(uuid->string()), uuid);
    // Missing hyphens, a non-hex g, a hyphen one place late and a surplus digit each fail.
    for (const char* bad : {"", "e621e1f8c36c495a93fc0c247a3e6e5f", "e621e1f8-c36c-495a-93fc-0c247a3e6e5g",
                            "e621e1f8-c36c-495a-93fc0-c247a3e6e5f", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f0"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        Uuid uuid = Uuid::random();
        // Offset 14 is 8+1+4+1, the first digit of the third group; offset 19 opens the fourth,
        // where the variant bits leave 8, 9, A or B.
        EXPECT_EQ(uuid.string()[14], '4');
        EXPECT_NE(std::string("89AB").find(uuid.string()[19]), std::string::npos);
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}
