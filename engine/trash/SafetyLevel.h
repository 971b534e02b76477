/*
 * Ranks items by how safe they are to trash and converts the levels to text and back, both
 * directions using the names in toString.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustmere {

// How safe it is to move an item to the Trash, from safest to riskiest.
enum class SafetyLevel { safe, regenerates, review, risky };

// Parsing tries only the levels listed here, so a new level must be added to this array as well as
// to the switch.
inline constexpr std::array<SafetyLevel, 4> allSafetyLevels{SafetyLevel::safe, SafetyLevel::regenerates,
                                                            SafetyLevel::review, SafetyLevel::risky};

constexpr std::string_view toString(SafetyLevel level) {
    switch (level) {
    case SafetyLevel::safe: return "safe";
    case SafetyLevel::regenerates: return "regenerates";
    case SafetyLevel::review: return "review";
    case SafetyLevel::risky: return "risky";
    }
    // Reached only by a value outside the enumerators, which then reads as the riskiest level.
    return "risky";
}

constexpr std::optional<SafetyLevel> safetyLevelFromString(std::string_view raw) {
    for (SafetyLevel level : allSafetyLevels) {
        if (toString(level) == raw) {
            return level;
        }
    }
    return std::nullopt;
}

} // namespace dustmere
