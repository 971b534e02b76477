#include "trash/TrashItem.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

TrashItem::TrashItem(std::string_view path, int64_t size) : url(normalizePath(path)), size(std::max<int64_t>(size, 0)) {}

} // namespace dustmere
