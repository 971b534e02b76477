#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace dustmere {

// Goes through the records of one getdents64 batch, calling
// `visit(std::string_view name, const char* zeroTerminatedName, unsigned char type)`
// for each entry but "." and "..". `visit` answers true to go on. Gives false
// when the batch is malformed (a record that overruns it, or a name without
// its terminating zero): the kernel never writes one, so the listing is not
// to be trusted.
template <class Visit>
bool forEachDirent(std::span<const std::byte> batch, Visit&& visit) {
    constexpr size_t headerSize = offsetof(dirent64, d_name);
    for (size_t offset = 0; offset < batch.size();) {
        dirent64 header;
        if (batch.size() - offset < headerSize) {
            return false;
        }
        std::memcpy(&header, batch.data() + offset, headerSize);
        if (header.d_reclen < headerSize || header.d_reclen > batch.size() - offset) {
            return false;
        }
        const char* name = reinterpret_cast<const char*>(batch.data() + offset + headerSize);
        const size_t length = ::strnlen(name, header.d_reclen - headerSize);
        offset += header.d_reclen;
        if (length == header.d_reclen - headerSize) {
            return false;
        }
        const std::string_view view(name, length);
        if (view.empty() || view == "." || view == "..") {
            continue;
        }
        if (!visit(view, name, header.d_type)) {
            return true;
        }
    }
    return true;
}

} // namespace dustmere
