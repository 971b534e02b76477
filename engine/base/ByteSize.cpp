/*
 * Turns byte counts, signed changes and shares of a total into short display text. Amounts pass
 * through one scaling step that picks the unit, then one number formatter that rounds to what is
 * shown, while language words and the separator are worked out from a locale on each call. The
 * functions without a locale argument take a copy of the shared one and hand it to their
 * counterparts that take one, which touch no shared state.
 */
#include "base/ByteSize.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>

namespace dustmere {
namespace {

// The process-wide formatting locale and the lock that guards it; texts are
// made from a copy taken under the lock, never while holding it.
std::mutex& localeMutex() {
    static std::mutex mutex;
    return mutex;
}

FormatLocale& sharedLocale() {
    // Built on the first call, and handed out by reference, so callers must hold localeMutex for
    // as long as they use it.
    static FormatLocale locale = FormatLocale::named("en_US_POSIX");
    return locale;
}

int32_t codePointCount(const std::string& text) {
    int32_t count = 0;
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past a whole sequence, so a separator of several bytes still counts as
        // one.
        U8_NEXT(bytes, i, length, c);
        ++count;
    }
    return count;
}

uint64_t magnitude(int64_t value) {
    // Negating the smallest int64_t would overflow; the largest one stands in, a byte short, which
    // one decimal never shows.
    if (value == std::numeric_limits<int64_t>::min()) {
        return static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    }
    return static_cast<uint64_t>(value < 0 ? -value : value);
}

// Halves away from zero, on doubles.
double roundHalfAway(double value) { return std::round(value); }

// The limit is tested before rounding, so 99.96 becomes 100.
double shownValue(double value) { return value < 100 ? roundHalfAway(value * 10) / 10 : roundHalfAway(value); }

std::string formatMagnitude(uint64_t bytes, const ByteSize::Words& words) {
    if (bytes == 1) {
        return "1 " + words.byte;
    }
    if (bytes < 1000) {
        return std::to_string(bytes) + " " + words.bytes;
    }
    double x = static_cast<double>(bytes) / 1000.0;
    size_t unit = 0;
    // Tests the rounded value, so 999,500 bytes becomes "1 MB" and not "1000 KB". Stopping at 5
    // keeps the index inside the six units.
    while (unit < 5 && shownValue(x) >= 1000) {
        x /= 1000.0;
        ++unit;
    }
    return ByteSize::formatNumber(x, words.separator) + " " + words.units[unit];
}

} // namespace

FormatLocale FormatLocale::named(const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale(identifier.c_str()), status);
    // Stays empty if ICU fails; words() then falls back to a point.
    std::string separator;
    if (U_SUCCESS(status)) {
        symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
    }
    return {identifier, separator};
}

ByteSize::Words ByteSize::words(const FormatLocale& locale) {
    Words words;
    words.separator = codePointCount(locale.decimalSeparator) == 1 ? locale.decimalSeparator : ".";
    std::string language;
    for (char c : locale.identifier) {
        // Stops at the first non-letter, so "zh-Hans_CN" gives "zh".
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    words.units = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (language == "fr") {
        words.byte = "octet";
        words.bytes = "octets";
        words.units = {"ko", "Mo", "Go", "To", "Po", "Eo"};
        words.spacedPercent = true;
    } else if (language == "de") {
        words.byte = words.bytes = "Byte";
        words.spacedPercent = true;
    } else if (language == "ja") {
        words.byte = words.bytes = "バイト";
    } else if (language == "zh") {
        words.byte = words.bytes = "字节";
    } else {
        words.byte = "byte";
        words.bytes = "bytes";
    }
    return words;
}

std::string ByteSize::formatNumber(double value, const std::string& separator) {
    double shown = shownValue(value);
    if (shown < 100 && shown != std::floor(shown)) {
        // Rounds before the cast, since shown * 10 may land just under a whole number and lose a
        // tenth. 12.34 gives 123 tenths, then "12.3"; 2.04 shows as "2".
        auto tenths = static_cast<int64_t>(roundHalfAway(shown * 10));
        return std::to_string(tenths / 10) + separator + std::to_string(tenths % 10);
    }
    return std::to_string(static_cast<int64_t>(shown));
}

std::string ByteSize::format(int64_t bytes, const FormatLocale& locale) {
    Words w = words(locale);
    std::string text = formatMagnitude(magnitude(bytes), w);
    return bytes < 0 ? "-" + text : text;
}

std::string ByteSize::formatSigned(int64_t delta, const FormatLocale& locale) {
    if (delta == 0) {
        return format(0, locale);
    }
    std::string text = formatMagnitude(magnitude(delta), words(locale));
    // Gains carry a plus and losses the U+2212 minus sign, unlike the hyphen in format().
    return (delta > 0 ? "+" : "\u2212") + text;
}

std::string ByteSize::formatPercent(int64_t part, int64_t total, const FormatLocale& locale) {
    Words w = words(locale);
    std::string sign = w.spacedPercent ? "\u00A0%" : "%";
    if (part <= 0 || total <= 0) {
        return "0" + sign;
    }
    double p = static_cast<double>(part) / static_cast<double>(total) * 100.0;
    // A tiny but real share stays distinct from zero: 1 of 2000 is 0.05 and gives "<0.1%".
    if (p < 0.1) {
        return "<0" + w.separator + "1" + sign;
    }
    if (p >= 10) {
        return std::to_string(static_cast<int64_t>(roundHalfAway(p))) + sign;
    }
    return formatNumber(p, w.separator) + sign;
}

void ByteSize::setLocale(FormatLocale locale) {
    std::lock_guard lock(localeMutex());
    sharedLocale() = std::move(locale);
}

FormatLocale ByteSize::locale() {
    std::lock_guard lock(localeMutex());
    // The copy is made before the lock is released.
    return sharedLocale();
}

std::string ByteSize::string(int64_t bytes) { return format(bytes, locale()); }
std::string ByteSize::signedString(int64_t delta) { return formatSigned(delta, locale()); }
std::string ByteSize::percentString(int64_t part, int64_t total) { return formatPercent(part, total, locale()); }
// Goes through words() so that its fallback applies here too.
std::string ByteSize::decimalSeparator() { return words(locale()).separator; }

} // namespace dustmere
