/*
 * Builds and removes folder chains too deep for one path by holding a single open descriptor and
 * moving it one level at a time. Each system call names only "d", "bottom" or "..", so path length
 * limits do not apply.
 */
#include "DeepChain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dustmere::test {

void makeDeepChain(const std::filesystem::path& root, int depth) {
    std::filesystem::create_directories(root);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    int file = ::openat(fd, "bottom", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(file, "bottom", 6), 6);
    ::close(file);
    ::close(fd);
}

void removeDeepChain(const std::filesystem::path& root) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    // Walks down to the last folder, counting levels, so that the way up knows when it is back at
    // the root.
    for (int next; (next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) >= 0;
         ++depth) {
        ::close(fd);
        fd = next;
    }
    ::unlinkat(fd, "bottom", 0);
    for (; depth > 0; --depth) {
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        // A folder can only be removed from its parent, once empty, hence the climb first.
        ASSERT_EQ(::unlinkat(fd, "d", AT_REMOVEDIR), 0);
    }
    ::close(fd);
    std::filesystem::remove_all(root);
}

} // namespace dustmere::test
