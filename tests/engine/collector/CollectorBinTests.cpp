/*
 * Checks a bin of collected paths in which no item lies inside another. Adding compares normalised
 * paths component by component: a path that is already covered changes nothing, while an ancestor
 * takes the place of the items beneath it. Removal and lookup, in contrast, act on exactly the
 * item named. Adding a batch has to leave the same bin as adding its items one at a time.
 */
#include "collector/CollectorBin.h"

#include <gtest/gtest.h>

using namespace dustmere;
using AddResult = CollectorBin::AddResult;

namespace {

std::vector<std::string> paths(const CollectorBin& bin) {
    std::vector<std::string> out;
    for (const auto& entry : bin.entries()) {
        out.push_back(entry.url);
    }
    return out;
}

} // namespace

TEST(CollectorBin, AddingTheSamePathTwiceKeepsTheFirst) {
    CollectorBin bin;
    EXPECT_EQ(bin.add("/a/b", 10, "smart-scan"), AddResult::added());
    // The trailing slash makes no difference, and the second add changes neither the size nor the
    // origin.
    EXPECT_EQ(bin.add("/a/b/", 99), AddResult::alreadyCovered());
    EXPECT_EQ(bin.count(), 1u);
    EXPECT_EQ(bin.entries()[0], (CollectorBin::Entry{"/a/b", 10, "smart-scan"}));
}

TEST(CollectorBin, CoveredItemsAndReplacedDescendants) {
    CollectorBin bin;
    bin.add("/x", 1);
    bin.add("/a/b", 2);
    bin.add("/y", 3);
    bin.add("/a/c/d", 4);
    EXPECT_EQ(bin.add("/a/b/deeper", 5), AddResult::alreadyCovered());
    // /a replaces /a/b and /a/c/d and goes to the end, so the total becomes 1 + 3 + 50 = 54.
    EXPECT_EQ(bin.add("/a", 50), AddResult::replacedDescendants(2));
    EXPECT_EQ(paths(bin), (std::vector<std::string>{"/x", "/y", "/a"}));
    EXPECT_EQ(bin.totalSize(), 54);
    EXPECT_EQ(bin.add("/", 1000), AddResult::replacedDescendants(3));
    EXPECT_EQ(bin.add("/anything", 1), AddResult::alreadyCovered());
    EXPECT_EQ(paths(bin), (std::vector<std::string>{"/"}));
}

TEST(CollectorBin, ComponentsCompareWholeAndCaseSensitively) {
    CollectorBin bin;
    // /a/Lib is a textual prefix of the next two paths but an ancestor of neither, so a plain
    // string comparison would wrongly cover them.
    EXPECT_EQ(bin.add("/a/Lib", 1), AddResult::added());
    EXPECT_EQ(bin.add("/a/Library", 1), AddResult::added());
    EXPECT_EQ(bin.add("/a/Lib-other/x", 1), AddResult::added());
    EXPECT_EQ(bin.add("/a/Foo", 1), AddResult::added());
    EXPECT_EQ(bin.add("/a/foo", 1), AddResult::added());
    EXPECT_EQ(bin.count(), 5u);
    EXPECT_EQ(bin.add("/a/./Lib/../Lib/x", 1), AddResult::alreadyCovered());
}

TEST(CollectorBin, CanonicallyEquivalentNamesMeetButKeepTheirBytes) {
    const std::string composed = "/photos/caf\xC3\xA9";     // é as one code point
    const std::string decomposed = "/photos/cafe\xCC\x81";  // e + combining acute
    CollectorBin bin;
    bin.add(decomposed, 7);
    EXPECT_EQ(bin.add(composed, 8), AddResult::alreadyCovered());
    EXPECT_EQ(bin.add(composed + "/inner", 8), AddResult::alreadyCovered());
    EXPECT_TRUE(bin.contains(composed));
    EXPECT_EQ(bin.entries()[0].url, decomposed); // the path as given, not a normalised copy
    EXPECT_EQ(bin.entry(composed)->size, 7);
    bin.remove(composed);
    EXPECT_TRUE(bin.isEmpty());

    // An ancestor spelt the other way still replaces it.
    bin.add(composed + "/inner", 1);
    EXPECT_EQ(bin.add("/photos/cafe\xCC\x81", 2), AddResult::replacedDescendants(1));
    // Names that are not valid UTF-8 are kept as bytes.
    EXPECT_EQ(bin.add("/raw/\xFF\xFE", 3), AddResult::added());
    EXPECT_TRUE(bin.contains("/raw/\xFF\xFE"));
}

TEST(CollectorBin, RemovalAndLookupUseTheExactItem) {
    CollectorBin bin;
    bin.add("/a", 1);
    bin.add("/b", 2, "smart-scan");
    bin.add("/c", 3, "duplicates");
    bin.add("/d", 4, "smart-scan");
    // Being covered by /a does not make /a/b an item of the bin, so it is not found, and removing
    // it leaves /a in place.
    EXPECT_FALSE(bin.contains("/a/b"));
    bin.remove("/a/b");
    EXPECT_EQ(bin.count(), 4u);
    EXPECT_FALSE(bin.entry("/zzz").has_value());

    bin.removeOrigin("smart-scan");
    EXPECT_EQ(paths(bin), (std::vector<std::string>{"/a", "/c"}));
    bin.remove("/a/");
    EXPECT_EQ(paths(bin), (std::vector<std::string>{"/c"}));
    // Lookups still work after the positions moved.
    EXPECT_EQ(bin.entry("/c")->size, 3);
    EXPECT_EQ(bin.add("/c/x", 1), AddResult::alreadyCovered());
    bin.removeAll();
    EXPECT_TRUE(bin.isEmpty());
    EXPECT_EQ(bin.totalSize(), 0);
    EXPECT_EQ(bin.count(), 0u);
}

TEST(CollectorBin, AddAllReportsWhatWasAdded) {
    CollectorBin bin;
    bin.add("/kept/by/hand", 5);
    // /a/b goes in and is then replaced by /a, which also covers /a/c and the second /a/b. The
    // replaced /a/b is still reported as added. The item added by hand stays and covers its child,
    // so the total is 5 + 50 + 2 = 57.
    std::vector<std::pair<std::string, int64_t>> items{
        {"/a/b", 10}, {"/a", 50}, {"/a/c", 1}, {"/a/b", 3}, {"/z/", 2}, {"/kept/by/hand/x", 1}};
    std::vector<std::string> added = bin.addAll(items, "smart-scan");
    EXPECT_EQ(added, (std::vector<std::string>{"/a/b", "/a", "/z"}));
    EXPECT_EQ(paths(bin), (std::vector<std::string>{"/kept/by/hand", "/a", "/z"}));
    EXPECT_EQ(bin.totalSize(), 57);
    EXPECT_EQ(bin.entry("/a")->origin, std::optional<std::string>("smart-scan"));
    EXPECT_FALSE(bin.entries()[0].origin.has_value());
}

TEST(CollectorBin, AddAllMatchesAddingOneByOne) {
    // A mixed batch: nesting both ways, repeats and siblings sharing a prefix.
    std::vector<std::pair<std::string, int64_t>> items;
    // The 17 folders repeat, so files arrive both before their folder, which then replaces them,
    // and after it, when they are covered. The added x makes a sibling: /r/0x/y starts with the
    // text /r/0 but lies outside that folder.
    for (int i = 0; i < 200; ++i) {
        std::string base = "/r/" + std::to_string(i % 17);
        items.push_back({base + "/f" + std::to_string(i), i});
        if (i % 5 == 0) {
            items.push_back({base, i});
        }
        if (i % 7 == 0) {
            items.push_back({base + "x/y", i});
        }
    }
    CollectorBin batch;
    batch.addAll(items, std::nullopt);
    CollectorBin single;
    for (const auto& [url, size] : items) {
        single.add(url, size);
    }
    EXPECT_EQ(batch, single);
}
