#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The natural order of many texts, each text's key made once, so that a sort
// compares keys rather than collating both texts again at every comparison:
// quick keys where every text has one (plain ASCII under most locales), else
// collation keys. A text that is not valid UTF-8 has no collation key and is
// compared with naturalCompare; keys order exactly as their texts do, so the
// two ways never disagree. The texts must outlive the keys.
class NaturalSortKeys {
public:
    explicit NaturalSortKeys(std::vector<std::string_view> texts);

    size_t size() const { return texts_.size(); }
    // <0, 0 or >0, as naturalCompare of the texts at `a` and `b`.
    int compare(size_t a, size_t b) const;
    bool less(size_t a, size_t b) const { return compare(a, b) < 0; }

private:
    struct Key {
        uint32_t start = 0;
        uint32_t length = 0;
        bool made = false;
    };
    std::string_view keyAt(size_t i) const { return std::string_view(bytes_).substr(keys_[i].start, keys_[i].length); }

    std::vector<std::string_view> texts_;
    std::string bytes_;
    std::vector<Key> keys_;
};

} // namespace dustmere
