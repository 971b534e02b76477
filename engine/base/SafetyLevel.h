#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustmere {

// How safe it is to move an item to the Trash, from safest to riskiest.
enum class SafetyLevel { safe, regenerates, review, risky };

inline constexpr std::array<SafetyLevel, 4> allSafetyLevels{SafetyLevel::safe, SafetyLevel::regenerates,
                                                            SafetyLevel::review, SafetyLevel::risky};

constexpr std::string_view toString(SafetyLevel level) {
    switch (level) {
    case SafetyLevel::safe: return "safe";
    case SafetyLevel::regenerates: return "regenerates";
    case SafetyLevel::review: return "review";
    case SafetyLevel::risky: return "risky";
    }
    return "risky";
}

// The word the screens show: "Keep" for risky items.
constexpr std::string_view title(SafetyLevel level) {
    switch (level) {
    case SafetyLevel::safe: return "Safe";
    case SafetyLevel::regenerates: return "Regenerates";
    case SafetyLevel::review: return "Review";
    case SafetyLevel::risky: return "Keep";
    }
    return "Keep";
}

// Safe and regenerating items may be swept without a second look.
constexpr bool isSafeToClean(SafetyLevel level) {
    return level == SafetyLevel::safe || level == SafetyLevel::regenerates;
}

// An unknown raw value gives no level.
constexpr std::optional<SafetyLevel> safetyLevelFromString(std::string_view raw) {
    for (SafetyLevel level : allSafetyLevels) {
        if (toString(level) == raw) {
            return level;
        }
    }
    return std::nullopt;
}

} // namespace dustmere
