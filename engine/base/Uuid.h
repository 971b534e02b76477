#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// A 128-bit identifier, written in its 36-character hyphenated form.
class Uuid {
public:
    Uuid() = default; // all zero
    explicit Uuid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

    // A new random (version 4) identifier from the kernel's random source.
    static Uuid random();
    // Either case of hexadecimal digits; anything else gives nothing.
    static std::optional<Uuid> parse(std::string_view text);

    // Upper-case hexadecimal digits: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string string() const;
    std::string lowercaseString() const;

    const std::array<uint8_t, 16>& bytes() const { return bytes_; }
    auto operator<=>(const Uuid&) const = default;

private:
    std::array<uint8_t, 16> bytes_{};
};

} // namespace dustmere

template <>
struct std::hash<dustmere::Uuid> {
    size_t operator()(const dustmere::Uuid& uuid) const noexcept {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(uuid.bytes().data()), uuid.bytes().size()));
    }
};
