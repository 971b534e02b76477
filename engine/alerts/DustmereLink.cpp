/*
 * Reads a "dustmere:" URL into a scan or Smart Scan request and writes such a request back as a
 * URL. Reading checks the raw text first, then cuts it into views with the escapes still in place,
 * and decodes a part only once it has been cut out, so an escaped "&" or "/" cannot move a
 * boundary. A scan's folder then goes through resolvedFolder, which accepts the home shorthand and
 * file URLs and ends in a normalized absolute path. Writing escapes the bytes that reading would
 * take for separators, so the two directions have to change together.
 */
#include "alerts/DustmereLink.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <array>

namespace dustmere {
namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

bool isSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A URL holds no control characters, and each "%" starts an escape of two
// hexadecimal digits.
bool isWellFormedLinkText(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below 0x20; the cast keeps UTF-8 text acceptable.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        // Both digits must lie inside the text: in "%41" the second is at index 2 of size 3 and
        // passes, while "%4" ends too soon and is refused before any index goes out of range.
        if (text[i] == '%' && (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0)) {
            return false;
        }
    }
    return true;
}

// The parts of a URL that a link reads, escapes still in them.
struct LinkParts {
    std::string_view scheme;
    std::optional<std::string_view> host; // only when there is an authority
    std::string_view path;
    std::optional<std::string_view> query;
};

std::optional<LinkParts> splitLink(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    LinkParts parts;
    parts.scheme = text.substr(0, colon);
    for (size_t i = 0; i < parts.scheme.size(); ++i) {
        if (!isSchemeCharacter(parts.scheme[i], i == 0)) {
            return std::nullopt;
        }
    }
    std::string_view rest = text.substr(colon + 1);
    // The fragment goes before the query is looked for, so a "?" behind "#" starts no query.
    // Without a "#", find gives npos and substr keeps the whole text.
    rest = rest.substr(0, rest.find('#'));
    // The query is cut off before the authority is read, so slashes in its value do not count as
    // the start of the path: "//scan?path=/x" leaves "//scan", which has the host "scan" and an
    // empty path.
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // Calling substr with npos as its start would throw, so an authority without a slash gets
        // an empty path explicitly.
        parts.path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // User information ends at the last "@"; it is dropped and takes no part in the host
        // comparison.
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
            authority.remove_prefix(at + 1);
        }
        // A port is digits only; a host in brackets keeps its colons.
        if (const size_t portColon = authority.rfind(':');
            portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
            // The port is checked and then dropped. An empty one passes, since all_of holds for an
            // empty range: "scan:" gives the host "scan", while "scan:8x" refuses the whole link.
            const std::string_view port = authority.substr(portColon + 1);
            if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            authority = authority.substr(0, portColon);
        }
        parts.host = authority;
    } else {
        parts.path = rest;
    }
    return parts;
}

std::string_view trimmedSlashes(std::string_view word) {
    while (word.starts_with('/')) {
        word.remove_prefix(1);
    }
    while (word.ends_with('/')) {
        word.remove_suffix(1);
    }
    return word;
}

// The decoded value of the first query item named "path" in any letter
// case: nothing when there is none or it has no "=".
std::optional<std::string> firstPathValue(std::string_view query) {
    for (std::string_view item : splitText(query, '&')) {
        const size_t equals = item.find('=');
        // The name is decoded before it is compared, so "p%61th=/x" counts as "path". An item
        // whose name does not decode is skipped, and the search goes on with the next one.
        const std::optional<std::string> name = percentDecode(item.substr(0, equals));
        if (!name || asciiLowercased(*name) != "path") {
            continue;
        }
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        return percentDecode(item.substr(equals + 1));
    }
    return std::nullopt;
}

// The path of a "file:" URL on this computer, decoded.
std::optional<std::string> fileURLPath(std::string_view value) {
    if (!isWellFormedLinkText(value)) {
        return std::nullopt;
    }
    const std::optional<LinkParts> parts = splitLink(value);
    if (!parts || asciiLowercased(parts->scheme) != "file" || !parts->host ||
        !(parts->host->empty() || asciiLowercased(*parts->host) == "localhost")) {
        return std::nullopt;
    }
    return percentDecode(parts->path);
}

std::optional<std::string> resolvedFolder(std::string_view given, std::string_view home) {
    const std::string_view value = trimmedWhitespace(given);
    if (value.empty() || value.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path;
    if (value == "~") {
        path = home;
    } else if (value.starts_with("~/")) {
        path = appendingPathComponent(home, value.substr(2));
    } else if (value.starts_with("file://")) {
        // When the URL cannot be used, its own text stands in. That text begins with "file:", so
        // the test for a leading "/" below refuses it.
        path = fileURLPath(value).value_or(std::string(value));
    } else {
        path = value;
    }
    // The zero byte is looked for again because decoding a file URL can produce one that was not
    // in `value`.
    if (!path.starts_with('/') || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return normalizePath(path);
}

// The query characters of RFC 3986 less "&", "=", "+", "?" and "#".
bool keptInLinkQuery(unsigned char byte) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
        return true;
    }
    static constexpr std::string_view marks = "-._~!$'()*,;:@/";
    return marks.find(static_cast<char>(byte)) != std::string_view::npos;
}

} // namespace

DustmereLink DustmereLink::scan(std::string folder) { return {Kind::scan, std::move(folder)}; }

std::optional<DustmereLink> DustmereLink::read(std::string_view url, std::string_view home) {
    if (url.size() > maximumLength || !isWellFormedLinkText(url)) {
        return std::nullopt;
    }
    const std::optional<LinkParts> parts = splitLink(url);
    if (!parts || asciiLowercased(parts->scheme) != scheme) {
        return std::nullopt;
    }
    const std::string_view encodedWord = parts->host && !parts->host->empty() ? *parts->host : parts->path;
    const std::optional<std::string> decodedWord = percentDecode(encodedWord);
    if (!decodedWord) {
        return std::nullopt;
    }
    const std::string word = asciiLowercased(trimmedSlashes(*decodedWord));
    // Smart Scan takes no argument, so a query on it is ignored, not refused.
    if (word == "smartscan" || word == "smart-scan") {
        return smartScan();
    }
    if (word != "scan" || !parts->query) {
        return std::nullopt;
    }
    const std::optional<std::string> value = firstPathValue(*parts->query);
    if (!value) {
        return std::nullopt;
    }
    if (std::optional<std::string> folder = resolvedFolder(*value, home)) {
        return scan(std::move(*folder));
    }
    return std::nullopt;
}

std::string DustmereLink::url() const {
    if (kind == Kind::smartScan) {
        return "dustmere://smartscan";
    }
    // "%" is not among the kept characters, so a folder holding a literal "%20" is written as
    // "%2520" and reads back unchanged.
    std::string out = "dustmere://scan?path=" + percentEncode(folder, keptInLinkQuery);
    // A reader trims white space at the end of the value: a folder whose
    // name ends in some keeps it behind a closing "/".
    if (!folder.empty() && folder != trimmedWhitespace(folder)) {
        out += '/';
    }
    return out;
}

} // namespace dustmere
