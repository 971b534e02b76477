/*
 * Makes, reads and writes 128-bit identifiers. Random bytes and parsed text both end up in the
 * same sixteen-byte array, and both spellings come from one formatter that is handed a different
 * digit table. Parsing accepts the layout that the formatter writes, so either spelling reads back
 * as the same value.
 */
#include "base/Uuid.h"

#include "base/Text.h"

#include <random>
#include <sys/random.h>

namespace dustmere {
namespace {

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::string format(const std::array<uint8_t, 16>& bytes, const char* digits) {
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes land at characters 8, 13, 18 and 23, where parse expects
        // them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace

Uuid Uuid::random() {
    std::array<uint8_t, 16> bytes{};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so each pass continues after those already
    // filled.
    while (filled < bytes.size()) {
        ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n <= 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    if (filled < bytes.size()) {
        std::random_device device; // getrandom is missing or refused: the library's source
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(device());
        }
    }
    // The lower half stays random: 0xE7 becomes 0x47.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::array<uint8_t, 16> bytes{};
    size_t out = 0;
    // The index moves by one over a hyphen and by two over a digit pair; "7F" gives 7 << 4 | 15 =
    // 127.
    for (size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) {
            return std::nullopt;
        }
        bytes[out++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::string() const { return format(bytes_, "0123456789ABCDEF"); }

std::string Uuid::lowercaseString() const { return format(bytes_, "0123456789abcdef"); }

} // namespace dustmere
