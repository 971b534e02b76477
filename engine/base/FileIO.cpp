#include "base/FileIO.h"

#include "base/Paths.h"
#include "sys/FileDescriptor.h"
#include "sys/ItemFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustmere {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

void report(std::error_code* error, std::error_code value) {
    if (error) {
        *error = value;
    }
}

std::string temporaryName(std::string_view name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return "." + std::string(name) + "." + std::to_string(random() % 1'000'000'000) + ".tmp";
}

// The folder that holds `path`, opened as the path leads there, and the
// file's name in it.
std::pair<FileDescriptor, std::string> folderAndName(const std::string& path) {
    const std::string normal = normalizePath(path);
    return {FileDescriptor(openFolderAlongPath(parentPath(normal))), std::string(lastPathComponent(normal))};
}

// Reads an open descriptor to its end and closes it; more than `limit` bytes
// give EFBIG, and no more than one byte past the limit is ever read.
std::optional<std::string> readToEnd(int fd, std::error_code* error, size_t limit = SIZE_MAX - 1) {
    std::string contents;
    char buffer[65536];
    while (true) {
        const size_t wanted = std::min(sizeof buffer, limit + 1 - contents.size());
        ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            report(error, lastError());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
        if (contents.size() > limit) {
            report(error, std::make_error_code(std::errc::file_too_large));
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return contents;
}

// Reads an open descriptor that must be a regular file of at most `limit`
// bytes, its size checked before anything is read; closes it.
std::optional<std::string> readRegularFileAtMost(int fd, size_t limit, std::error_code* error) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        report(error, {EINVAL, std::generic_category()});
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<uint64_t>(status.st_size) > limit) {
        report(error, std::make_error_code(std::errc::file_too_large));
        ::close(fd);
        return std::nullopt;
    }
    return readToEnd(fd, error, limit); // the file may grow after fstat
}

// Writes `contents` to a new temporary file made with `mode` (less the
// umask) and renames it over `name`.
std::error_code writeAtomicallyWithMode(int folderFd, std::string_view name, std::string_view contents, mode_t mode) {
    const std::string temporary = temporaryName(name);
    const std::string target(name);
    int fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
            ::unlinkat(folderFd, temporary.c_str(), 0);
            return error;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::error_code error = lastError();
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return error;
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, target.c_str()) != 0) {
        std::error_code error = lastError();
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return error;
    }
    return {};
}

} // namespace

std::error_code writeFileAtomically(const std::string& path, std::string_view contents) {
    auto [folder, name] = folderAndName(path);
    if (!folder) {
        return {-folder.get(), std::generic_category()};
    }
    return writeFileAtomicallyAt(folder.get(), name, contents);
}

std::error_code writeFileAtomicallyAt(int folderFd, std::string_view name, std::string_view contents) {
    return writeAtomicallyWithMode(folderFd, name, contents, 0600);
}

std::error_code writeUserFileAtomically(const std::string& path, std::string_view contents) {
    auto [folder, name] = folderAndName(path);
    if (!folder) {
        return {-folder.get(), std::generic_category()};
    }
    // The umask then takes its part, as for any file the user makes.
    return writeAtomicallyWithMode(folder.get(), name, contents, 0666);
}

std::optional<std::string> readWholeFile(const std::string& path, std::error_code* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report(error, lastError());
        return std::nullopt;
    }
    return readToEnd(fd, error);
}

std::optional<std::string> readFileAtMost(const std::string& path, size_t limit, std::error_code* error) {
    // O_NONBLOCK: a FIFO planted at the path must not hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        report(error, lastError());
        return std::nullopt;
    }
    return readRegularFileAtMost(fd, limit, error);
}

std::optional<std::string> readUserFileAtMost(const std::string& path, size_t limit, std::error_code* error) {
    // A device or FIFO planted at the path is never opened at all.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        report(error, lastError());
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        report(error, {S_ISLNK(status.st_mode) ? ELOOP : EINVAL, std::generic_category()});
        return std::nullopt;
    }
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // O_NOATIME is refused for files of other users: read them plainly.
    int fd = ::open(path.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) {
        fd = ::open(path.c_str(), flags);
    }
    if (fd < 0) {
        report(error, lastError());
        return std::nullopt;
    }
    return readRegularFileAtMost(fd, limit, error);
}

std::optional<std::string> readStoredFile(const std::string& path, std::error_code* error) {
    auto [folder, name] = folderAndName(path);
    if (!folder) {
        report(error, {-folder.get(), std::generic_category()});
        return std::nullopt;
    }
    return readStoredFileAt(folder.get(), name, error);
}

std::optional<std::string> readStoredFileAt(int folderFd, std::string_view name, std::error_code* error) {
    const std::string file(name);
    // Looked at before it is opened, so that a device or a FIFO planted
    // there is never opened at all; checked again on the open file.
    struct stat status {};
    if (::fstatat(folderFd, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        report(error, lastError());
        return std::nullopt;
    }
    if (S_ISLNK(status.st_mode) || !S_ISREG(status.st_mode)) {
        report(error, {S_ISLNK(status.st_mode) ? ELOOP : EINVAL, std::generic_category()});
        return std::nullopt;
    }
    int fd = ::openat(folderFd, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        report(error, lastError());
        return std::nullopt;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        report(error, {EINVAL, std::generic_category()});
        ::close(fd);
        return std::nullopt;
    }
    return readToEnd(fd, error);
}

std::error_code createPrivateFolders(const std::string& path) {
    // The missing folders from the deepest up, then made from the top down.
    std::vector<std::string> missing;
    struct stat status {};
    for (std::string folder = normalizePath(path);; folder = parentPath(folder)) {
        if (::stat(folder.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                return std::make_error_code(std::errc::not_a_directory);
            }
            break;
        }
        if (errno != ENOENT || folder == "/") {
            return lastError();
        }
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
            return lastError();
        }
    }
    return {};
}

} // namespace dustmere
