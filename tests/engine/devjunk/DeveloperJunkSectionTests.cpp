/*
 * Pins down the rules that DeveloperJunkSection and DeveloperJunkItem apply to their own data: the
 * order of items, the clean-up of sizes and paths, the choice of a name, and the two sums. Each
 * test builds items through a small helper, wraps them in a section where needed, and reads the
 * results back. Since the order is set when the section is made, the tests never sort anything
 * themselves.
 */
#include "devjunk/DeveloperJunkSection.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dustmere;

namespace {

// The reason doubles as a tag that tells apart items with equal size and path.
DeveloperJunkItem item(const char* path, int64_t size, const char* reason = "", bool reportOnly = false) {
    return DeveloperJunkItem(path, size, SafetyLevel::regenerates, reason, std::nullopt, reportOnly);
}

DeveloperJunkSection section(std::vector<DeveloperJunkItem> items) {
    return DeveloperJunkSection("pip-cache", "pip", "shippingbox", DeveloperJunkLocation::Group::packageCaches,
                                SafetyLevel::safe, "reason", std::nullopt, true, std::move(items), true);
}

// Appends the reason after "#" when there is one, so that two items at /p read as "/p#first" and
// "/p#second".
std::vector<std::string> order(const DeveloperJunkSection& section) {
    std::vector<std::string> paths;
    for (const DeveloperJunkItem& each : section.items) {
        paths.push_back(each.url + (each.reason.empty() ? "" : "#" + each.reason));
    }
    return paths;
}

} // namespace

TEST(DeveloperJunkSection, KeepsItsItemsLargestFirstThenByPathInCodePointOrder) {
    struct Case {
        const char* name;
        std::vector<DeveloperJunkItem> items;
        std::vector<std::string> expected;
    };
    // Equal sizes force the comparison of paths in all rows but the first. There 30 beats 10 and
    // 5, and the two items of 30 are settled by /a before /z. In the second row "A" is 0x41 and
    // "a" is 0x61, so the capital comes first.
    const std::vector<Case> cases{
        {"sizes, then paths", {item("/b", 10), item("/z", 30), item("/a", 30), item("/c", 5)}, {"/a", "/z", "/b", "/c"}},
        {"case is kept, not folded", {item("/a", 1), item("/A", 1)}, {"/A", "/a"}},
        {"equal size and path keep the builder's order", {item("/p", 7, "first"), item("/p", 7, "second")},
         {"/p#first", "/p#second"}},
        // "e" and a combining accent compose to U+00E9, which sorts after "f".
        {"paths compare composed", {item("/e\xcc\x81x", 1), item("/f", 1)}, {"/f", "/e\xcc\x81x"}},
        {"names that are not UTF-8 keep their bytes", {item("/\xff", 1), item("/\x80", 1)}, {"/\x80", "/\xff"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order(section(c.items)), c.expected) << c.name;
    }
}

TEST(DeveloperJunkSection, ItemsNeverHoldANegativeSizeAndAreNamedByTheirDisplayName) {
    EXPECT_EQ(item("/x", -5).size, 0);
    DeveloperJunkItem emulator("/home/a/.android/avd/Pixel_7.avd", 10, SafetyLevel::review, "r", std::nullopt, false,
                               "Pixel_7");
    EXPECT_EQ(emulator.name(), "Pixel_7");
    // Without a display name the last part of the path is used, extension included.
    EXPECT_EQ(item("/home/a/.android/avd/Pixel_7.avd", 10).name(), "Pixel_7.avd");
    EXPECT_EQ(item("/home/a//x/./y/", 1).url, "/home/a/x/y") << "stored normalised";
    EXPECT_EQ(item("/home/a/x", 1).id(), "/home/a/x");
}

TEST(DeveloperJunkSection, TotalsCountReportOnlyItemsOnlyInTheTotal) {
    const DeveloperJunkSection reported = section({item("/a", 100, "", true), item("/b", 20, "", true)});
    EXPECT_EQ(reported.sweepableSize(), 0);
    EXPECT_EQ(reported.totalSize(), 120);
    // Only /b with 20 may be swept, while the total is 100 + 20 = 120.
    const DeveloperJunkSection mixed = section({item("/a", 100, "", true), item("/b", 20)});
    EXPECT_EQ(mixed.sweepableSize(), 20);
    EXPECT_EQ(mixed.totalSize(), 120);
    const DeveloperJunkSection empty = section({});
    EXPECT_EQ(empty.sweepableSize(), 0);
    EXPECT_EQ(empty.totalSize(), 0);
    // One below the largest value: each item is valid alone, but adding two of them would overflow
    // a signed 64-bit integer, so the sum has to stop at the maximum.
    constexpr int64_t huge = std::numeric_limits<int64_t>::max() - 1;
    const DeveloperJunkSection overflowing = section({item("/a", huge), item("/b", huge)});
    EXPECT_EQ(overflowing.totalSize(), std::numeric_limits<int64_t>::max()) << "sums saturate";
    EXPECT_EQ(overflowing.sweepableSize(), std::numeric_limits<int64_t>::max());
}
