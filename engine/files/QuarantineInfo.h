#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dustmere {

// The quarantine record another system keeps on a downloaded file:
// "flags;time;agent;…", the numbers in base 16.
struct QuarantineInfo {
    std::optional<uint32_t> flags;
    std::optional<TimePoint> timestamp;
    std::optional<std::string> agent; // the app that saved the file, trimmed

    // Nothing with fewer than two fields; a field that does not parse is
    // absent, the others are still read.
    static std::optional<QuarantineInfo> parse(std::string_view text);

    bool operator==(const QuarantineInfo&) const = default;
};

} // namespace dustmere
