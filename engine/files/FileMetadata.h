#pragma once

#include "files/QuarantineInfo.h"
#include "sys/ExtendedAttributes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Where a downloaded file came from, as its extended attributes tell: the
// origin and referrer addresses that browsers and `wget`/`curl --xattr`
// write here, and the records of another system (kept in the user namespace
// when such files are copied here with their attributes). Reads only the
// file itself, never what a link points to.
class FileMetadata {
public:
    static constexpr std::string_view quarantineAttribute = "com.apple.quarantine";
    static constexpr std::string_view whereFromsAttribute = "com.apple.metadata:kMDItemWhereFroms";
    static constexpr std::string_view originAttribute = "user.xdg.origin.url";
    static constexpr std::string_view referrerAttribute = "user.xdg.referrer.url";
    // Longer values are not read.
    static constexpr size_t attributeLimit = 999'999;

    explicit FileMetadata(ExtendedAttributes attributes = ExtendedAttributes());

    // The attribute's bytes (1 to 999,999 of them). A name without a
    // namespace ("com.apple.quarantine") is looked for in the user namespace,
    // where such attributes land here.
    std::optional<std::string> extendedAttribute(std::string_view name, const std::string& path) const;

    // The quarantine record: only files brought from the other system have one.
    std::optional<QuarantineInfo> quarantine(const std::string& path) const;

    // The addresses the file was fetched from, download first: the origin
    // and referrer attributes, else the other system's list. Values that are
    // not valid UTF-8 are left out.
    std::vector<std::string> whereFroms(const std::string& path) const;

    // The texts of a property-list array, in order, empty ones left out;
    // empty for anything else.
    static std::vector<std::string> decodeWhereFroms(std::string_view bytes);

private:
    ExtendedAttributes attributes_;
};

} // namespace dustmere
