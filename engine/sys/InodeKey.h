#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dustmere {

// One file on one device, whatever its names: the key under which walks
// count a file with several hard links once.
struct InodeKey {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const InodeKey&) const = default;
};

struct InodeKeyHash {
    size_t operator()(const InodeKey& key) const noexcept {
        return std::hash<uint64_t>{}(key.device * 0x9e3779b97f4a7c15ULL ^ key.inode);
    }
};

} // namespace dustmere
