#pragma once

#include "base/Paths.h"

#include <functional>
#include <string>

namespace dustmere {

// One item that could not be moved or removed, and why (a full sentence).
struct TrashFailure {
    std::string url;
    std::string message;

    // "report.pdf: no longer there"
    std::string displayLine() const { return std::string(lastPathComponent(url)) + ": " + message; }

    bool operator==(const TrashFailure&) const = default;
};

} // namespace dustmere

template <>
struct std::hash<dustmere::TrashFailure> {
    size_t operator()(const dustmere::TrashFailure& failure) const noexcept {
        size_t h = std::hash<std::string>{}(failure.url);
        return h ^ (std::hash<std::string>{}(failure.message) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
