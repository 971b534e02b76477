#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dustmere {

// A property list (XML or binary) as plain values. Dates and data are kept
// only as "another value": nothing here reads them.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::vector<std::pair<std::string, PropertyList>>; // in file order

    // Property lists nested deeper than this are refused whole.
    static constexpr int maximumDepth = 128;
    // So are binary ones whose objects, followed from the top, make more
    // values than this (shared objects count each time they are reached).
    static constexpr size_t maximumValues = 100'000;

    PropertyList() = default;
    explicit PropertyList(std::string text) : value_(std::move(text)) {}
    explicit PropertyList(Array array) : value_(std::move(array)) {}
    explicit PropertyList(Dictionary dictionary) : value_(std::move(dictionary)) {}
    explicit PropertyList(int64_t number) : value_(number) {}
    explicit PropertyList(double number) : value_(number) {}
    explicit PropertyList(bool flag) : value_(flag) {}

    // The value the bytes hold, or nothing when they are no property list,
    // are nested too deeply or name too many values.
    static std::optional<PropertyList> parse(std::string_view bytes);
    // Whether parse refuses the bytes for their shape alone (nested too
    // deeply, too many values) rather than because they are no property list:
    // a reader may then not call them damaged.
    static bool isTooComplex(std::string_view bytes);

    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }
    // The first value under `key` in a dictionary; nothing in anything else.
    const PropertyList* find(std::string_view key) const;

    bool operator==(const PropertyList&) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Dictionary> value_;
};

} // namespace dustmere
