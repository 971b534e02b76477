#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dustmere {

// What formatting needs of a locale: its identifier (language first, as in
// "fr_FR" or "zh-Hans_CN") and its decimal separator.
struct FormatLocale {
    std::string identifier;
    std::string decimalSeparator;

    // The locale's data from ICU.
    static FormatLocale named(const std::string& identifier);
    bool operator==(const FormatLocale&) const = default;
};

// Every amount of disk space shown: decimal units (steps of 1000), at most one
// decimal, the locale's separator, and unit words for a few languages. One
// process-wide locale, "en_US_POSIX" until the app sets the user's.
class ByteSize {
public:
    struct Words {
        std::string separator;
        std::vector<std::string> units; // 10^3 … 10^18
        std::string byte;
        std::string bytes;
        bool spacedPercent = false;
    };

    static std::string string(int64_t bytes);
    static std::string format(int64_t bytes, const FormatLocale& locale);
    static std::string signedString(int64_t delta);
    static std::string formatSigned(int64_t delta, const FormatLocale& locale);
    static std::string percentString(int64_t part, int64_t total);
    static std::string formatPercent(int64_t part, int64_t total, const FormatLocale& locale);

    static void setLocale(FormatLocale locale);
    static FormatLocale locale();
    static std::string decimalSeparator();

    static Words words(const FormatLocale& locale);
    static std::string formatNumber(double value, const std::string& separator);
};

} // namespace dustmere
