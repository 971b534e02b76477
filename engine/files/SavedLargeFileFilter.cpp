/*
 * Converts saved filters to stored JSON and back without losing elements it can't read. decodeList
 * parses the text and hands the value to decodeJson, which runs decodeFilter on each element and
 * sets the failures aside unchanged. encodeList writes those after the filters, so a caller that
 * loads, edits and saves must pass the unreadable elements back or they are gone from the new
 * text. Filters dropped for a blank name or a repeated id are not set aside.
 */
#include "files/SavedLargeFileFilter.h"

#include "base/Json.h"
#include "base/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace dustmere {
namespace {

using nlohmann::json;

// Nothing when the key is missing or holds another type; an empty string is a value and passes.
std::optional<std::string> textMember(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// All or nothing: one element that is no known group rejects the set, because leaving it out would
// change what the filter shows, and a set left empty would even mean all groups. An empty array is
// valid.
std::optional<std::set<LargeFileKindGroup>> kindsMember(const json& object) {
    const auto found = object.find("kinds");
    if (found == object.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::set<LargeFileKindGroup> kinds;
    for (const json& element : *found) {
        std::optional<LargeFileKindGroup> group =
            element.is_string() ? largeFileKindGroupFromString(element.get_ref<const std::string&>()) : std::nullopt;
        if (!group) {
            return std::nullopt;
        }
        kinds.insert(*group);
    }
    return kinds;
}

// A filter of one element, or nothing when the element has the wrong shape.
// Sizes and ages are whole JSON numbers within 64 bits: 30.5, true, "30" or
// 2^64 are not quietly made into something else.
std::optional<SavedLargeFileFilter> decodeFilter(const json& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    std::optional<std::string> id = textMember(element, "id");
    std::optional<std::string> name = textMember(element, "name");
    std::optional<std::string> basisText = textMember(element, "basis");
    std::optional<LargeFileAgeBasis> basis = basisText ? largeFileAgeBasisFromString(*basisText) : std::nullopt;
    std::optional<std::set<LargeFileKindGroup>> kinds = kindsMember(element);
    const auto size = element.find("minSize");
    std::optional<int64_t> minSize = size == element.end() ? std::nullopt : storedInteger(*size);
    if (!id || !name || !basis || !kinds || !minSize) {
        return std::nullopt;
    }
    std::optional<int64_t> minAgeDays;
    // A missing age and a null one both mean no age limit. An age of the wrong shape rejects the
    // whole filter, since ignoring it would turn a filter with an age limit into one without.
    if (const auto age = element.find("minAgeDays"); age != element.end() && !age->is_null()) {
        minAgeDays = storedInteger(*age);
        if (!minAgeDays) {
            return std::nullopt;
        }
    }
    // Filled directly in the order the fields are declared, not through make, which would raise a
    // negative size to 0.
    return SavedLargeFileFilter{std::move(*id), std::move(*name), *minSize, minAgeDays, *basis, std::move(*kinds)};
}

// The inverse of decodeFilter. The kinds come out in the set's order, so equal filters give equal
// JSON whatever order their groups were added in.
json encodeFilter(const SavedLargeFileFilter& filter) {
    json kinds = json::array();
    for (LargeFileKindGroup group : filter.kinds) {
        kinds.push_back(std::string(toString(group)));
    }
    json object = {{"basis", std::string(toString(filter.basis))},
                   {"id", filter.id},
                   {"kinds", std::move(kinds)},
                   {"minSize", filter.minSize},
                   {"name", filter.name}};
    // Without an age the key is left out, which decodeFilter reads back as no age.
    if (filter.minAgeDays) {
        object["minAgeDays"] = *filter.minAgeDays;
    }
    return object;
}

// Nothing but tabs and space separators (U+0020, U+00A0, U+2003, …); a line
// break is no blank.
bool isBlank(std::string_view name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    // U8_NEXT moves i past the character it reads, so the loop has no step of its own.
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // A tab is a control character to ICU, not a space separator, and needs its own test.
        // Ill-formed bytes give a negative c and make the name not blank; an empty name never
        // enters the loop and is blank.
        if (c != '\t' && (c < 0 || u_charType(c) != U_SPACE_SEPARATOR)) {
            return false;
        }
    }
    return true;
}

} // namespace

SavedLargeFileFilter SavedLargeFileFilter::make(std::string id, std::string name, int64_t minSize,
                                                std::optional<int64_t> minAgeDays, LargeFileAgeBasis basis,
                                                std::set<LargeFileKindGroup> kinds) {
    return {std::move(id), std::move(name), std::max<int64_t>(0, minSize), minAgeDays, basis, std::move(kinds)};
}

const std::vector<SavedLargeFileFilter>& SavedLargeFileFilter::presets() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<SavedLargeFileFilter> presets{
        make("preset-old-videos", "Old videos", 500'000'000, 180, LargeFileAgeBasis::lastUsed,
             {LargeFileKindGroup::video}),
        make("preset-installers", "Installers & archives", 50'000'000, 30, LargeFileAgeBasis::lastUsed,
             {LargeFileKindGroup::archives}),
        make("preset-forgotten", "Forgotten giants", 1'000'000'000, 365, LargeFileAgeBasis::lastUsed, {}),
    };
    return presets;
}

SavedLargeFileFilter::DecodedList SavedLargeFileFilter::decodeList(std::optional<std::string_view> data) {
    if (!data) {
        return {};
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const json value = json::parse(data->begin(), data->end(), nullptr, false);
    if (value.is_discarded()) {
        // The list looks the same as an empty one here, with nothing in unreadable; `complete`
        // alone tells a caller that there was stored text which saving would overwrite.
        return {.complete = false};
    }
    return decodeJson(value);
}

SavedLargeFileFilter::DecodedList SavedLargeFileFilter::decodeJson(const json& value) {
    if (!value.is_array()) {
        return {.complete = false};
    }
    DecodedList list;
    for (const json& element : value) {
        std::optional<SavedLargeFileFilter> filter = decodeFilter(element);
        if (!filter) {
            list.unreadable.push_back(element);
            list.complete = false;
            continue;
        }
        // Compares with the filters kept so far, so the first of an id wins. A filter dropped for
        // its blank name doesn't claim its id, and a later one with that id is still kept. Neither
        // kind of drop clears `complete`.
        const bool seen = std::any_of(list.filters.begin(), list.filters.end(),
                                      [&](const SavedLargeFileFilter& kept) { return kept.id == filter->id; });
        if (!isBlank(filter->name) && !seen) {
            list.filters.push_back(std::move(*filter));
        }
    }
    return list;
}

std::optional<std::string> SavedLargeFileFilter::encodeList(const std::vector<SavedLargeFileFilter>& filters,
                                                            const std::vector<json>& unreadable) {
    json array = json::array();
    for (const SavedLargeFileFilter& filter : filters) {
        // These are the filter's two free texts; its other members are numbers or names from
        // toString.
        if (!isValidUtf8(filter.id) || !isValidUtf8(filter.name)) {
            return std::nullopt;
        }
        array.push_back(encodeFilter(filter));
    }
    for (const json& element : unreadable) {
        array.push_back(element);
    }
    return encodeStoredJson(array);
}

} // namespace dustmere
