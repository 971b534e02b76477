/*
 * Builds items whose size is clamped to zero or more; recorded() reads the identity at the
 * normalised path, not at the path given.
 */
#include "trash/TrashItem.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

TrashItem::TrashItem(std::string_view path, int64_t size, std::optional<ItemIdentity> identity)
    : url(normalizePath(path)), size(std::max<int64_t>(size, 0)), identity(std::move(identity)) {}

TrashItem TrashItem::recorded(std::string_view path, int64_t size) {
    TrashItem item(path, size);
    item.identity = ItemIdentity::record(item.url);
    return item;
}

} // namespace dustmere
