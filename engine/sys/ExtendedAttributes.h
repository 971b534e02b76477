#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace dustmere {

// Reads extended attributes of a path itself, never of what a symbolic link
// points to.
class ExtendedAttributes {
public:
    // lgetxattr's shape, for tests to stand in for it.
    using Get = std::function<ssize_t(const char* path, const char* name, void* buffer, size_t size)>;

    explicit ExtendedAttributes(Get get = realGet);
    static ssize_t realGet(const char* path, const char* name, void* buffer, size_t size);

    // The value of attribute `name` (with its namespace, "user.…"), when it
    // holds 1 to `limit` bytes. Absent, empty, unreadable or longer values
    // give nothing; no more than `limit` + 1 bytes are ever read, however
    // long the value is or grows between the calls.
    std::optional<std::string> read(const std::string& path, const std::string& name, size_t limit) const;

private:
    Get get_;
};

} // namespace dustmere
