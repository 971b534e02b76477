/*
 * Checks how saved filters for large files are turned into JSON text and back. decodeList sorts a
 * stored list into usable filters and unreadable elements and tells through its complete flag
 * whether something could not be read; encodeList writes both parts back, so an element that was
 * not understood survives a load and save. Filters built with make() and filters read from storage
 * follow slightly different rules, for instance for negative sizes.
 */
#include "files/SavedLargeFileFilter.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

// Keys are in alphabetical order, as encodeList writes them.
const std::string goodElement =
    R"({"basis":"modified","id":"A","kinds":["video","archives"],"minAgeDays":30,"minSize":100,"name":"Mine"})";

// Puts the element under test behind a good one, so a test can see whether the good one survives
// its neighbour.
std::string withElement(const std::string& element) { return "[" + goodElement + "," + element + "]"; }

std::vector<std::string> namesOf(const SavedLargeFileFilter::DecodedList& list) {
    std::vector<std::string> names;
    for (const SavedLargeFileFilter& filter : list.filters) {
        names.push_back(filter.name);
    }
    return names;
}

} // namespace

TEST(SavedLargeFileFilter, Presets) {
    const std::vector<SavedLargeFileFilter>& presets = SavedLargeFileFilter::presets();
    ASSERT_EQ(presets.size(), 3u);
    // The presets are checked by position, so reordering them breaks this test even if their
    // contents stay the same.
    EXPECT_EQ(presets[0], SavedLargeFileFilter::make("preset-old-videos", "Old videos", 500'000'000, 180,
                                                     LargeFileAgeBasis::lastUsed, {LargeFileKindGroup::video}));
    EXPECT_EQ(presets[1].name, "Installers & archives");
    EXPECT_EQ(presets[1].kinds, std::set<LargeFileKindGroup>{LargeFileKindGroup::archives});
    EXPECT_EQ(presets[2].id, "preset-forgotten");
    EXPECT_EQ(presets[2].minSize, 1'000'000'000);
    EXPECT_EQ(presets[2].minAgeDays, 365);
    EXPECT_TRUE(presets[2].kinds.empty());
    // make() raises a negative size to 0. Decoding does not: a stored -7 is kept further below.
    EXPECT_EQ(SavedLargeFileFilter::make("x", "y", -4, std::nullopt, LargeFileAgeBasis::modified, {}).minSize, 0);
}

TEST(SavedLargeFileFilter, RoundTripsWithSortedKeysAndNoAgeKeyWhenThereIsNone) {
    const std::vector<SavedLargeFileFilter> filters{
        SavedLargeFileFilter::make("A", "Audio/Video", 100, std::nullopt, LargeFileAgeBasis::accessed,
                                   {LargeFileKindGroup::video, LargeFileKindGroup::audio}),
        SavedLargeFileFilter::make("B", "Old", 5, 30, LargeFileAgeBasis::lastUsed, {}),
    };
    const std::optional<std::string> data = SavedLargeFileFilter::encodeList(filters);
    ASSERT_TRUE(data);
    // The keys are sorted, the slash is written as "\/", and the first filter has no minAgeDays
    // key instead of a null one. The kinds are not alphabetical: video stands before audio. An
    // empty set of kinds is still written, as [].
    EXPECT_EQ(*data, R"([{"basis":"accessed","id":"A","kinds":["video","audio"],"minSize":100,"name":"Audio\/Video"},)"
                     R"({"basis":"lastUsed","id":"B","kinds":[],"minAgeDays":30,"minSize":5,"name":"Old"}])");
    const SavedLargeFileFilter::DecodedList decoded = SavedLargeFileFilter::decodeList(*data);
    EXPECT_TRUE(decoded.complete);
    EXPECT_EQ(decoded.filters, filters);
}

TEST(SavedLargeFileFilter, OneBadElementLosesOnlyItself) {
    // Each element is valid JSON that breaks one rule of the format. The numbers probe the edges
    // of a signed 64-bit field: 2^63 is one more than its largest value, and 2^64 does not fit an
    // unsigned one either. Neither may be wrapped or clamped into a filter, nor may 30.5 be cut to
    // 30 or true be read as 1.
    struct Case {
        const char* what;
        std::string element;
    } cases[] = {
        {"a group that is no raw value", R"({"basis":"modified","id":"B","kinds":["films"],"minSize":1,"name":"x"})"},
        {"a basis that is no raw value", R"({"basis":"Modified","id":"B","kinds":[],"minSize":1,"name":"x"})"},
        {"a size with a fraction", R"({"basis":"modified","id":"B","kinds":[],"minSize":30.5,"name":"x"})"},
        {"a size that is a Boolean", R"({"basis":"modified","id":"B","kinds":[],"minSize":true,"name":"x"})"},
        {"a size that is text", R"({"basis":"modified","id":"B","kinds":[],"minSize":"30","name":"x"})"},
        {"a size of 2^64", R"({"basis":"modified","id":"B","kinds":[],"minSize":18446744073709551616,"name":"x"})"},
        {"a size of 2^63", R"({"basis":"modified","id":"B","kinds":[],"minSize":9223372036854775808,"name":"x"})"},
        {"an age with a fraction", R"({"basis":"modified","id":"B","kinds":[],"minAgeDays":30.5,"minSize":1,"name":"x"})"},
        {"an age that is a Boolean", R"({"basis":"modified","id":"B","kinds":[],"minAgeDays":true,"minSize":1,"name":"x"})"},
        {"an age that is text", R"({"basis":"modified","id":"B","kinds":[],"minAgeDays":"30","minSize":1,"name":"x"})"},
        {"an age of 2^64", R"({"basis":"modified","id":"B","kinds":[],"minAgeDays":18446744073709551616,"minSize":1,"name":"x"})"},
        {"a missing name", R"({"basis":"modified","id":"B","kinds":[],"minSize":1})"},
        {"a missing size", R"({"basis":"modified","id":"B","kinds":[],"name":"x"})"},
        {"kinds that are no list", R"({"basis":"modified","id":"B","kinds":"video","minSize":1,"name":"x"})"},
        {"an id that is a number", R"({"basis":"modified","id":7,"kinds":[],"minSize":1,"name":"x"})"},
        {"no object", R"("just text")"},
    };
    for (const Case& c : cases) {
        const SavedLargeFileFilter::DecodedList decoded = SavedLargeFileFilter::decodeList(withElement(c.element));
        EXPECT_EQ(namesOf(decoded), std::vector<std::string>{"Mine"}) << c.what;
        // The flag goes down although a filter was read, so a caller can tell a partial list from
        // a whole one.
        EXPECT_FALSE(decoded.complete) << c.what;
        ASSERT_EQ(decoded.unreadable.size(), 1u) << c.what;
        // The element is kept as a JSON value, not as its source text, hence the comparison with
        // the parsed form.
        EXPECT_EQ(decoded.unreadable[0], nlohmann::json::parse(c.element)) << c.what;
        // Written back after the good filters, as read.
        const std::optional<std::string> written = SavedLargeFileFilter::encodeList(decoded.filters, decoded.unreadable);
        ASSERT_TRUE(written);
        // Compared after parsing, because a number may be spelt differently when written: the JSON
        // library holds 2^64 as a floating-point value. The order of the two elements does count.
        EXPECT_EQ(nlohmann::json::parse(*written), nlohmann::json::parse(withElement(c.element))) << c.what;
    }
}

TEST(SavedLargeFileFilter, ToleratesWhatTheFormatAllows) {
    // Extra keys are ignored; a null age is no age; a negative age and an
    // age at the 64-bit limit are kept as given.
    const SavedLargeFileFilter::DecodedList decoded = SavedLargeFileFilter::decodeList(std::string(
        R"([{"basis":"lastUsed","id":"1","kinds":[],"minAgeDays":null,"minSize":0,"name":"a","extra":[1]},)"
        R"({"basis":"lastUsed","id":"2","kinds":[],"minAgeDays":-3,"minSize":-7,"name":"b"},)"
        R"({"basis":"lastUsed","id":"3","kinds":[],"minAgeDays":9223372036854775807,"minSize":9223372036854775807,"name":"c"}])"));
    // An ignored extra key does not make the list incomplete, even though it has no place in the
    // filter.
    EXPECT_TRUE(decoded.complete);
    ASSERT_EQ(decoded.filters.size(), 3u);
    EXPECT_FALSE(decoded.filters[0].minAgeDays);
    EXPECT_EQ(decoded.filters[1].minAgeDays, -3);
    EXPECT_EQ(decoded.filters[1].minSize, -7); // taken as stored
    // The largest signed 64-bit value is still accepted; the 2^63 rejected above is the next
    // number up.
    EXPECT_EQ(decoded.filters[2].minAgeDays, INT64_MAX);
}

TEST(SavedLargeFileFilter, DropsBlankNamesAndRepeatedIds) {
    // Six elements go in and two come out. Names that are empty or made of spaces, tabs, a
    // no-break space or an em space are dropped, and of the two filters with id 4 the first one
    // stays.
    const SavedLargeFileFilter::DecodedList decoded = SavedLargeFileFilter::decodeList(std::string(
        R"([{"basis":"lastUsed","id":"1","kinds":[],"minSize":0,"name":""},)"
        R"({"basis":"lastUsed","id":"2","kinds":[],"minSize":0,"name":" \t "},)"
        R"({"basis":"lastUsed","id":"3","kinds":[],"minSize":0,"name":"\u00a0\u2003"},)"
        R"({"basis":"lastUsed","id":"4","kinds":[],"minSize":0,"name":" first "},)"
        R"({"basis":"lastUsed","id":"4","kinds":[],"minSize":0,"name":"second"},)"
        R"({"basis":"lastUsed","id":"5","kinds":[],"minSize":0,"name":"\n"}])"));
    // A line break is no blank; a kept name keeps its spaces.
    EXPECT_EQ(namesOf(decoded), (std::vector<std::string>{" first ", "\n"}));
    // Dropping blank names and repeated ids is tidying, not a failure to read, so the list still
    // counts as complete.
    EXPECT_TRUE(decoded.complete);
}

TEST(SavedLargeFileFilter, UnreadableValues) {
    // No stored value at all is the normal state before anything was saved: an empty list, and
    // complete. An empty string is a value that cannot be parsed and is treated as unreadable in
    // the loop below.
    EXPECT_TRUE(SavedLargeFileFilter::decodeList(std::nullopt).filters.empty());
    EXPECT_TRUE(SavedLargeFileFilter::decodeList(std::nullopt).complete);
    // "{}" and "42" are valid JSON but no list, and they fail like broken text does.
    for (const char* value : {"not json", "{}", "[", "42", ""}) {
        const SavedLargeFileFilter::DecodedList decoded = SavedLargeFileFilter::decodeList(std::string(value));
        EXPECT_TRUE(decoded.filters.empty()) << value;
        EXPECT_FALSE(decoded.complete) << value;
    }
    EXPECT_TRUE(SavedLargeFileFilter::decodeList(std::string("[]")).complete);
}

TEST(SavedLargeFileFilter, AFilterThatCannotBeWrittenWritesNothing) {
    const std::vector<SavedLargeFileFilter> filters{
        SavedLargeFileFilter::make("A", "fine", 0, std::nullopt, LargeFileAgeBasis::lastUsed, {}),
        SavedLargeFileFilter::make("B", "bad\xFF", 0, std::nullopt, LargeFileAgeBasis::lastUsed, {}),
    };
    // The byte FF cannot occur in UTF-8. One such name makes the whole call return nothing,
    // instead of a list that silently lacks a filter.
    EXPECT_FALSE(SavedLargeFileFilter::encodeList(filters));
    // An empty list is written as "[]", which keeps it apart from the empty optional of a failure.
    EXPECT_EQ(SavedLargeFileFilter::encodeList({}), "[]");
}
