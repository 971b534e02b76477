/*
 * Lays the sort keys of a list of texts end to end in one byte string and compares two texts by
 * the slices that belong to them, with naturalCompare stepping in where a key is missing.
 */
#include "base/NaturalSortKeys.h"

#include "base/Text.h"

namespace dustmere {

NaturalSortKeys::NaturalSortKeys(std::vector<std::string_view> texts) : texts_(std::move(texts)) {
    bytes_.reserve(texts_.size() * 24);
    keys_.reserve(texts_.size());
    for (std::string_view text : texts_) {
        const size_t start = bytes_.size();
        if (!appendQuickNaturalSortKey(text, bytes_)) {
            break; // a text without a quick key: collation keys for all
        }
        keys_.push_back({uint32_t(start), uint32_t(bytes_.size() - start), true});
    }
    if (keys_.size() == texts_.size()) {
        return;
    }
    // The two kinds of key never mix in one table; starts are offsets into bytes_, so both are
    // emptied together.
    keys_.clear();
    bytes_.clear();
    for (std::string_view text : texts_) {
        const size_t start = bytes_.size();
        const bool made = appendNaturalSortKey(text, bytes_);
        keys_.push_back({uint32_t(start), uint32_t(bytes_.size() - start), made});
    }
}

int NaturalSortKeys::compare(size_t a, size_t b) const {
    if (keys_[a].made && keys_[b].made) {
        return keyAt(a).compare(keyAt(b));
    }
    return naturalCompare(texts_[a], texts_[b]);
}

} // namespace dustmere
