#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unicode/coll.h>

namespace dustmere {

// The order a collator gives texts made only of ASCII characters, taken from
// the collator once so that such texts compare without it, many times
// faster and with the same results.
//
// It exists only for a collator whose ASCII order is that simple: numeric
// ordering on, compared up to the secondary level; every ASCII character
// either ignorable or one collation element with the common secondary weight;
// no contraction made of ASCII characters (such as Czech "ch" or Danish
// "aa"); and runs of digits sorting as numbers below or above every other
// character. Then two ASCII texts compare as their sequences of primary
// weights, a run of digits counting as one number (leading zeros ignored).
// A self-check against the collator on tricky samples guards the rest.
class AsciiCollationOrder {
public:
    // Nothing when the collator's ASCII order is not that simple.
    static std::optional<AsciiCollationOrder> of(const icu::Collator& collator);

    // <0, 0 or >0; nothing when either text is not all ASCII or holds a run
    // of digits too long to be one number for the collator.
    std::optional<int> compare(std::string_view a, std::string_view b) const;
    // Appends a key of `text` such that two keys made here compare byte for
    // byte (as string_views, zero bytes included) as their texts compare;
    // false, appending nothing, where compare would give nothing.
    bool appendKey(std::string_view text, std::string& key) const;

private:
    AsciiCollationOrder() = default;

    // Characters of equal primary weight share a rank; 0 is ignorable.
    // Ranks are even; numbers take the odd rank between their neighbours.
    std::array<uint16_t, 128> rank_{};
    uint16_t numberRank_ = 0;
};

} // namespace dustmere
