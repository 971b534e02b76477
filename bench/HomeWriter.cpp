/*
 * Creates real files for a benchmark home, hashed calling files once per package; the random
 * engine and the count carry on from call to call.
 */
#include "HomeWriter.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace dustmere::bench {

void HomeWriter::files(const std::filesystem::path& folder, int count, const char* stem) {
    std::filesystem::create_directories(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < count; ++i) {
        const std::string name = fmt::format("{}{}", stem, i);
        const int file = ::openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        // About one file in five gets 1 to 12,000 bytes.
        if (file >= 0 && random_() % 5 == 0) {
            const std::string bytes(1 + random_() % 12'000, 'x');
            [[maybe_unused]] const ssize_t written = ::write(file, bytes.data(), bytes.size());
        }
        ::close(file);
        ++written_;
    }
    ::close(fd);
}

void HomeWriter::hashed(const std::filesystem::path& folder, int packages, int perPackage) {
    for (int i = 0; i < packages; ++i) {
        char shard[8];
        // The shard is the index modulo 256 in hex: package 300 gives 44, so it lands in 2c/p300,
        // beside p44.
        std::snprintf(shard, sizeof shard, "%02x", i % 256);
        files(folder / shard / fmt::format("p{}", i), perPackage);
    }
}

} // namespace dustmere::bench
