#pragma once

#include "files/LargeFileItem.h"
#include "files/LargeFileKindGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A named filter of the Large & Old Files screen: a minimum size, a minimum
// age with the date it is measured on, and the kind groups shown (none: all).
struct SavedLargeFileFilter {
    std::string id;
    std::string name;
    int64_t minSize = 0;
    std::optional<int64_t> minAgeDays;
    LargeFileAgeBasis basis = LargeFileAgeBasis::lastUsed;
    std::set<LargeFileKindGroup> kinds;

    // Keeps the size at 0 or more (a decoded filter keeps its size as stored).
    static SavedLargeFileFilter make(std::string id, std::string name, int64_t minSize,
                                     std::optional<int64_t> minAgeDays, LargeFileAgeBasis basis,
                                     std::set<LargeFileKindGroup> kinds);

    // "Old videos", "Installers & archives", "Forgotten giants".
    static const std::vector<SavedLargeFileFilter>& presets();

    // What a stored list holds: the filters that decode, in their order
    // (without those whose name is blank after trimming spaces and tabs, or
    // whose id an earlier one has), and the elements that do not decode, as
    // they were read. `complete` is false when anything did not decode,
    // the whole value included (not JSON, or not an array).
    struct DecodedList {
        std::vector<SavedLargeFileFilter> filters = {};
        std::vector<nlohmann::json> unreadable = {};
        bool complete = true;
    };
    // Element by element: one element of the wrong shape (a missing key, a
    // basis or group that is no raw value, a size or age that is not a JSON
    // integer within 64 bits) loses only itself. No data is an empty list.
    static DecodedList decodeList(std::optional<std::string_view> data);
    static DecodedList decodeJson(const nlohmann::json& value);
    // The JSON array with sorted keys, the elements that did not decode
    // after the filters, as read; nothing when a text is not valid UTF-8
    // (so that nothing is written rather than a list that lost a filter).
    static std::optional<std::string> encodeList(const std::vector<SavedLargeFileFilter>& filters,
                                                 const std::vector<nlohmann::json>& unreadable = {});

    bool operator==(const SavedLargeFileFilter&) const = default;
};

} // namespace dustmere
