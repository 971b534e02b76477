/*
 * Reduces file names and host names to text that can be compared. productName cuts a file name
 * into pieces and stops at the first that looks like a version or platform; siteName picks one
 * label of a host; matchKey strips a text down to the characters that count in a comparison. The
 * pieces are views into the text they were cut from, and the finished names are copied into new
 * strings, so they do not depend on it.
 */
#include "installers/InstallerName.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace dustmere {
namespace {

// The first code point of the text, or nothing when it does not decode.
std::optional<UChar32> codePointAt(std::string_view text, int32_t& offset) {
    if (offset >= static_cast<int32_t>(text.size())) {
        return std::nullopt;
    }
    UChar32 c = 0;
    // U8_NEXT moves offset past the sequence even when it is ill-formed, and then sets c negative.
    // A loop that calls this therefore still advances over bad bytes.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    return c < 0 ? std::nullopt : std::optional<UChar32>(c);
}

bool beginsWithNumber(std::string_view text) {
    int32_t offset = 0;
    const std::optional<UChar32> first = codePointAt(text, offset);
    // The numeric type covers more than digits: a piece that begins with "½" also counts.
    return first && u_getIntPropertyValue(*first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// "v" and a decimal digit at the start.
bool isVersion(std::string_view lower) {
    if (!lower.starts_with('v')) {
        return false;
    }
    int32_t offset = 1;
    const std::optional<UChar32> second = codePointAt(lower, offset);
    return second && u_charType(*second) == U_DECIMAL_DIGIT_NUMBER;
}

std::string_view baseName(std::string_view fileName) {
    for (std::string_view compound : {".tar.gz", ".tar.xz"}) {
        if (fileName.size() > compound.size() && lowercased(fileName).ends_with(compound)) {
            return fileName.substr(0, fileName.size() - compound.size());
        }
    }
    return lastPathComponentWithoutExtension(fileName);
}

// The pieces between separators; empty ones dropped.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // start may equal the size, after a trailing separator or for empty text; that round adds
    // nothing and moves start past the end, which ends the loop.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return pieces;
}

} // namespace

const std::unordered_set<std::string_view>& InstallerName::noiseWords() {
    static const std::unordered_set<std::string_view> words{
        "mac",     "macos", "osx",    "darwin",  "universal",    "arm64",     "aarch64", "x64",    "x86",
        "amd64",   "intel", "apple",  "silicon", "applesilicon", "installer", "install", "setup",  "latest",
        "release", "full",  "stable", "beta",    "signed",       "dmg",       "pkg",     "x86_64", "linux",
    };
    return words;
}

std::string InstallerName::productName(std::string_view fileName) {
    const std::string_view base = baseName(fileName);
    std::string joined;
    for (std::string_view piece : split(base, separators)) {
        const std::string lower = lowercased(piece);
        // Stops instead of skipping: "Paint-Box-2.1-Pro" gives "Paint Box", and "Pro" is lost
        // although it is an ordinary word.
        if (beginsWithNumber(lower) || isVersion(lower) || noiseWords().contains(lower)) {
            break;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += piece;
    }
    // "7zip.dmg" stops at its first piece, so the base name "7zip" is returned instead of an empty
    // product.
    return joined.empty() ? std::string(base) : joined;
}

std::string InstallerName::matchKey(std::string_view text) {
    const std::string lower = lowercased(text);
    constexpr uint32_t kept = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    std::string key;
    int32_t offset = 0;
    while (offset < static_cast<int32_t>(lower.size())) {
        const int32_t start = offset;
        const std::optional<UChar32> c = codePointAt(lower, offset);
        if (c && (U_GET_GC_MASK(*c) & kept) != 0) {
            key.append(lower, static_cast<size_t>(start), static_cast<size_t>(offset - start));
        }
    }
    return key;
}

std::optional<std::string> InstallerName::siteName(std::string_view host) {
    const std::string lower = lowercased(host);
    const std::vector<std::string_view> labels = split(lower, ".");
    if (labels.size() < 2) {
        return std::nullopt;
    }
    // Returning here also keeps the index size - 3 below valid, since at least three labels are
    // then certain.
    if (labels.size() == 2) {
        return std::string(labels[0]);
    }
    static constexpr std::array<std::string_view, 6> secondLevel{"co", "com", "net", "org", "ac", "gov"};
    const std::string_view last = labels[labels.size() - 1];
    const std::string_view secondToLast = labels[labels.size() - 2];
    const bool countryDomain = characterCount(last) == 2 && std::find(secondLevel.begin(), secondLevel.end(),
                                                                      secondToLast) != secondLevel.end();
    return std::string(countryDomain ? labels[labels.size() - 3] : secondToLast);
}

size_t InstallerName::characterCount(std::string_view text) {
    // For ASCII text the byte count serves as the character count, which spares the split into
    // user characters.
    return isAscii(text) ? text.size() : userCharacters(text).size();
}

} // namespace dustmere
