/*
 * Reads where a file came from out of its extended attributes and decodes the bytes. Each read
 * goes through extendedAttribute, which settles the namespace and passes on the length limit;
 * quarantine and whereFroms then turn the bytes into a record or a list of addresses.
 */
#include "files/FileMetadata.h"

#include "base/PropertyList.h"
#include "base/Text.h"

#include <array>

namespace dustmere {
namespace {

bool hasNamespace(std::string_view name) {
    for (std::string_view prefix : {"user.", "trusted.", "security.", "system."}) {
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

FileMetadata::FileMetadata(ExtendedAttributes attributes) : attributes_(std::move(attributes)) {}

std::optional<std::string> FileMetadata::extendedAttribute(std::string_view name, const std::string& path) const {
    // "com.apple.quarantine" becomes "user.com.apple.quarantine", while "user.xdg.origin.url"
    // stays as it is. A prefix counts only with its dot, so "username" becomes "user.username".
    const std::string qualified = hasNamespace(name) ? std::string(name) : "user." + std::string(name);
    return attributes_.read(path, qualified, attributeLimit);
}

std::optional<QuarantineInfo> FileMetadata::quarantine(const std::string& path) const {
    const std::optional<std::string> bytes = extendedAttribute(quarantineAttribute, path);
    return bytes ? QuarantineInfo::parse(displayText(*bytes)) : std::nullopt;
}

std::vector<std::string> FileMetadata::whereFroms(const std::string& path) const {
    std::vector<std::string> addresses;
    for (std::string_view name : {originAttribute, referrerAttribute}) {
        std::optional<std::string> value = extendedAttribute(name, path);
        if (value && isValidUtf8(*value)) {
            addresses.push_back(std::move(*value));
        }
    }
    // One address is enough to skip the property list; the two sources are never merged.
    if (!addresses.empty()) {
        return addresses;
    }
    const std::optional<std::string> list = extendedAttribute(whereFromsAttribute, path);
    return list ? decodeWhereFroms(*list) : std::vector<std::string>{};
}

std::vector<std::string> FileMetadata::decodeWhereFroms(std::string_view bytes) {
    const std::optional<PropertyList> list = PropertyList::parse(bytes);
    // Bytes that do not parse and a list that is no array both end as null here, and so as an
    // empty result. The pointer leads into `list`, which must outlive the loop.
    const PropertyList::Array* items = list ? list->array() : nullptr;
    std::vector<std::string> texts;
    if (items) {
        for (const PropertyList& item : *items) {
            if (const std::string* text = item.string(); text && !text->empty()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

} // namespace dustmere
