#pragma once

#include <stdexcept>
#include <stop_token>

namespace dustmere {

// Thrown by long work that stops because its caller asked it to; callers
// drop whatever such work had built.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The operation was cancelled.") {}
};

inline void throwIfCancelled(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw CancellationError();
    }
}

} // namespace dustmere
