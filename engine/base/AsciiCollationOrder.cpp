#include "base/AsciiCollationOrder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <vector>

namespace dustmere {
namespace {

// Longer runs of digits are left to the collator, which splits very long
// numbers in its own way.
constexpr size_t maxNumberDigits = 64;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Eight bytes at a time: names are read here millions of times in a scan.
bool isAscii(std::string_view text) {
    constexpr uint64_t highBits = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & highBits) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// -1, 0 or 1; 2 when the collator fails.
int collate(const icu::Collator& collator, std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return U_FAILURE(status) ? 2 : static_cast<int>(result);
}

// Contractions of ASCII characters (Czech "ch", Danish "aa") come from a
// locale's tailoring: the root order has none.
bool hasAsciiContraction(const icu::Collator& collator) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::UnicodeSet> tailored(collator.getTailoredSet(status));
    if (U_FAILURE(status) || !tailored) {
        return true;
    }
    icu::UnicodeSetIterator items(*tailored);
    while (items.next()) {
        if (!items.isString()) {
            continue;
        }
        const icu::UnicodeString& text = items.getString();
        bool ascii = true;
        for (int32_t i = 0; i < text.length() && ascii; ++i) {
            ascii = text.charAt(i) < 0x80;
        }
        if (ascii) {
            return true;
        }
    }
    return false;
}

// The sort key of a text: its primary weights, a 01 byte, its secondary
// weights and a zero byte (strings of them compare as their texts do).
std::string sortKeyOf(const icu::Collator& collator, std::u16string_view text) {
    std::string key(64, '\0');
    const auto length = static_cast<int32_t>(text.size());
    int32_t needed = collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data()), 64);
    if (needed > 64) {
        key.resize(static_cast<size_t>(needed));
        needed = collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    key.resize(static_cast<size_t>(std::max(needed, 0)));
    return key;
}

// The secondary level of a sort key.
std::string_view secondaryOf(std::string_view key) {
    const size_t separator = key.find('\x01');
    return separator == std::string_view::npos ? std::string_view() : key.substr(separator + 1);
}

// Texts where a wrong rank, a contraction or a number rule would show.
std::vector<std::string> checkSamples() {
    const std::vector<std::string> pieces{"",   "a",   "A",   "b",   "z",   "Z",  "0",   "00", "1",    "9",
                                          "10", "007", "-",   "_",   ".",   ",",  " ",   "~",  "!",    "'",
                                          "x1", "X01", "x10", "a-b", "a_b", "ab", "a b", "\t", "\x01", "aa",
                                          "ch", "ll",  "dz",  "ij",  "y",   "i",  "v",   "w",  "@",    "#"};
    std::vector<std::string> samples = pieces;
    for (size_t i = 1; i < pieces.size(); i += 8) {
        for (size_t j = 0; j < pieces.size(); j += 13) {
            samples.push_back(pieces[i] + pieces[j]);
        }
    }
    return samples;
}

} // namespace

std::optional<AsciiCollationOrder> AsciiCollationOrder::of(const icu::Collator& collator) {
    UErrorCode status = U_ZERO_ERROR;
    if (collator.getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_ON ||
        collator.getAttribute(UCOL_STRENGTH, status) != UCOL_SECONDARY ||
        collator.getAttribute(UCOL_ALTERNATE_HANDLING, status) != UCOL_NON_IGNORABLE ||
        collator.getAttribute(UCOL_CASE_LEVEL, status) != UCOL_OFF || U_FAILURE(status) ||
        hasAsciiContraction(collator)) {
        return std::nullopt;
    }

    // Sort keys tell each character's weights without the collator's element
    // iterator, whose first use costs milliseconds. A plain letter has one
    // collation element with the common secondary weight; a character whose
    // secondary level differs from the letter's has more elements (an
    // expansion) or another secondary weight, and the fast order would miss it.
    const std::string empty = sortKeyOf(collator, u"");
    const std::string letterSecondary(secondaryOf(sortKeyOf(collator, u"a")));
    const std::string smallNumber = sortKeyOf(collator, u"0");
    const std::string largeNumber = sortKeyOf(collator, u"99999999999999999999");
    if (empty.empty() || letterSecondary.empty() || smallNumber.empty()) {
        return std::nullopt;
    }
    struct Ranked {
        char c;
        std::string key;
    };
    std::vector<Ranked> ranked;
    for (int code = 0; code < 0x80; ++code) {
        const char c = static_cast<char>(code);
        if (isDigit(c)) {
            continue;
        }
        const char16_t unit = static_cast<char16_t>(code);
        std::string key = sortKeyOf(collator, std::u16string_view(&unit, 1));
        if (key == empty) {
            continue; // ignorable: rank 0
        }
        if (key.empty() || secondaryOf(key) != letterSecondary) {
            return std::nullopt;
        }
        ranked.push_back({c, std::move(key)});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key < b.key; });

    AsciiCollationOrder order;
    uint16_t rank = 0;
    uint16_t belowNumbers = 0;
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (i == 0 || ranked[i - 1].key != ranked[i].key) {
            rank = static_cast<uint16_t>(rank + 2);
        }
        order.rank_[static_cast<unsigned char>(ranked[i].c)] = rank;
        // Numbers must sort wholly below or wholly above each character.
        const bool belowSmall = ranked[i].key < smallNumber;
        const bool belowLarge = ranked[i].key < largeNumber;
        if (ranked[i].key == smallNumber || belowSmall != belowLarge) {
            return std::nullopt;
        }
        if (belowSmall) {
            belowNumbers = rank;
        }
    }
    order.numberRank_ = static_cast<uint16_t>(belowNumbers + 1);
    for (char digit = '0'; digit <= '9'; ++digit) {
        order.rank_[static_cast<unsigned char>(digit)] = order.numberRank_;
    }

    const std::vector<std::string> samples = checkSamples();
    for (const std::string& a : samples) {
        for (const std::string& b : samples) {
            std::optional<int> fast = order.compare(a, b);
            if (!fast || *fast != collate(collator, a, b)) {
                return std::nullopt;
            }
        }
    }
    return order;
}

bool AsciiCollationOrder::appendKey(std::string_view text, std::string& key) const {
    if (!isAscii(text)) {
        return false;
    }
    // Each character its rank (ignorable ones left out); each number the
    // number rank, its count of significant digits and those digits. Ranks
    // and counts fit in a byte, and the two keys of a comparison meet a
    // number at the same place, so bytes compare as the texts do.
    const size_t start = key.size();
    for (size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            if (uint16_t rank = rank_[static_cast<unsigned char>(text[i])]; rank != 0) {
                key += static_cast<char>(rank);
            }
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        if (end - i > maxNumberDigits) {
            key.resize(start);
            return false;
        }
        while (i < end && text[i] == '0') {
            ++i;
        }
        key += static_cast<char>(numberRank_);
        key += static_cast<char>(end - i);
        key.append(text.substr(i, end - i));
        i = end;
    }
    return true;
}

std::optional<int> AsciiCollationOrder::compare(std::string_view a, std::string_view b) const {
    if (!isAscii(a) || !isAscii(b)) {
        return std::nullopt;
    }
    auto rankOf = [this](char c) { return rank_[static_cast<unsigned char>(c)]; };
    // The bytes both share compare equal; start after them, but at the start
    // of a run of digits that reaches the first difference (numbers compare whole).
    const size_t shared = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
    size_t i = shared;
    while (i > 0 && isDigit(a[i - 1])) {
        --i;
    }
    size_t j = i;
    for (;;) {
        while (i < a.size() && rankOf(a[i]) == 0) {
            ++i;
        }
        while (j < b.size() && rankOf(b[j]) == 0) {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
        }
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            if (endA - i > maxNumberDigits || endB - j > maxNumberDigits) {
                return std::nullopt;
            }
            while (i < endA && a[i] == '0') {
                ++i;
            }
            while (j < endB && b[j] == '0') {
                ++j;
            }
            if (endA - i != endB - j) {
                return endA - i < endB - j ? -1 : 1;
            }
            if (int digits = a.substr(i, endA - i).compare(b.substr(j, endB - j)); digits != 0) {
                return digits < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        const uint16_t rankA = rankOf(a[i]);
        const uint16_t rankB = rankOf(b[j]);
        if (rankA != rankB) {
            return rankA < rankB ? -1 : 1;
        }
        ++i;
        ++j;
    }
}

} // namespace dustmere
