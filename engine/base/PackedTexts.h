#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// A list of texts kept one after another in one buffer: a million short
// texts cost two allocations rather than a million, and are read in order
// from memory that lies together.
class PackedTexts {
public:
    void add(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    // Room for `count` more texts of `bytes` in all.
    void reserve(size_t count, size_t bytes) {
        // Never just the room asked for: a list that grows a little at a
        // time would be copied whole at every step.
        if (ends_.size() + count > ends_.capacity()) {
            ends_.reserve(std::max(ends_.size() + count, ends_.capacity() * 3 / 2));
        }
        if (bytes_.size() + bytes > bytes_.capacity()) {
            bytes_.reserve(std::max(bytes_.size() + bytes, bytes_.capacity() * 3 / 2));
        }
    }
    // The texts of `more` after these; the first list taken over whole.
    void append(PackedTexts&& more) {
        if (ends_.empty()) {
            *this = std::move(more);
            return;
        }
        reserve(more.size(), more.bytes_.size());
        for (size_t& end : more.ends_) {
            end += bytes_.size();
        }
        bytes_ += more.bytes_;
        ends_.insert(ends_.end(), more.ends_.begin(), more.ends_.end());
    }

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t index) const {
        const size_t start = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(start, ends_[index] - start);
    }

private:
    std::string bytes_;
    std::vector<size_t> ends_; // where each text ends in bytes_
};

} // namespace dustmere
