#include "base/FileIO.h"

#include "base/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace dustmere {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string temporaryName(const std::string& path) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return parentPath(path) + "/." + std::string(lastPathComponent(path)) + "." + std::to_string(random() % 1'000'000'000) +
           ".tmp";
}

} // namespace

std::error_code writeFileAtomically(const std::string& path, std::string_view contents) {
    std::string temporary = temporaryName(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return lastError();
    }
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::error_code error = lastError();
            ::close(fd);
            ::unlink(temporary.c_str());
            return error;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::error_code error = lastError();
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::error_code error = lastError();
        ::unlink(temporary.c_str());
        return error;
    }
    return {};
}

std::optional<std::string> readWholeFile(const std::string& path, std::error_code* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = lastError();
        }
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            if (error) {
                *error = lastError();
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return contents;
}

} // namespace dustmere
