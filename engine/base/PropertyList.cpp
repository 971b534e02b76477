/*
 * Turns the bytes of a property list, binary or XML, into a tree of PropertyList values by way of
 * libplist. parse picks the format from the first eight bytes, runs the shape check for it, and
 * only then calls the library's parser; the node tree that comes back is copied by convert and
 * freed. Depth is counted from 1 at the root and limited in the checks and again in convert.
 * isTooComplex runs the same checks alone, so a caller can tell a refused shape from bytes that do
 * not parse.
 */
#include "base/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dustmere {
namespace {

using PlistPointer = std::unique_ptr<void, decltype(&plist_free)>;

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Reads width bytes, the highest first: 01 02 gives 258. It checks no range, so callers test
// offset and width beforehand; a width above 8 would lose the top bytes.
uint64_t bigEndian(std::string_view bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// The parser of the library follows nesting by recursion and copies shared
// objects, so a hostile file could exhaust the stack or the memory. These
// checks look at the shape first, without recursion, and refuse what is too
// deep or too large; a shape they cannot follow is left to the parser, which
// refuses it.
bool xmlShapeIsAcceptable(std::string_view text) {
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        // Comments, character data, declarations and instructions hold no
        // nesting, whatever they contain.
        for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"!--", "-->"},
                                          {"![CDATA[", "]]>"}, {"!", ">"}, {"?", "?>"}}) {
            // The order of the list matters: "!" would also match a comment and end it at the
            // first ">", so a dict tag inside it would count.
            if (tag.starts_with(open)) {
                const size_t end = text.find(close, at + 1 + open.size());
                if (end == std::string_view::npos) {
                    return true; // unterminated: the parser refuses it
                }
                at = end;
                break;
            }
        }
        if (text[at] != '<') {
            continue;
        }
        const bool closing = tag.starts_with('/');
        const std::string_view name = closing ? tag.substr(1) : tag;
        if (!name.starts_with("array") && !name.starts_with("dict")) {
            continue;
        }
        const size_t end = text.find('>', at);
        if (end == std::string_view::npos) {
            return true;
        }
        // Stray closing tags stop at 0, since a negative depth would give later openings extra
        // levels. An opening tag that ends in "/>" is empty and adds none.
        if (closing) {
            depth = std::max(depth - 1, 0);
        } else if (text[end - 1] != '/' && ++depth > PropertyList::maximumDepth) {
            return false;
        }
    }
    return true;
}

bool binaryShapeIsAcceptable(std::string_view bytes) {
    constexpr size_t headerSize = 8, trailerSize = 32;
    if (bytes.size() < headerSize + trailerSize) {
        return true;
    }
    const size_t trailer = bytes.size() - trailerSize;
    const size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const size_t referenceSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const uint64_t top = bigEndian(bytes, trailer + 16, 8);
    const uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
    // Tested in this order so that the subtraction and the division are sound: by then offsetTable
    // lies before the trailer and offsetSize is at least 1. Dividing also avoids a product that
    // could overflow.
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || top >= objectCount ||
        offsetTable >= trailer || objectCount > (trailer - offsetTable) / offsetSize) {
        return true;
    }
    auto objectAt = [&](uint64_t index) -> std::optional<size_t> {
        const uint64_t offset = bigEndian(bytes, offsetTable + index * offsetSize, offsetSize);
        return offset < trailer ? std::optional<size_t>(offset) : std::nullopt;
    };
    // Depth-first with an explicit stack of (object, depth).
    std::vector<std::pair<uint64_t, int>> pending{{top, 1}};
    // An object reached by several references is counted each time, as the parser copies it each
    // time. References that form a ring run into one of the limits.
    size_t values = 0;
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        if (++values > PropertyList::maximumValues || depth > PropertyList::maximumDepth) {
            return false;
        }
        const std::optional<size_t> offset = objectAt(index);
        if (!offset) {
            continue;
        }
        const unsigned char marker = static_cast<unsigned char>(bytes[*offset]);
        const unsigned type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) {
            continue; // no container: nothing below it
        }
        uint64_t count = marker & 0x0F;
        size_t references = *offset + 1;
        // A low nibble of 15 means the count follows as an integer object whose marker gives its
        // width as a power of two: the hex bytes AF 10 14 are an array of 20, its references
        // starting three bytes after the object's offset.
        if (count == 0x0F) {
            if (references >= trailer) {
                continue;
            }
            const unsigned char sizeMarker = static_cast<unsigned char>(bytes[references]);
            const size_t width = size_t{1} << (sizeMarker & 0x0F);
            if ((sizeMarker >> 4) != 0x1 || width > 8 || references + 1 + width > trailer) {
                continue;
            }
            count = bigEndian(bytes, references + 1, width);
            references += 1 + width;
        }
        const uint64_t total = type == 0xD ? 2 * count : count;
        // count is tested alone first: for a dictionary, 2^63 doubled wraps to 0 and would pass
        // the second test.
        if (count > trailer || references + total * referenceSize > trailer) {
            continue;
        }
        for (uint64_t i = 0; i < total; ++i) {
            const uint64_t child = bigEndian(bytes, references + i * referenceSize, referenceSize);
            if (child < objectCount) {
                pending.emplace_back(child, depth + 1);
            }
        }
        // Each waiting entry would be counted when popped, so the limit is certain to be passed
        // and the stack need not grow further.
        if (pending.size() > PropertyList::maximumValues) {
            return false;
        }
    }
    return true;
}

// One item that fails makes the whole conversion fail. Scalars count as a level too: a string in
// the root array has depth 2.
std::optional<PropertyList> convert(plist_t node, int depth) {
    if (depth > PropertyList::maximumDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        PropertyList value(std::string(text ? text : ""));
        free(text);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return PropertyList(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // The 64 bits are taken as signed, so 2^64 - 1 becomes -1.
        return PropertyList(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return PropertyList(number);
    }
    case PLIST_ARRAY: {
        PropertyList::Array array;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            std::optional<PropertyList> item = convert(plist_array_get_item(node, i), depth + 1);
            if (!item) {
                return std::nullopt;
            }
            array.push_back(std::move(*item));
        }
        return PropertyList(std::move(array));
    }
    case PLIST_DICT: {
        PropertyList::Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            std::optional<PropertyList> value = convert(item, depth + 1);
            // key is copied and freed before the result is looked at, so that the failure path has
            // only the iterator left to free.
            std::string name(key ? key : "");
            free(key);
            if (!value) {
                free(iterator);
                return std::nullopt;
            }
            dictionary.emplace_back(std::move(name), std::move(*value));
        }
        free(iterator);
        return PropertyList(std::move(dictionary));
    }
    default:
        return PropertyList(); // a date, data or a key: another value
    }
}

} // namespace

std::optional<PropertyList> PropertyList::parse(std::string_view bytes) {
    // The library takes the length as 32 bits; a longer one would be cut by the casts below.
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        return std::nullopt;
    }
    const bool binary = startsWith(bytes, "bplist00");
    if (binary ? !binaryShapeIsAcceptable(bytes) : !xmlShapeIsAcceptable(bytes)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    } else {
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    }
    if (!root) {
        return std::nullopt;
    }
    PlistPointer owner(root, &plist_free);
    return convert(root, 1);
}

bool PropertyList::isTooComplex(std::string_view bytes) {
    return startsWith(bytes, "bplist00") ? !binaryShapeIsAcceptable(bytes) : !xmlShapeIsAcceptable(bytes);
}

const PropertyList* PropertyList::find(std::string_view key) const {
    if (const Dictionary* entries = dictionary()) {
        // Entries keep the order they were read in, and of equal keys the first is found.
        for (const auto& [name, value] : *entries) {
            if (name == key) {
                return &value;
            }
        }
    }
    return nullptr;
}

} // namespace dustmere
