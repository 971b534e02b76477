#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere::app {

// The rolling counter of a freed amount: the digit wheels showing `bytes` in
// the unit and with the decimals that `target` is written with ("3.2 GB":
// two wheels, one decimal, "GB").
struct OdometerColumns {
    std::vector<double> positions; // the digit each wheel shows, most significant first
    int decimals = 0;
    std::string separator;          // drawn before the first decimal wheel
    std::string unit;

    // The wheel the separator stands before, or −1 without decimals.
    int separatorBefore() const { return decimals > 0 ? static_cast<int>(positions.size()) - decimals : -1; }
    bool operator==(const OdometerColumns&) const = default;
};

// From `target` written by ByteSize in the current locale.
OdometerColumns odometerColumns(int64_t bytes, int64_t target);
// From a written amount: a number, one space and a unit; anything else shows
// one wheel at 0 with the whole text as the unit.
OdometerColumns odometerColumns(int64_t bytes, int64_t target, std::string_view written, std::string_view separator);

} // namespace dustmere::app
