#pragma once

#include <nlohmann/json.hpp>

#include <string>

// How the engine writes its stored JSON: keys sorted (nlohmann's default
// object keeps them sorted), no indentation, every "/" written as "\/" as the
// stored files have always had it, and text that is not valid UTF-8 written
// with U+FFFD in place of the bytes it cannot hold rather than failing.
namespace dustmere {

std::string encodeStoredJson(const nlohmann::json& value);

} // namespace dustmere
