#include "base/Json.h"

#include "base/Text.h"

#include <unicode/utf8.h>

#include <limits>

namespace dustmere {
namespace {

constexpr char mark = '\0';

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

std::string encodeStoredJson(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Outside strings, compact JSON never holds "/", so escaping every one is exact.
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '/') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string encodeStoredString(std::string_view bytes) {
    if (isValidUtf8(bytes) && !bytes.starts_with(mark)) {
        return std::string(bytes);
    }
    std::string out(1, mark);
    out.reserve(bytes.size() + 8);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0 || c == 0 || c == '%') {
            for (int32_t k = start; k < i; ++k) {
                appendEscaped(out, data[k]);
            }
        } else {
            out.append(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        }
    }
    return out;
}

std::string decodeStoredString(std::string_view stored) {
    if (!stored.starts_with(mark)) {
        return std::string(stored);
    }
    // Text that only looks like our mark comes back as it is.
    return percentDecode(stored.substr(1)).value_or(std::string(stored));
}

std::optional<std::string> storedString(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return decodeStoredString(value.get_ref<const std::string&>());
}

std::optional<int64_t> storedInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    return std::nullopt;
}

} // namespace dustmere
