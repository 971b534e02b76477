#include "sys/ExtendedAttributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

namespace dustmere {

ExtendedAttributes::ExtendedAttributes(Get get) : get_(std::move(get)) {}

ssize_t ExtendedAttributes::realGet(const char* path, const char* name, void* buffer, size_t size) {
    return ::lgetxattr(path, name, buffer, size);
}

std::optional<std::string> ExtendedAttributes::read(const std::string& path, const std::string& name,
                                                    size_t limit) const {
    if (path.empty() || name.empty() || limit == 0) {
        return std::nullopt;
    }
    // The size first, so that a short value costs a short buffer; then the
    // value into a buffer one byte longer than it may be, so that a value
    // that grew past the limit is seen and refused, never read whole.
    ssize_t size = get_(path.c_str(), name.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (size <= 0 || static_cast<size_t>(size) > limit) {
            return std::nullopt;
        }
        std::string value(std::min(static_cast<size_t>(size), limit) + 1, '\0');
        const ssize_t read = get_(path.c_str(), name.c_str(), value.data(), value.size());
        if (read > 0 && static_cast<size_t>(read) <= limit) {
            value.resize(static_cast<size_t>(read));
            return value;
        }
        if (read > 0 || errno != ERANGE || value.size() == limit + 1) {
            return std::nullopt; // more than the limit, or another failure
        }
        size = get_(path.c_str(), name.c_str(), nullptr, 0); // it grew: ask again
    }
    return std::nullopt;
}

} // namespace dustmere
