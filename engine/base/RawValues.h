#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dustmere {

// The case of an enumeration whose cases are numbered 0… in the order of
// `names`, by its raw value: nothing for any other text.
template <typename Enum, size_t N>
constexpr std::optional<Enum> caseNamed(const std::array<std::string_view, N>& names, std::string_view raw) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == raw) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

} // namespace dustmere
