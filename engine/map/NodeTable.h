#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace dustmere {

// Values by node for one scene's build, on one thread: a look-up by the
// node's address in one table, at most half full, and values that stay
// where they are as the table grows, with no heap block of their own.
template <typename Value> class NodeTable {
public:
    // The node's value, made with its default first if there is none.
    Value& operator[](const FileNode* node) {
        if (2 * (values_.size() + 1) > slots_.size()) {
            grow();
        }
        Slot& slot = slots_[slotOf(node)];
        if (!slot.node) {
            slot = {node, static_cast<uint32_t>(values_.size())};
            values_.emplace_back();
        }
        return values_[slot.index];
    }

private:
    struct Slot {
        const FileNode* node = nullptr;
        uint32_t index = 0;
    };

    size_t slotOf(const FileNode* node) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = static_cast<size_t>((reinterpret_cast<uintptr_t>(node) * 0x9e3779b97f4a7c15ULL) >> 32) & mask;
        while (slots_[slot].node && slots_[slot].node != node) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    void grow() {
        std::vector<Slot> kept(slots_.size() * 2);
        std::swap(kept, slots_);
        for (const Slot& slot : kept) {
            if (slot.node) {
                slots_[slotOf(slot.node)] = slot;
            }
        }
    }

    std::vector<Slot> slots_ = std::vector<Slot>(256);
    std::deque<Value> values_;
};

} // namespace dustmere
