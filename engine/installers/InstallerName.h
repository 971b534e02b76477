#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dustmere {

// Turns an installer's file name into the product it installs, and a web
// site into its short name. Pure text rules; names need not be valid UTF-8
// (bytes that do not decode are kept in names and left out of keys).
struct InstallerName {
    // The separators of a file name's pieces: "-_ .+()[]".
    static constexpr std::string_view separators = "-_ .+()[]";

    // Lower-case words that end a product name: platforms, architectures,
    // "installer" and the like. "linux" stands beside "mac" here.
    static const std::unordered_set<std::string_view>& noiseWords();

    // "Chatter-4.33.90-macOS.dmg" gives "Chatter": the name without its last
    // extension (or a whole ".tar.gz" or ".tar.xz"), its pieces up to the
    // first that begins with a number, is a version ("v2") or a noise word,
    // joined by spaces. When no piece is kept, the base name as it stands.
    static std::string productName(std::string_view fileName);

    // The text lower-cased (root locale) with only its letters, marks and
    // numbers kept: "Paint Box Pro" gives "paintboxpro".
    static std::string matchKey(std::string_view text);

    // The main label of a host: "download.example.co.uk" and
    // "dl.example.com" give "example"; nothing for fewer than two labels.
    static std::optional<std::string> siteName(std::string_view host);

    // The user-perceived characters of a text.
    static size_t characterCount(std::string_view text);
};

} // namespace dustmere
