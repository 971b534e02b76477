#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the engine writes its stored JSON: keys sorted (nlohmann's default
// object keeps them sorted), no indentation, every "/" written as "\/" as the
// stored files have always had it. Paths and names go in through
// encodeStoredString; any other text that is not valid UTF-8 (a message) is
// written with U+FFFD in place of the bytes it cannot hold rather than failing.
namespace dustmere {

std::string encodeStoredJson(const nlohmann::json& value);

// Names and paths are bytes, JSON strings are text. Every path or name that
// goes into a stored file (as a value or as a member name) passes through
// encodeStoredString, and comes back through decodeStoredString:
//  - valid UTF-8 is written unchanged, so files written before, and readers
//    that know nothing of this, see exactly what they always saw;
//  - anything else is written as U+0000 followed by the bytes, each byte that
//    is not part of a valid UTF-8 sequence, and "%", as "%XX" ("/data/x\xFF"
//    becomes "\u0000/data/x%FF"). No file name or path holds U+0000, so the
//    mark never meets a real one; an older reader gets readable text that
//    names no existing file and matches nothing, and two different byte
//    strings never share one stored form (two member names stay two).
// A valid string that itself begins with U+0000 is marked too, so decoding
// is exact for every input.
std::string encodeStoredString(std::string_view bytes);
// Gives text that does not carry a well-formed mark back unchanged.
std::string decodeStoredString(std::string_view stored);

// The JSON string value as bytes, or nothing when the value is no string.
std::optional<std::string> storedString(const nlohmann::json& value);

// A whole number that fits a signed 64-bit integer, or nothing: a stored
// 18446744073709551615 is damage, not -1.
std::optional<int64_t> storedInteger(const nlohmann::json& value);

} // namespace dustmere
