#pragma once

#include <string>
#include <string_view>

namespace dustmere::test {

// The binary form of an XML property list, as the library writes it.
std::string binaryPlist(std::string_view xml);

// A binary property list of `length` arrays, each holding the next one
// `references` times; the last is empty.
std::string binaryArrayChain(size_t length, int references);

} // namespace dustmere::test
