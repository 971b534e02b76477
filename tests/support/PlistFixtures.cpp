/*
 * Produces binary property lists for tests, either by converting XML with libplist or by writing
 * the bytes by hand. The handwritten form allows heavily shared objects: n references per array
 * give n^(length-1) routes to the last one from a small file.
 */
#include "PlistFixtures.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace dustmere::test {
namespace {

void appendBigEndian(std::string& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

} // namespace

std::string binaryPlist(std::string_view xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    if (!root) {
        throw std::invalid_argument("not an XML property list");
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    std::string out(bytes, length);
    free(bytes);
    return out;
}

std::string binaryArrayChain(size_t length, int references) {
    constexpr int width = 4; // offsets and object references
    std::string out = "bplist00";
    std::string offsets;
    for (size_t i = 0; i < length; ++i) {
        appendBigEndian(offsets, out.size(), width);
        const bool last = i + 1 == length;
        const int count = last ? 0 : references;
        // The low four bits hold the element count, so references must stay below 15, which marks
        // a longer count.
        out += static_cast<char>(0xA0 | count);
        for (int r = 0; r < count; ++r) {
            appendBigEndian(out, i + 1, width);
        }
    }
    // For length 3 and 2 references the objects start at 8, 17 and 26, and the table at 27.
    const uint64_t offsetTable = out.size();
    out += offsets;
    out += std::string(6, '\0');
    out += static_cast<char>(width);
    out += static_cast<char>(width);
    appendBigEndian(out, length, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, offsetTable, 8);
    return out;
}

} // namespace dustmere::test
